// The program's entry: turns a bare process into the running game and back. It prepares the
// process (working folder, crash handler, core services), refuses unsuitable machines, reads the
// command line, keeps a second copy from running, opens the store session, shows the splash
// screen, hands everything else to the cluster bootstrap, and undoes its own preparations in
// reverse. Every refusal before the bootstrap ends the process at once with a fixed exit code.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qelvane {

// Exit codes of the process.
enum : int {
  kExitNormal = 0,
  kExitStoreUnreachable = 1,  // returned through the normal clean-up
  kExitDeclinedOldSystem = 2, // the user declined to run on a system before XP SP2
  kExitStartFailed = 3,       // the start-up tree did not load or a step failed (after the
                              // clean-up; the failure has been shown)
  kExitSystemTooOld = 4,      // a system older than XP
  kExitSecondInstance = 5,    // another copy runs
  kExitStoreInterfaces = 12,  // the store's interfaces are not available
};

// The name of the single-instance lock.
constexpr const char *kSingleInstanceLockName = "QelSysTolvekSingleInstance";
// The bootstrap file the start-up tree is read from.
constexpr const char *kDefaultBootstrapFile =
    "CommonData:Clusters\\Bootstraps\\ClusterBootstrapGame.ndf";

// The Windows version the system reports (the check of old systems reads it).
struct TWindowsVersion {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t ServicePackMajor = 0;
};

// What the bootstrap is started with.
struct TBootstrapRequest {
  const evector<TFileName> *BootstrapFiles = nullptr;
  bool GivenOnCommandLine = false;
  std::int32_t DirectoryManagerMode = 0;
};

// Replaceable parts of the entry, for tests; null members take the program's own.
struct TProcessEntrySeams {
  // Fills the version; false when the system has none to give (this system: the check is
  // skipped).
  bool (*QueryWindowsVersion)(TWindowsVersion &version) = nullptr;
  // Whether movies can be decoded.
  bool (*ProbeMovieRuntime)() = nullptr;
  // Runs the bootstrap (RunClusterBootstrap by default); false when the start failed.
  bool (*RunBootstrap)(const TBootstrapRequest &request) = nullptr;
  // The arguments, the program first; null reads the process's own.
  const std::vector<std::string> *Arguments = nullptr;
};

// Answers "--help" (the usage) and "--version" (the version line) on the standard output with 0,
// starting nothing; otherwise runs the whole start-up, the game and the clean-up and returns the
// exit code (0; 1 when the store session cannot be opened; 3 when the start failed). Refusals end
// the process instead.
int QelvaneMain(const TProcessEntrySeams &seams = {});

// Makes the executable's folder the working folder.
void SetWorkingDirectoryToExecutable();
// Refuses systems before XP (message 8, exit 4) and asks before running on XP before service pack
// 2 (message 10; any answer but Yes exits 2). Skipped when the query gives no version.
void CheckOperatingSystem(bool (*queryVersion)(TWindowsVersion &version));
// Probes the movie runtime and keeps the answer; without it shows message 14 and goes on.
void CheckVideoRuntime(bool (*probe)());

// True from just before the bootstrap starts until just after it ends (the game window slows the
// frame loop down while it is inactive and this is set).
bool IsApplicationRunning();
// Whether movies can be played (set by CheckVideoRuntime).
bool IsMovieRuntimePresent();

// The seam where the cluster bootstrap runs: prints the version line, constructs the bootstrap from
// the request, runs it and cleans it up, and closes the splash screen when the tree left it open.
// False when the start-up tree could not be loaded or a step failed.
bool RunClusterBootstrap(const TBootstrapRequest &request);

} // namespace Qelvane
