#include "ia/data/MapInfoVisionCache.h"

#include "core/files/FileSystemComponent.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/Exception.h"
#include "core3d/world/WorldFloor.h"
#include "ia/data/FieldRegistration.h"
#include "ia/teams/HexagonMapConfig.h"
#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace Qelvane::IA {

namespace {

std::atomic<TTerrainVisibilitySource> TerrainVisibilitySource{nullptr};

float Square(float value) {
  return value * value;
}

} // namespace

TTerrainVisibilitySource SetTerrainVisibilitySource(TTerrainVisibilitySource source) {
  return TerrainVisibilitySource.exchange(source);
}

bool ComputeCurrentVisionCacheSignature(std::int32_t &signature) {
  const THexagonMapConfig *config = THexagonMapConfig::GetInstance();
  if (config == nullptr || !config->Initialised) {
    return false;
  }
  evector<TTerrainVisibilityModifiers> terrains;
  if (const TTerrainVisibilitySource source = TerrainVisibilitySource.load()) {
    source(terrains);
  }
  signature = ComputeVisionCacheSignature(config->ParamWidthHexagon, config->Height,
                                          config->Columns, config->Rows, terrains.data(),
                                          terrains.size());
  return true;
}

QEL_IMPLEMENT_CLASS(TMapInfoVisionCache, 0, &TMapInfoVisionCache::RegisterProperties)

void TMapInfoVisionCache::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TMapInfoVisionCache;
  RegisterFieldProperty(metaClass, "OutputFile", &Self::OutputFile);
  RegisterFieldProperty(metaClass, "Ray", &Self::Ray);
  RegisterFieldProperty(metaClass, "GroundRay", &Self::GroundRay);
  RegisterFieldProperty(metaClass, "VerticalShift_Ground", &Self::VerticalShiftGround);
  RegisterFieldProperty(metaClass, "VerticalShift_Air", &Self::VerticalShiftAir);
  RegisterFieldProperty(metaClass, "WorldFloorMeshKdTree", &Self::WorldFloorMeshKdTree);
}

TMapInfoVisionCache::TMapInfoVisionCache() = default;
TMapInfoVisionCache::~TMapInfoVisionCache() = default;

void TMapInfoVisionCache::LoadVisionCache() {
  State = StateLoaded;
  refptr<TAbstractMemoryStream> stream;
  try {
    if (TVirtualFileSystem *files = TVirtualFileSystem::GetInstance()) {
      stream = files->OpenStream(OutputFile, FileOpenRead | FileOpenTolerant);
    }
  } catch (const EException &) {
    // A name the file system cannot place is a missing file.
    stream = nullptr;
  }
  if (!stream || stream->GetData() == nullptr) {
    State = StateNotLoaded;
    Content = TVisionCacheFileData{};
    return;
  }
  LoadVisionCacheFromBytes(static_cast<const std::uint8_t *>(stream->GetData()),
                           stream->GetSize());
}

void TMapInfoVisionCache::LoadVisionCacheFromBytes(const std::uint8_t *bytes, std::uint32_t size) {
  State = StateLoaded;
  std::int32_t signature = 0;
  const THexagonMapConfig *config = THexagonMapConfig::GetInstance();
  // A file is used only on the grid it was built on: same signature, and the same columns, rows
  // and hexagon size (the signature alone could collide).
  const bool usable = ComputeCurrentVisionCacheSignature(signature) &&
                      ReadVisionCacheFile(bytes, size, &signature, Content) &&
                      Content.Columns == config->Columns && Content.Rows == config->Rows &&
                      Content.HexagonWidth == config->ParamWidthHexagon &&
                      Content.HexagonHeight == config->Height;
  if (!usable) {
    State = StateNotLoaded;
    Content = TVisionCacheFileData{};
  }
}

float TMapInfoVisionCache::GetMinVisionDistance(std::int32_t a, std::int32_t b,
                                                std::int32_t levelA, std::int32_t levelB) const {
  return Lookup(a, b, levelA, levelB, false);
}

float TMapInfoVisionCache::GetMaxVisionDistance(std::int32_t a, std::int32_t b,
                                                std::int32_t levelA, std::int32_t levelB) const {
  return Lookup(a, b, levelA, levelB, true);
}

