#include "ia/map/MapInfoWriter.h"

#include "core/runtime/MD5Digest.h"
#include "ia/GameType.h"
#include "ia/map/MapInfoFormat.h"

#include <cstring>

namespace Qelvane::IA {
namespace {

using namespace MapInfoFormat;

template <class T> void AppendWinValue(std::vector<std::uint8_t> &bytes, T value) {
  const auto *raw = reinterpret_cast<const std::uint8_t *>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void AppendWinBlock(std::vector<std::uint8_t> &bytes, const std::vector<std::uint8_t> &block) {
  AppendWinValue(bytes, static_cast<std::uint32_t>(block.size()));
  bytes.insert(bytes.end(), block.begin(), block.end());
}

} // namespace

void RefreshMapInfoDigest(std::vector<std::uint8_t> &file) {
  if (file.size() < kHeaderSize) {
    return;
  }
  MD5Context context;
  MD5Init(context);
  MD5Update(context, file.data(), kMagicSize);
  MD5Update(context, kDigestConstant, kDigestConstantSize);
  MD5Update(context, file.data() + kHeaderSize,
            static_cast<std::ptrdiff_t>(file.size() - kHeaderSize));
  MD5Digest digest;
  MD5Final(context, digest);
  std::memcpy(file.data() + kMagicSize, digest.Bytes, kDigestSize);
}

std::vector<std::uint8_t> WriteMapInfoFile(const TMapInfoFileContent &content) {
  std::vector<std::uint8_t> bytes(kMagic, kMagic + kMagicSize);
  bytes.resize(kHeaderSize, 0);
  AppendWinValue(bytes, kInfoLength);
  AppendWinValue(bytes, kInfoVersion);
  AppendWinValue(bytes, content.BoundsMin.x);
  AppendWinValue(bytes, content.BoundsMin.y);
  AppendWinValue(bytes, content.BoundsMax.x);
  AppendWinValue(bytes, content.BoundsMax.y);
  AppendWinBlock(bytes, content.NavGraphImage);
  const bool tactical = IsKordane();
  for (std::uint32_t layer = 0; layer < TMapInfo::kLayerCount; ++layer) {
    if (layer == 0 || (layer == 1 ? !tactical : tactical)) {
      AppendWinBlock(bytes, content.Layers[layer]);
    }
  }
  // The sparse state databases: empty, so no padding follows.
  for (std::uint32_t k = 0; k < (tactical ? 2u : 1u); ++k) {
    AppendWinValue(bytes, std::uint32_t{0});
  }
  AppendWinValue(bytes, static_cast<std::uint32_t>(4 + content.MapPoints.size() * kMapPointSize));
  AppendWinValue(bytes, static_cast<std::uint32_t>(content.MapPoints.size()));
  for (const TMapPoint &point : content.MapPoints) {
    AppendWinValue(bytes, point.Kind);
    for (const Vector3 &v : {point.First, point.Second}) {
      AppendWinValue(bytes, v.x);
      AppendWinValue(bytes, v.y);
      AppendWinValue(bytes, v.z);
    }
  }
  AppendWinBlock(bytes, content.SecondaryLayer);
  RefreshMapInfoDigest(bytes);
  return bytes;
}

std::vector<std::uint8_t> MakeZeroCellGrid(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> bytes;
  AppendWinValue(bytes, width);
  AppendWinValue(bytes, height);
  bytes.resize(bytes.size() + 2 * static_cast<std::size_t>(width) * height, 0);
  return bytes;
}

} // namespace Qelvane::IA
