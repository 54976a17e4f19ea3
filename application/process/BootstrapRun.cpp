// The seam where the entry hands over to the cluster bootstrap: the module start hooks, the
// data-described start-up tree from the packs beside the program and, inside it, the frame loop.
#include "application/bootstrap/GameBootstrap.h"
#include "application/process/ProcessEntry.h"
#include "application/process/SplashScreen.h"
#include "application/process/StartupMessage.h"
#include "application/process/VersionLine.h"
#include "core/platform/Files.h"
#include "core/platform/System.h"
#include "core/runtime/BuildStamp.h"

#include <cstdio>
#include <string>

namespace Qelvane {

namespace {

// The pack the start-up tree is read from, where the directory manager opens it: in the folder of
// the build's revision under "Data/PC" beside the program.
std::string NotPatchablePackPath() {
  return Platform::ExecutableFolder() + "/Data/PC/" + std::to_string(GetBuildRevision()) +
         "/ZZ_PlovarNotPatchableWin.dat";
}

} // namespace

bool RunClusterBootstrap(const TBootstrapRequest &request) {
  std::printf("%s\n", GetVersionLine().c_str());
  std::fflush(stdout);
  static const evector<TFileName> noFiles;
  // A failed boot has already shown its box and cleaned up; the entry ends with its status.
  const bool ran =
      RunGameBootstrap(request.BootstrapFiles != nullptr ? *request.BootstrapFiles : noFiles,
                       request.GivenOnCommandLine, request.DirectoryManagerMode);
  // The start of the frame loop closes the splash screen; a tree without one leaves it here.
  CloseSplashScreen();
  // The steps have reported what they could not read; a program copied without its data is told
  // in the players' words.
  if (!ran && !Platform::FileExists(NotPatchablePackPath())) {
    ShowStartupMessage(SMI_FatalError, SMI_DataMissing);
  }
  return ran;
}

} // namespace Qelvane
