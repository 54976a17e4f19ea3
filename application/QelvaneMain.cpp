// Entry point of the game program: brings the engine's core up, runs, and brings it down.
#include "core/platform/DebugOutput.h"
#include "core/platform/System.h"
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

void PrintUsage(std::FILE *to) {
  std::fprintf(to, "usage: qelvane [--help] [--version]\n");
}

// Developer diagnostics are not for the player's terminal: they are dropped unless
// QELVANE_DEBUG_OUTPUT is set, in which case they stay on standard error as the core writes them.
class DroppedDebugOutput final : public Qelvane::Platform::DebugOutputSink {
public:
  void Write(std::string_view) override {}
};

// The game played by this program.
constexpr int kProjectType = Qelvane::ProjectTypeKordane;

} // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintVersion();
      PrintUsage(stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      PrintVersion();
      return 0;
    }
    std::fprintf(stderr, "qelvane: unknown option '%s'\n", argv[i]);
    PrintUsage(stderr);
    return 2;
  }
  static DroppedDebugOutput dropped;
  if (Qelvane::Platform::GetEnvironmentVariable("QELVANE_DEBUG_OUTPUT").empty()) {
    Qelvane::Platform::SetDebugOutputSink(&dropped);
  }
  Qelvane::QelCoreStartup();
  Qelvane::SetProjectType(kProjectType);
  PrintVersion();
  Qelvane::QelCoreCleanup();
  return 0;
}
