// Fuzzes the command-line reader on any argument lists (one argument per line of the input): the
// settings it leaves keep their own rules whatever the arguments say.
#include "application/process/CommandLine.h"
#include "application/process/StartupSettings.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <string>
#include <vector>

namespace Qelvane::Fuzz {
namespace {

// The longest path the reader keeps: longer ones are not taken.
constexpr std::size_t kCommandLineFuzzLongestPath = 258;

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("map", "-MAPID\n{01234567-89AB-CDEF-0123-456789ABCDEF}\n-quitaftermap\n-ialevel\n3x");
  seeds.Add("replay", "-replay\na.rpl\n/REPLAY");
  seeds.Add("lobby", "+connect_lobby\n123\n-optionfile\n" + std::string(258, 'a'));
  seeds.Add("names", "-gamename\nQ\n-benchmarkfile\nb.txt\n-ignoresteamcloudfiles");
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  std::vector<std::string> arguments = {"qelvane"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(current);
  TStartupSettings settings;
  ParseCommandLineArguments(arguments, settings);
  QEL_FUZZ_CHECK(settings.OptionsFile.size() <= Fuzz::kCommandLineFuzzLongestPath);
  QEL_FUZZ_CHECK(settings.BenchmarkFile.size() <= Fuzz::kCommandLineFuzzLongestPath);
  QEL_FUZZ_CHECK(!settings.QuitAfterMap || settings.HasMapToStart());
  QEL_FUZZ_CHECK(settings.DirectoryManagerMode == 0 || settings.DirectoryManagerMode == 3);
  return 0;
}
