#include "application/process/ProcessEntry.h"

#include "application/jobs/StreamLoadersWithLoadingTick.h"
#include "application/process/CommandLine.h"
#include "application/process/CrashHandler.h"
#include "application/process/SplashScreen.h"
#include "application/process/StartupMessage.h"
#include "application/process/StoreContext.h"
#include "application/process/VersionLine.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/SingleInstance.h"
#include "core/platform/System.h"
#include "core/platform/Thread.h"
#include "core/platform/media/MovieRuntime.h"
#include "core/platform/store/StoreClient.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/GameModeReplay.h"
#include "core/runtime/ProjectType.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "core/runtime/ThreadPriority.h"
#include "network/transport/NetworkHooks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Qelvane {

namespace {

// The engine's priority level of the main thread while the game runs: the highest below time
// critical.
constexpr int kMainThreadPriorityLevel = 1;
// The corner of the store overlay's notifications: bottom left.
constexpr int kStoreOverlayBottomLeft = 2;
// The name of the thread-local slot of killable containers, created before any thread uses it.
constexpr const char *kKillableContainerListSlot = "KillableContainerList";

std::atomic<bool> gApplicationRunning{false};
std::atomic<bool> gMovieRuntimePresent{false};

// The single-instance lock lives until the process exits; the exit hook releases it.
Platform::SingleInstanceLock *gSingleInstance = nullptr;
Platform::SingleInstanceResult gSingleInstanceResult = Platform::SingleInstanceResult::Failed;

void ReleaseSingleInstanceAtExit() {
  if (gSingleInstance != nullptr) {
    gSingleInstance->Release();
    delete gSingleInstance;
    gSingleInstance = nullptr;
  }
  gSingleInstanceResult = Platform::SingleInstanceResult::Failed;
}

// No version of Windows runs this program: the check is skipped.
bool QueryNoWindowsVersion(TWindowsVersion &) {
  return false;
}

bool IsReplayRun() {
  const TGameModeReplay *replay = TGameModeReplay::GetInstance();
  return replay != nullptr && replay->IsReplayMode();
}

void EnforceSingleInstance() {
  static bool once = false;
  if (!once) {
    once = true;
    gSingleInstance = new Platform::SingleInstanceLock(kSingleInstanceLockName);
    gSingleInstanceResult = gSingleInstance->Acquire();
    std::atexit(&ReleaseSingleInstanceAtExit);
  }
  if (gSingleInstanceResult == Platform::SingleInstanceResult::AlreadyHeld && !IsReplayRun()) {
    ShowStartupMessage(SMI_Error, SMI_SecondInstance);
    Platform::TerminateProcess(kExitSecondInstance);
  }
}

void CreateKillableContainerSlot() {
  if (TThreadLocalStorageManager *storage = TThreadLocalStorageManager::GetInstance()) {
    if (storage->FindSlot(kKillableContainerListSlot) < 0) {
      storage->RegisterSlot(kKillableContainerListSlot);
    }
  }
}

} // namespace

void SetWorkingDirectoryToExecutable() {
  const std::string folder = Platform::ExecutableFolder();
  if (!folder.empty()) {
    Platform::SetWorkingFolder(folder);
  }
}

void CheckOperatingSystem(bool (*queryVersion)(TWindowsVersion &version)) {
  TWindowsVersion version;
  if (queryVersion == nullptr || !queryVersion(version)) {
    return;
  }
  if (version.Major < 5 || (version.Major == 5 && version.Minor == 0)) {
    ShowStartupMessage(SMI_CheckingSystem, SMI_SystemTooOld);
    Platform::TerminateProcess(kExitSystemTooOld);
  }
  if (version.Major == 5 && version.Minor == 1 && version.ServicePackMajor < 2) {
    if (AskStartupQuestion(SMI_CheckingSystem, SMI_OldServicePack) != 1) {
      Platform::TerminateProcess(kExitDeclinedOldSystem);
    }
  }
}

void CheckVideoRuntime(bool (*probe)()) {
  const bool present = probe != nullptr && probe();
  gMovieRuntimePresent.store(present);
  if (!present) {
    ShowStartupMessage(SMI_Error, SMI_NoMovieRuntime);
  }
}

