// Entry point of the game program: brings the engine's core up, runs, and brings it down.
#include "core/runtime/BuildStamp.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/ProjectType.h"

#include <cstdio>
#include <cstring>

namespace {

// Prints the version line: the program, its stamped version, branch and build text.
void PrintVersion() {
  char version[64];
  Qelvane::FormatVersionText(version, sizeof version);
  std::printf("qelvane %s (%s%s%s)\n", version, Qelvane::GetBranchName(),
              *Qelvane::GetVersionAdditionalInfo() != '\0' ? ", " : "",
              Qelvane::GetVersionAdditionalInfo());
}

void PrintUsage() {
  PrintVersion();
  std::printf("usage: qelvane [--help] [--version]\n");
}

// The game played by this program.
constexpr int kProjectType = Qelvane::ProjectTypeKordane;

} // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    }
  }
  Qelvane::QelCoreStartup();
  Qelvane::SetProjectType(kProjectType);
  PrintVersion();
  Qelvane::QelCoreCleanup();
  return 0;
}
