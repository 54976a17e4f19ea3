#include "ia/map/MapInfo.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/files/FileSystemComponent.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/Exception.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "ia/GameType.h"
#include "ia/map/MapInfoFormat.h"

#include <cstring>

namespace Qelvane::IA {
namespace {

using namespace MapInfoFormat;

// Reads the file front to back; every read checks the bytes left first.
class TWinReader {
public:
  TWinReader(const std::uint8_t *bytes, std::size_t size) : Bytes(bytes), Size(size) {}

  std::size_t Left() const { return Size - Position; }
  std::size_t GetPosition() const { return Position; }
  bool ReadWord(std::uint32_t &value) {
    if (Left() < 4) {
      return false;
    }
    std::memcpy(&value, Bytes + Position, 4);
    Position += 4;
    return true;
  }
  bool ReadFloat(float &value) {
    std::uint32_t bits = 0;
    if (!ReadWord(bits)) {
      return false;
    }
    std::memcpy(&value, &bits, 4);
    return true;
  }
  // A length word and that many bytes.
  bool ReadBlock(const std::uint8_t *&data, std::uint32_t &length) {
    if (!ReadWord(length) || length > Left()) {
      return false;
    }
    data = Bytes + Position;
    Position += length;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > Left()) {
      return false;
    }
    Position += count;
    return true;
  }

private:
  const std::uint8_t *Bytes;
  std::size_t Size;
  std::size_t Position = 0;
};

bool LayerUsed(std::uint32_t layer, bool tactical) {
  return layer == 0 || (layer == 1 ? !tactical : tactical);
}

// The secondary cell grid: int32 width and height, then width x height uint16 cells.
bool CheckCellGrid(const std::uint8_t *data, std::uint32_t length) {
  if (length == 0) {
    return true;
  }
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (length < 8) {
    return false;
  }
  std::memcpy(&width, data, 4);
  std::memcpy(&height, data + 4, 4);
  return width >= 0 && height >= 0 &&
         8 + 2 * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= length;
}

bool DefaultSightTest(const TSightContext &context, const Vector3 &observer, const Vector3 &target,
                      std::int32_t first, std::int32_t second, const TVisionParameters &vision) {
  TZoneRunList scratch;
  TZoneRunList &runs = context.Scratch != nullptr ? *context.Scratch : scratch;
  return LineOfSight(runs, observer, target, first, second, vision, nullptr, context.Ground);
}

} // namespace

TMapInfo::TMapInfo()
    : SightCache(std::make_unique<TVisibilityResultCache>()), SightTest(DefaultSightTest) {}

TMapInfo::~TMapInfo() = default;

std::unique_ptr<TMapInfo> TMapInfo::LoadFile(const TFileName &mapFile) {
  const TFileName name = mapFile.ChangeExtension(TFileExtension("win"));
  refptr<TAbstractMemoryStream> stream;
  if (TVirtualFileSystem *files = TVirtualFileSystem::GetInstance()) {
    try {
      stream = files->OpenStream(name, FileOpenRead);
    } catch (const EException &) {
      // An alias that is not mounted: the same as a missing file.
      stream = nullptr;
    }
  }
  if (stream == nullptr) {
    TMessageBoxDescription box;
    box.SourceLine = __LINE__;
    box.Icon = MBI_Error;
    box.Caption = "Quit game ?";
    const TStringStreamableImpl<TFileName> parameter(name);
    const TStringStreamable *parameters[] = {&parameter};
    ShowMessageBox(box, u"Le fichier map info : %1 n'existe pas", parameters, 1);
    return nullptr;
  }
  auto info = std::make_unique<TMapInfo>();
  if (!info->ReadFromStream(*stream)) {
    return nullptr;
  }
  return info;
}

