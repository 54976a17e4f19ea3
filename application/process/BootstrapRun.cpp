// The seam where the entry hands over to the cluster bootstrap. The bootstrap (its module start
// hooks, the data-described start-up tree and the frame loop) replaces the body of
// RunClusterBootstrap; until then the program reports its version, as it did before it had an
// entry of its own.
#include "application/process/ProcessEntry.h"
#include "application/process/SplashScreen.h"
#include "core/runtime/BuildStamp.h"

#include <cstdio>

namespace Qelvane {

void RunClusterBootstrap(const TBootstrapRequest &) {
  char version[64];
  FormatVersionText(version, sizeof version);
  std::printf("qelvane %s (%s%s%s)\n", version, GetBranchName(),
              *GetVersionAdditionalInfo() != '\0' ? ", " : "", GetVersionAdditionalInfo());
  std::fflush(stdout);
  // The start of the frame loop closes the splash screen.
  CloseSplashScreen();
}

} // namespace Qelvane
