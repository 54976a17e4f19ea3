// Fuzzes the scenario reader: a damaged ".scenario" file (its digest refreshed by the fuzzer's
// seeds or not) is refused or read in part into two area managers without reading outside its
// bytes, and the managers answer their queries over whatever areas were kept.
#include "core/runtime/ProjectType.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "core3d/areas/tests/ScenarioTestSupport.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

namespace {

// The reflection once for the process: the loader and the item list are reflected objects.
void ScenarioFuzzStart() {
  static const bool started = [] {
    [[maybe_unused]] const TMountAliasToken gameData(GetGameDataAlias());
    RTTI::RegisterReflectionModule();
    RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
    return true;
  }();
  (void)started;
}

std::string Seed(const std::vector<unsigned char> &bytes) {
  return std::string(bytes.begin(), bytes.end());
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  ScenarioFuzzStart();
  using namespace AreasTest;
  seeds.Add("two-areas-v2",
            Seed(FileWith({SquareArea(1, "west", 0, 0), SquareArea(5, "east", 400, 0)})));
  seeds.Add("one-area-v1", Seed(FileWith({SquareArea(2, "centre", 200, 200)}, 1)));
  seeds.Add("chunk-version-0", Seed(FileWith({SquareArea(3, "old", 0, 0, 50.0f, 0)})));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  Fuzz::ScenarioFuzzStart();
  AreasTest::TLoaderFixture fixture(2);
  fixture.Loader->LoadFromBytes(data, static_cast<std::uint32_t>(size));
  for (std::uint32_t index = 0; index < 2; ++index) {
    TAreaManager &manager = fixture.Manager(index);
    evector<QelPair<TQelString<char>, std::int32_t>> areas;
    manager.ListAreas(areas);
    for (const auto &area : areas) {
      (void)manager.GetAreaPosition(area.second);
      evector<Vector2> outline;
      manager.GetAreaOutline(area.second, outline);
    }
  }
  return 0;
}