bool IsApplicationRunning() {
  return gApplicationRunning.load();
}

bool IsMovieRuntimePresent() {
  return gMovieRuntimePresent.load();
}

int QelvaneMain(const TProcessEntrySeams &seams) {
  const std::vector<std::string> processArguments =
      seams.Arguments != nullptr ? std::vector<std::string>() : Platform::CommandLineArguments();
  const std::vector<std::string> &arguments =
      seams.Arguments != nullptr ? *seams.Arguments : processArguments;
  switch (FindCommandLineRequest(arguments)) {
  case ECommandLineRequest::Help:
    std::printf("%s\n%s", GetVersionLine().c_str(), GetCommandLineUsage());
    std::fflush(stdout);
    return kExitNormal;
  case ECommandLineRequest::Version:
    std::printf("%s\n", GetVersionLine().c_str());
    std::fflush(stdout);
    return kExitNormal;
  case ECommandLineRequest::Start:
    break;
  }

  int exitCode = kExitNormal;
  evector<TFileName> bootstrapFiles;
  bool bootstrapFilesGiven = false;
  TQelString<char> gameName;

  // Prepared.
  SetWorkingDirectoryToExecutable();
  // The system needs no call to report its real resolution to the program.
  InstallCrashHandler();
  // The network layer's hooks: assertions ignored, blocks from the tagged heap, log lines
  // discarded.
  Network::InstallProcessNetworkHooks();
  // No component-object library needs starting on this system.
  QelCoreStartup();
  CheckOperatingSystem(seams.QueryWindowsVersion != nullptr ? seams.QueryWindowsVersion
                                                            : &QueryNoWindowsVersion);
  CheckVideoRuntime(seams.ProbeMovieRuntime != nullptr ? seams.ProbeMovieRuntime
                                                       : &Platform::HasMovieRuntime);
  InstallNdfAsyncLoadingHooks();
  // Best effort: an unprivileged process may not raise its priority.
  ApplyThreadPriority(Platform::CurrentThreadId(), kMainThreadPriorityLevel);
  // Condition variables are always there on this system, and the program's start time is taken
  // by the core's clock when it starts.
  CreateKillableContainerSlot();

  // Configured.
  ParseCommandLine(bootstrapFiles, gameName, arguments);
  EnforceSingleInstance();
  SetProjectType(ProjectTypeKordane);
  if (bootstrapFiles.empty()) {
    bootstrapFiles.push_back(TFileName(kDefaultBootstrapFile));
    bootstrapFilesGiven = false;
  }
  // The online service's game identifier is set here once the online client exists.

  // Store session.
  if (!Platform::Store::InitSafe()) {
    exitCode = kExitStoreUnreachable;
    ShowStartupMessage(SMI_FatalError, SMI_StoreConnectionFailed);
  } else {
    if (!InitialiseStoreInterfaces(GetStoreContext())) {
      ShowStartupMessage(SMI_Error, SMI_CorruptedInstallation);
      Platform::TerminateProcess(kExitStoreInterfaces);
    }
    Platform::Store::SetOverlayNotificationPosition(kStoreOverlayBottomLeft);

    if (!Platform::IsDebuggerAttached() && !IsReplayRun()) {
      ShowSplashScreen();
    }

    // Bootstrapping and running.
    gApplicationRunning.store(true);
    TBootstrapRequest request;
    request.BootstrapFiles = &bootstrapFiles;
    request.GivenOnCommandLine = bootstrapFilesGiven;
    request.DirectoryManagerMode = GetStartupSettings().DirectoryManagerMode;
    if (!(seams.RunBootstrap != nullptr ? seams.RunBootstrap : &RunClusterBootstrap)(request)) {
      exitCode = kExitStartFailed;
    }
    gApplicationRunning.store(false);

    Platform::Store::Shutdown();
  }

  // Closing.
  gameName.Release();
  while (!bootstrapFiles.empty()) {
    bootstrapFiles.pop_back();
  }
  QelCoreCleanup();
  Platform::WriteDebugOutput("Game main() exit\n");
  return exitCode;
}

} // namespace Qelvane