bool TMapInfo::ReadFromStream(TAbstractMemoryStream &stream) {
  return ReadFromBytes(static_cast<const std::uint8_t *>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

bool TMapInfo::ReadFromBytes(const std::uint8_t *bytes, std::size_t size) {
  if (bytes == nullptr && size != 0) {
    return false;
  }
  if (!ReadSections(bytes, size)) {
    // Nothing half-read stays: the layers and the graph were bound to bytes of this load.
    NavGraph.reset();
    for (std::uint32_t layer = 0; layer < kLayerCount; ++layer) {
      LayerGraphs[layer].Bind(nullptr, 0);
      MovementLayers[layer].clear();
    }
    SecondaryLayer.clear();
    MapPoints.Clear();
    return false;
  }
  return true;
}

bool TMapInfo::ReadSections(const std::uint8_t *bytes, std::size_t size) {
  TWinReader reader(bytes, size);
  // A file without the magic or with a wrong digest is refused: its bounds and graphs cannot be
  // trusted to be the ones the map was built with.
  if (size < kHeaderSize || std::memcmp(bytes, kMagic, kMagicSize) != 0) {
    return false;
  }
  std::memcpy(Digest.Bytes, bytes + kMagicSize, kDigestSize);
  MD5Context context;
  MD5Init(context);
  MD5Update(context, bytes, kMagicSize);
  MD5Update(context, kDigestConstant, kDigestConstantSize);
  MD5Update(context, bytes + kHeaderSize, static_cast<std::ptrdiff_t>(size - kHeaderSize));
  MD5Digest computed;
  MD5Final(context, computed);
  if (computed != Digest) {
    return false;
  }
  reader.Skip(kHeaderSize);

  std::uint32_t length = 0;
  std::uint32_t version = 0;
  if (!reader.ReadWord(length) || length != kInfoLength || length > reader.Left() ||
      !reader.ReadWord(version) || version != kInfoVersion || !reader.ReadFloat(BoundsMin.x) ||
      !reader.ReadFloat(BoundsMin.y) || !reader.ReadFloat(BoundsMax.x) ||
      !reader.ReadFloat(BoundsMax.y)) {
    return false;
  }

  const std::uint8_t *block = nullptr;
  NavGraph = std::make_unique<TNavGraph>();
  if (!reader.ReadBlock(block, length) || !NavGraph->ReadImage(block, length)) {
    return false;
  }

  const bool tactical = IsKordane();
  for (std::uint32_t layer = 0; layer < kLayerCount; ++layer) {
    if (!LayerUsed(layer, tactical)) {
      continue;
    }
    if (!reader.ReadBlock(block, length)) {
      return false;
    }
    MovementLayers[layer].assign(block, block + length);
    if (!LayerGraphs[layer].Bind(MovementLayers[layer].data(), length)) {
      return false;
    }
  }

  const std::uint32_t databases = tactical ? 2 : 1;
  for (std::uint32_t k = 0; k < databases; ++k) {
    if (!reader.ReadBlock(block, length)) {
      return false;
    }
    if (length != 0) {
      // The sparse state database reader is not part of the engine yet: a block it would have to
      // parse cannot be checked, so it fails the load rather than being taken on trust.
      return false;
    }
  }

  std::uint32_t count = 0;
  if (!reader.ReadWord(length) || length > reader.Left() || !reader.ReadWord(count) ||
      static_cast<std::uint64_t>(count) * kMapPointSize > reader.Left()) {
    return false;
  }
  MapPoints.Clear();
  MapPoints.Reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TMapPoint point;
    if (!reader.ReadWord(point.Kind) || point.Kind >= kMapPointKindCount ||
        !reader.ReadFloat(point.First.x) || !reader.ReadFloat(point.First.y) ||
        !reader.ReadFloat(point.First.z) || !reader.ReadFloat(point.Second.x) ||
        !reader.ReadFloat(point.Second.y) || !reader.ReadFloat(point.Second.z)) {
      return false;
    }
    MapPoints.push_back(point);
  }

  if (!reader.ReadBlock(block, length) || !CheckCellGrid(block, length)) {
    return false;
  }
  SecondaryLayer.assign(block, block + length);
  return true;
}

// --- Bounds ---

Vector3 TMapInfo::ClampToBounds(const Vector3 &point) const {
  return ClampToBoundsWithMargin(point, 0.0f);
}

Vector3 TMapInfo::ClampToBoundsWithMargin(const Vector3 &point, float margin) const {
  Vector3 result = point;
  const float maxX = BoundsMax.x - margin;
  const float maxY = BoundsMax.y - margin;
  const float minX = BoundsMin.x + margin;
  const float minY = BoundsMin.y + margin;
  if (result.x > maxX) {
    result.x = maxX;
  }
  if (result.x < minX) {
    result.x = minX;
  }
  if (result.y > maxY) {
    result.y = maxY;
  }
  if (result.y < minY) {
    result.y = minY;
  }
  return result;
}

bool TMapInfo::IsInsideBounds(const Vector3 &point) const {
  return point.x >= BoundsMin.x && point.x <= BoundsMax.x && point.y >= BoundsMin.y &&
         point.y <= BoundsMax.y;
}

// --- Layers ---

const TLayerGraph *TMapInfo::GetMovementLayer(std::uint32_t index) const {
  return index < kLayerCount ? &LayerGraphs[index] : nullptr;
}

const TLayerGraph &TMapInfo::Layer(std::uint32_t index) const {
  // An index beyond the four layers reads the always-present layer 0.
  return LayerGraphs[index < kLayerCount ? index : 0];
}

bool TMapInfo::IsValidPosition(std::uint32_t layer, const Vector3 &point) const {
  return Layer(layer).ContainsPoint(Vector2{point.x, point.y});
}

Vector3 TMapInfo::GetNearestValidPosition(std::uint32_t layer, const Vector3 &point) const {
  const Vector3 clamped = ClampToBounds(point);
  const Vector2 moved = Layer(layer).NearestPassablePoint(Vector2{clamped.x, clamped.y}, nullptr);
  return Vector3{moved.x, moved.y, clamped.z};
}

Vector3 TMapInfo::GetNearestValidPositionZ0(std::uint32_t layer, const Vector3 &point) const {
  Vector3 result = GetNearestValidPosition(layer, point);
  result.z = 0.0f;
  return result;
}

Vector3 TMapInfo::GetNearestOfTwo(std::uint32_t layer, const Vector3 &point,
                                  const Vector3 &other) const {
  if (IsValidPosition(layer, point)) {
    return point;
  }
  const TLayerGraph &graph = Layer(layer);
  const Vector2 first = graph.NearestPassablePoint(Vector2{point.x, point.y}, nullptr);
  const Vector2 second = graph.NearestPassablePoint(Vector2{other.x, other.y}, nullptr);
  const auto squared = [&](Vector2 p) {
    const float dx = p.x - point.x;
    const float dy = p.y - point.y;
    return dx * dx + dy * dy;
  };
  const Vector2 chosen = squared(second) < squared(first) ? second : first;
  return Vector3{chosen.x, chosen.y, 0.0f};
}

bool TMapInfo::TestSegment(std::uint32_t layer, const Vector3 &from, const Vector3 &to) const {
  return Layer(layer).IsSegmentClear(Vector2{from.x, from.y}, Vector2{to.x, to.y});
}

bool TMapInfo::TestSegment(std::uint32_t layer, const Vector3 &from, const Vector3 &to,
                           bool swap) const {
  return swap ? TestSegment(layer, to, from) : TestSegment(layer, from, to);
}

bool TMapInfo::TestRadius(std::uint32_t layer, const Vector3 &point, float radius) const {
  return Layer(layer).IsClearAround(Vector2{point.x, point.y}, radius);
}

bool TMapInfo::TestQuad(std::uint32_t layer, const Vector3 &p0, const Vector3 &p1,
                        const Vector3 &p2, const Vector3 &p3) const {
  if (!IsInsideBounds(p0) || !IsInsideBounds(p1) || !IsInsideBounds(p2) || !IsInsideBounds(p3)) {
    return false;
  }
  return Layer(layer).IsQuadClear(p0, p1, p2, p3);
}

Vector3 TMapInfo::GetNearestNavGraphPoint(const Vector3 &point) const {
  Vector2 closest{point.x, point.y};
  if (NavGraph != nullptr) {
    NavGraph->GetNearestEdge(Vector2{point.x, point.y}, &closest);
  }
  return Vector3{closest.x, closest.y, 0.0f};
}

// --- Sight ---

bool TMapInfo::CanSee(const TSightContext &context, const Vector3 &observer,
                      const Vector3 &target, std::int32_t firstArgument,
                      std::int32_t secondArgument, const TVisionParameters &parameters) {
  std::uint32_t secondParameter = 0;
  std::memcpy(&secondParameter, &parameters.ConcealmentT, sizeof(secondParameter));
  const TVisibilityQueryKey key =
      TVisibilityQueryKey::Make(observer, target, firstArgument, secondArgument, parameters.Range,
                                secondParameter, static_cast<std::uint8_t>(parameters.Flags));
  const int cached = SightCache->Find(key);
  if (cached >= 0) {
    return cached != 0;
  }
  TVisionParameters rounded = parameters;
  rounded.Range = key.Range;
  const bool visible =
      SightTest(context, key.Observer, key.Target, firstArgument, secondArgument, rounded);
  SightCache->Insert(key, visible);
  return visible;
}

} // namespace Qelvane::IA