float TMapInfoVisionCache::Lookup(std::int32_t a, std::int32_t b, std::int32_t levelA,
                                  std::int32_t levelB, bool greatest) const {
  if (State == StateNotLoaded) {
    return -1.0f;
  }
  const std::int32_t columns = Content.Columns;
  const std::int64_t cells = static_cast<std::int64_t>(columns) * Content.Rows;
  // Hexagons off the grid and levels other than ground and air have no slot.
  if (a < 0 || b < 0 || a >= cells || b >= cells || (levelA & ~1) != 0 || (levelB & ~1) != 0) {
    return -1.0f;
  }
  if (b < a) {
    std::swap(a, b);
    std::swap(levelA, levelB);
  }
  const std::int32_t colA = a % columns;
  const std::int32_t colB = b % columns;
  const std::int32_t rowA = a / columns;
  const std::int32_t dc = colB - colA;
  const std::int32_t dr = b / columns - rowA;
  const std::int32_t gco = Content.GreatestColumnOffset;
  if (dc < -gco || dc > gco || dr > Content.GreatestRowOffset) {
    return -1.0f;
  }
  const std::int32_t base = Content.OffsetTable[static_cast<std::uint32_t>(
      gco + Content.OffsetTableStride * dr + dc)];
  if (base == -1) {
    return -1.0f;
  }
  const std::int64_t slot = static_cast<std::int64_t>(dc < 0 ? colB : colA) +
                            static_cast<std::int64_t>(columns - std::abs(dc)) * rowA + base;
  const TVisionCacheRecord &record =
      Content.Records[UnpackVisionCacheIndex(Content.PackedIndices.data(),
                                             Content.PackedIndices.size(),
                                             static_cast<std::uint64_t>(slot), Content.IndexWidth)];
  const int pair = levelA + 2 * levelB;
  if (record.Max(pair) < record.Min(pair)) {
    return -1.0f;
  }
  const bool odd = (colA % 2) != 0;
  const float w = Content.HexagonWidth;
  const float h = Content.HexagonHeight;
  if (greatest) {
    return std::sqrt(MaxDistanceSqShape(dc, dr, odd, w, h)) + record.Max(pair);
  }
  return std::sqrt(MinDistanceSqShape(dc, dr, odd, w, h)) + record.Min(pair);
}

float TMapInfoVisionCache::GetMinHexagonDistanceSq(std::int32_t a, std::int32_t b) const {
  return OutlineDistanceSq(a, b, &MinDistanceSqShape);
}

float TMapInfoVisionCache::GetMaxHexagonDistanceSq(std::int32_t a, std::int32_t b) const {
  return OutlineDistanceSq(a, b, &MaxDistanceSqShape);
}

float TMapInfoVisionCache::OutlineDistanceSq(std::int32_t a, std::int32_t b,
                                             TDistanceShape shape) const {
  const std::int32_t columns = std::max(Content.Columns, 1);
  if (b < a) {
    std::swap(a, b);
  }
  return shape(b % columns - a % columns, b / columns - a / columns, (a % columns) % 2 != 0,
               Content.HexagonWidth, Content.HexagonHeight);
}

namespace {

// The vertical gap between the centres' rows: odd column offsets shift the second hexagon by
// half a height, toward the first when the first's column parity and the row offset agree.
float RowGap(std::int32_t dc, std::int32_t dr, bool odd, float h) {
  float f = std::fabs(static_cast<float>(dr) * h);
  if (dc % 2 != 0) {
    if (odd ? dr > 0 : dr < 0) {
      f -= h / 2.0f;
    } else {
      f += h / 2.0f;
    }
  }
  return f;
}

} // namespace

float TMapInfoVisionCache::MinDistanceSqShape(std::int32_t dc, std::int32_t dr, bool odd, float w,
                                              float h) {
  if (dc == 0) {
    if (dr >= -1 && dr <= 1) {
      return 0.0f;
    }
    return dr >= 2 ? Square(static_cast<float>(dr - 1) * h) : Square(static_cast<float>(dr + 1) * h);
  }
  const float f = RowGap(dc, dr, odd, h);
  const float g = std::fabs(static_cast<float>(dc) * w * 0.75f);
  return std::min({Square(g - w) + Square(f), Square(g - w / 2.0f) + Square(f - h),
                   Square(g - 0.75f * w) + Square(f - h / 2.0f)});
}

float TMapInfoVisionCache::MaxDistanceSqShape(std::int32_t dc, std::int32_t dr, bool odd, float w,
                                              float h) {
  if (dc == 0) {
    return dr < 0 ? Square(static_cast<float>(dr - 1) * h) : Square(static_cast<float>(dr + 1) * h);
  }
  const float f = RowGap(dc, dr, odd, h);
  const float g = std::fabs(static_cast<float>(dc) * w * 0.75f);
  return std::max({Square(g + w) + Square(f), Square(g + w / 2.0f) + Square(f + h),
                   Square(g + 0.75f * w) + Square(f + h / 2.0f)});
}

} // namespace Qelvane::IA
