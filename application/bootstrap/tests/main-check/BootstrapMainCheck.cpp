// Starts the game the way the program's entry does, with nothing else set up: the core, the
// game's project type, RunGameBootstrap over the default bootstrap file, the core's stop. Usage:
//   bootstrap_main_check <pack> <program folder>
// puts the pack into the program folder where this program's revision looks for it, boots, and
// exits 0 when the start-up ran cleanly and showed no message (each message goes to standard
// error), 1 otherwise, 2 on a bad command line.
#include "application/bootstrap/GameBootstrap.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/ProjectType.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Reports every box instead of showing it.
class BootstrapMainCheckBoxes final : public Qelvane::Platform::MessageBoxPresenter {
public:
  int Present(const Qelvane::Platform::MessageBoxRequest &request) override {
    ++Count;
    std::fprintf(stderr, "message: %s\n",
                 std::string(request.text.begin(), request.text.end()).c_str());
    return Qelvane::Platform::kMessageBoxAnswerOk;
  }
  int Count = 0;
};

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bootstrap_main_check <pack> <program folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  const std::filesystem::path packFolder =
      folder / "Data" / "PC" / std::to_string(Qelvane::GetBuildRevision());
  std::error_code error;
  std::filesystem::create_directories(packFolder, error);
  if (!std::filesystem::copy_file(argv[1], packFolder / "ZZ_PlovarNotPatchableWin.dat",
                                  std::filesystem::copy_options::overwrite_existing, error)) {
    std::fprintf(stderr, "cannot copy %s: %s\n", argv[1], error.message().c_str());
    return 2;
  }
  static BootstrapMainCheckBoxes boxes;
  Qelvane::Platform::SetMessageBoxPresenter(&boxes);
  Qelvane::QelCoreStartup();
  Qelvane::SetProjectType(Qelvane::ProjectTypeKordane);
  const bool clean = Qelvane::RunGameBootstrap(
      {}, false, 0, Qelvane::TQelString<char>((folder.string() + "/").c_str()));
  Qelvane::QelCoreCleanup();
  Qelvane::Platform::SetMessageBoxPresenter(nullptr);
  std::printf("bootstrap: %s, %d message(s)\n", clean ? "clean" : "failed", boxes.Count);
  return clean && boxes.Count == 0 ? 0 : 1;
}
