// The seam where the entry hands over to the cluster bootstrap: the module start hooks, the
// data-described start-up tree from the packs beside the program and, inside it, the frame loop.
#include "application/bootstrap/GameBootstrap.h"
#include "application/process/ProcessEntry.h"
#include "application/process/SplashScreen.h"
#include "core/runtime/BuildStamp.h"

#include <cstdio>

namespace Qelvane {

void RunClusterBootstrap(const TBootstrapRequest &request) {
  char version[64];
  FormatVersionText(version, sizeof version);
  std::printf("qelvane %s (%s%s%s)\n", version, GetBranchName(),
              *GetVersionAdditionalInfo() != '\0' ? ", " : "", GetVersionAdditionalInfo());
  std::fflush(stdout);
  static const evector<TFileName> noFiles;
  // A failed boot has already shown its box and cleaned up: the entry closes as after a game.
  RunGameBootstrap(request.BootstrapFiles != nullptr ? *request.BootstrapFiles : noFiles,
                   request.GivenOnCommandLine, request.DirectoryManagerMode);
  // The start of the frame loop closes the splash screen; a tree without one leaves it here.
  CloseSplashScreen();
}

} // namespace Qelvane
