// The interpreter stays inside this area: no simulation source (ia) and no source of the headless
// runner includes the interpreter's headers or this area's, so neither ever links the interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

std::vector<std::string> SourcesIncludingTheInterpreter(const std::filesystem::path &folder) {
  static const std::regex include(R"(#\s*include\s*[<"](Python\.h|python/[^">]*|marshal\.h)[">])");
  std::vector<std::string> found;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
      continue;
    }
    std::ifstream file(entry.path());
    std::string line;
    while (std::getline(file, line)) {
      if (std::regex_search(line, include)) {
        found.push_back(entry.path().string() + ": " + line);
      }
    }
  }
  return found;
}

TEST(InterpreterLayering, SimulationSourcesNeverIncludeTheInterpreter) {
  const std::filesystem::path root(QEL_SOURCE_DIR);
  for (const char *folder : {"ia", "tools/simrun"}) {
    EXPECT_EQ(SourcesIncludingTheInterpreter(root / folder), std::vector<std::string>{}) << folder;
  }
}

} // namespace
