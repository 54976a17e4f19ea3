// Fuzzes the map information's reader, which takes a map's ".win" file from disk: the digest is
// refreshed first so that mutants reach the graph and layer checks; a refused file leaves nothing
// behind, and a loaded one answers every query within its bytes.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/GameType.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/map/tests/MapInfoTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qelvane::Fuzz {

void WriteSeeds(TSeedWriter &seeds) {
  IA::SetGameType(IA::kGameTypeKordane);
  const auto add = [&seeds](const char *name, const IA::TMapInfoFileContent &content) {
    const std::vector<std::uint8_t> bytes = IA::WriteMapInfoFile(content);
    seeds.Add(name, std::string(bytes.begin(), bytes.end()));
  };
  add("empty", IA::TMapInfoFileContent{});
  add("small", IA::MapTest::MakeSampleContent(3, 3));
  add("roads", IA::MapTest::MakeSampleContent(12, 9));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  IA::SetGameType(IA::kGameTypeKordane);
  std::vector<std::uint8_t> file(data, data + size);
  IA::RefreshMapInfoDigest(file);
  IA::TMapInfo info;
  if (info.ReadFromBytes(file.data(), file.size())) {
    (void)IA::MapTest::ExerciseMapInfo(info);
  } else {
    QEL_FUZZ_CHECK(info.GetNavGraph() == nullptr);
    QEL_FUZZ_CHECK(info.GetMovementLayer(0)->IsEmpty());
  }
  return 0;
}
