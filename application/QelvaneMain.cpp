// Entry point of the game program: brings the engine's services up, runs, and brings them down.
#include <cstdio>
#include <cstring>

namespace {

// Version text printed at start; the build stamps the revision into the executable later on.
constexpr const char *kVersionLine = "qelvane v.1.0.0.0";

void PrintUsage() {
  std::printf("%s\nusage: qelvane [--help] [--version]\n", kVersionLine);
}

} // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    }
  }
  std::printf("%s\n", kVersionLine);
  return 0;
}
