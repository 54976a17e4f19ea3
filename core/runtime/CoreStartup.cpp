#include "core/runtime/CoreStartup.h"

#include "core/memory/Singleton.h"
#include "core/memory/StackBasedAllocator.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/memory/WeakContainer.h"
#include "core/platform/DebugOutput.h"
#include "core/runtime/CFFlags.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/FileExtension.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/FileSystemConstants.h"
#include "core/runtime/GameModeReplay.h"
#include "core/runtime/GlobalTimeManager.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/QelString.h"
#include "core/runtime/ThreadHooks.h"

#include <atomic>

namespace Qelvane {

namespace {

struct TCoreStep {
  const char *Name;
  void (*Run)();
};

// Each service is created after those it uses: names need strings and the singleton registry,
// file names need the mount-alias tokens, the thread-local heaps need the storage manager.
constexpr TCoreStep kStartupSteps[] = {
    {"CreateWatcherTable", &CreateWatcherTable},
    {"CreateStringPools", &CreateStringPools},
    {"CreateSingletonRegistry", &Meta::CreateSingletonRegistry},
    {"CreateFastTokenTables", &CreateFastTokenTables},
    {"CreateFileNameTable", &CreateFileNameTable},
    {"CreateFileExtensionTable", &CreateFileExtensionTable},
    {"CreateFileSystemConstants", &CreateFileSystemConstants},
    {"RegisterThreadLocalHeapSlot", &RegisterThreadLocalHeapSlot},
    {"RegisterStackBasedAllocatorSlot", &RegisterStackBasedAllocatorSlot},
    {"QelCore_StartupThread", &QelCore_StartupThread},
    {"CreateCFFlags", &CreateCFFlags},
    {"CreateGlobalTimeManager", &CreateGlobalTimeManager},
    {"CreateLoadingManager", &CreateLoadingManager},
    {"CreateGameModeReplay", &CreateGameModeReplay},
};

void ReportThreadMismatch() {
  if (GetLiveThreadCount() > 1) {
    Platform::WriteDebugOutput("QelCore_StartupThread/QelCore_CleanupThread mismatch!");
  }
}

void ReleaseStackBasedRegions() {
  TStackBasedChunkManager::GetInstance().ReleaseSpareChunk();
}

constexpr TCoreStep kCleanupSteps[] = {
    {"CheckThreadCount", &ReportThreadMismatch},
    {"DestroyGameModeReplay", &DestroyGameModeReplay},
    {"DestroyLoadingManager", &DestroyLoadingManager},
    {"DestroyGlobalTimeManager", &DestroyGlobalTimeManager},
    {"DestroyCFFlags", &DestroyCFFlags},
    {"ReleaseStackBasedRegions", &ReleaseStackBasedRegions},
    {"QelCore_CleanupThread", &QelCore_CleanupThread},
    {"DestroyThreadLocalStorageManager", &DestroyThreadLocalStorageManager},
    {"DestroyFileSystemConstants", &DestroyFileSystemConstants},
    {"DestroyFileExtensionTable", &DestroyFileExtensionTable},
    {"DestroyFileNameTable", &DestroyFileNameTable},
    {"DestroyFastTokenTables", &DestroyFastTokenTables},
    {"DestroySingletonRegistry", &Meta::DestroySingletonRegistry},
    {"ReleaseStringPools", &ReleaseStringPools},
    {"DestroyWatcherTable", &DestroyWatcherTable},
};

bool CoreStarted = false;
std::atomic<TCoreStepObserver> StepObserver{nullptr};

template <std::size_t N> void RunSteps(const TCoreStep (&steps)[N]) {
  for (const TCoreStep &step : steps) {
    step.Run();
    if (TCoreStepObserver observer = StepObserver.load(std::memory_order_acquire)) {
      observer(step.Name);
    }
  }
}

} // namespace

void QelCoreStartup() {
  if (CoreStarted) {
    return;
  }
  RunSteps(kStartupSteps);
  CoreStarted = true;
}

void QelCoreCleanup() {
  if (!CoreStarted) {
    return;
  }
  RunSteps(kCleanupSteps);
  CoreStarted = false;
}

bool IsCoreStarted() {
  return CoreStarted;
}

TCoreStepObserver SetCoreStepObserver(TCoreStepObserver observer) {
  return StepObserver.exchange(observer, std::memory_order_acq_rel);
}

} // namespace Qelvane
