// Fuzzes the reader of map vision cache files: any bytes load or are refused without reading
// outside them, every lookup on a loaded file stays inside its tables, and what was loaded
// writes back to the bytes it was read from.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/data/MapInfoVisionCache.h"
#include "ia/data/VisionCacheFile.h"
#include "ia/data/VisionCacheGeneration.h"
#include "ia/teams/HexagonMapConfig.h"
#include "reflection/rtti/MetaClass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

// The grid every input is read against: hexagons of width 100 on a 400 x 400 map.
THexagonMapConfig &VisionCacheFuzzGrid() {
  static THexagonMapConfig *const config = [] {
    auto *made = static_cast<THexagonMapConfig *>(THexagonMapConfig::StaticMetaClass()->CreateInstance());
    made->ParamWidthHexagon = 100.0f;
    made->Setup(400.0f, 400.0f);
    return made;
  }();
  return *config;
}

std::string VisionCacheFuzzBytes(const TVisionCacheFileData &data) {
  evector<std::uint8_t> bytes;
  WriteVisionCacheFile(data, bytes);
  return std::string(bytes.begin(), bytes.end());
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  const THexagonMapConfig &config = VisionCacheFuzzGrid();
  std::int32_t signature = 0;
  ComputeCurrentVisionCacheSignature(signature);
  TVisionCacheGenerationSettings settings;
  settings.HexagonWidth = config.ParamWidthHexagon;
  settings.HexagonHeight = config.Height;
  settings.Columns = config.Columns;
  settings.Rows = config.Rows;
  settings.Signature = signature;
  settings.MaxX = 400.0f;
  settings.MaxY = 400.0f;
  for (const float ray : {120.0f, 260.0f}) {
    settings.Ray = ray;
    settings.GroundRay = ray / 2;
    const TVisionCacheFileData data = GenerateVisionCache(
        settings, [](float x, float) { return x * 0.01f; },
        [](const Vector3 &from, const Vector3 &to) {
          return from.x < 200.0f && to.x > 200.0f ? INFINITY : std::fabs(from.y - to.y) * 0.1f;
        });
    seeds.Add("ray" + std::to_string(static_cast<int>(ray)), VisionCacheFuzzBytes(data));
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  using namespace Qelvane::IA;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  const THexagonMapConfig &config = Fuzz::VisionCacheFuzzGrid();
  refptr<TMapInfoVisionCache> cache(
      static_cast<TMapInfoVisionCache *>(TMapInfoVisionCache::StaticMetaClass()->CreateInstance()));
  cache->LoadVisionCacheFromBytes(data, static_cast<std::uint32_t>(size));
  if (cache->GetState() == TMapInfoVisionCache::StateNotLoaded) {
    QEL_FUZZ_CHECK(cache->GetMinVisionDistance(0, 1, 0, 0) == -1.0f);
    return 0;
  }
  for (std::int32_t a = -1; a <= config.CellCount; ++a) {
    for (std::int32_t b = a - 3; b <= a + 20; ++b) {
      (void)cache->GetMinVisionDistance(a, b, 0, 1);
      (void)cache->GetMaxVisionDistance(b, a, 1, 1);
    }
  }
  // What was loaded writes back as the bytes it was read from. The reader takes the fields in
  // file order and stops after the packed indices: bytes beyond them are not part of the file's
  // content (they are neither read nor kept), so they are not written back either.
  const std::string again = Fuzz::VisionCacheFuzzBytes(cache->GetContent());
  QEL_FUZZ_CHECK(again.size() <= size &&
                 std::equal(again.begin(), again.end(), reinterpret_cast<const char *>(data)));
  return 0;
}
