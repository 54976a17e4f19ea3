#include "application/bootstrap/ModuleHooks.h"

#include "application/bootstrap/ClassManifest.h"
#include "core/commandbuffers/ASAPCallQueue.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NDFTransactionDirectory.h"
#include "reflection/ndf/NDFTransactionFileList.h"
#include "reflection/ndf/NdfDirectoryListing.h"
#include "reflection/rtti/ReflectionModule.h"
#include "application/jobs/StreamLoadersWithLoadingTick.h"

#include <array>

namespace Qelvane {

namespace {

// The last slot that has a stop hook: render surfaces and tolerated names have none.
constexpr std::int32_t kModuleHooksLastStoppedSlot = 23;

// What a start hook made, so that its stop deletes only that.
bool ModuleHooksReflectionStartedHere = false;
bool ModuleHooksQueueMadeHere = false;

void ModuleHooksStartReflection() {
  ModuleHooksReflectionStartedHere = !RTTI::IsReflectionModuleRegistered();
  RTTI::RegisterReflectionModule();
}

void ModuleHooksStopReflection() {
  if (ModuleHooksReflectionStartedHere) {
    RTTI::UnregisterReflectionModule();
    ModuleHooksReflectionStartedHere = false;
  }
}

// The core runtime's set-up itself runs in the program entry before the bootstrap exists; the
// console-utility manager is made by its own module, so this hook only owns the call queue.
void ModuleHooksStartCoreRuntime() {
  ModuleHooksQueueMadeHere = TASAPCallQueue::GetInstance() == nullptr;
  if (ModuleHooksQueueMadeHere) {
    new TASAPCallQueue();
  }
}

void ModuleHooksStopCoreRuntime() {
  if (ModuleHooksQueueMadeHere) {
    delete TASAPCallQueue::GetInstance();
    ModuleHooksQueueMadeHere = false;
  }
}

// The functions NDF loading used before the start, put back at the stop.
TNdfOpenFunction ModuleHooksPreviousNdfOpen = nullptr;
TNdfDirectoryListFunction ModuleHooksPreviousNdfList = nullptr;

// NDF files open and directories list through the loading-tick jobs while the game loads.
void ModuleHooksStartNdfTransactions() {
  ModuleHooksPreviousNdfOpen = GetNdfOpenFunction();
  ModuleHooksPreviousNdfList = GetNdfDirectoryListFunction();
  InstallNdfAsyncLoadingHooks();
}

void ModuleHooksStopNdfTransactions() {
  SetNdfOpenFunction(ModuleHooksPreviousNdfOpen);
  SetNdfDirectoryListFunction(ModuleHooksPreviousNdfList);
}

// The transaction classes exist before the first step names them.
void ModuleHooksStartNdfTransactionConfig() {
  TNDFTransactionConfig::StaticMetaClass();
  TNDFAbstractTransactionFileList::StaticMetaClass();
  TNDFTransactionFileList::StaticMetaClass();
  TNDFTransactionDirectory::StaticMetaClass();
  TNDFTransaction::StaticMetaClass();
}

std::array<TModuleHooks, kModuleSlotCount> &ModuleHooksTable() {
  static std::array<TModuleHooks, kModuleSlotCount> table = [] {
    std::array<TModuleHooks, kModuleSlotCount> filled{};
    auto fill = [&filled](EModuleSlot slot, TModuleHookFunction start, TModuleHookFunction stop) {
      filled[static_cast<std::size_t>(slot) - 1] = TModuleHooks{start, stop, true};
    };
    fill(EModuleSlot::ProcessEntry, nullptr, nullptr);
    fill(EModuleSlot::ReflectionCore, &ModuleHooksStartReflection, &ModuleHooksStopReflection);
    fill(EModuleSlot::CoreRuntime, &ModuleHooksStartCoreRuntime, &ModuleHooksStopCoreRuntime);
    fill(EModuleSlot::NdfTransactions, &ModuleHooksStartNdfTransactions,
         &ModuleHooksStopNdfTransactions);
    // Property traits and atom pools are set up with the reflection core; the slot keeps the
    // module's started mark.
    fill(EModuleSlot::ReflectionProperties, nullptr, nullptr);
    fill(EModuleSlot::NdfTransactionConfig, &ModuleHooksStartNdfTransactionConfig, nullptr);
    fill(EModuleSlot::ToleratedClassNames, &RegisterIgnoredNdfClassNames, nullptr);
    return filled;
  }();
  return table;
}

std::array<bool, kModuleSlotCount> ModuleHooksStarted{};

std::size_t ModuleHooksIndex(EModuleSlot slot) {
  return static_cast<std::size_t>(slot) - 1;
}

} // namespace

TModuleHooks GetModuleHooks(EModuleSlot slot) {
  return ModuleHooksTable()[ModuleHooksIndex(slot)];
}

TModuleHooks SetModuleHooks(EModuleSlot slot, const TModuleHooks &hooks) {
  TModuleHooks &entry = ModuleHooksTable()[ModuleHooksIndex(slot)];
  const TModuleHooks previous = entry;
  entry = hooks;
  return previous;
}

bool IsModuleStarted(EModuleSlot slot) {
  return ModuleHooksStarted[ModuleHooksIndex(slot)];
}

namespace {

void ModuleHooksStartSlot(std::int32_t slot) {
  const TModuleHooks &hooks = ModuleHooksTable()[slot - 1];
  if (!hooks.Filled) {
    return;
  }
  ModuleHooksStarted[slot - 1] = true;
  if (hooks.Start != nullptr) {
    hooks.Start();
  }
}

} // namespace

void StartEngineModules() {
  for (std::int32_t slot = 1; slot < kModuleSlotCount; ++slot) {
    ModuleHooksStartSlot(slot);
  }
  // Every module has made its classes known by now: the manifest gives each its meta-class
  // before the tolerated names are added.
  InstantiateClassManifest();
  ModuleHooksStartSlot(kModuleSlotCount);
}

void ShutdownEngineModules() {
  for (std::int32_t slot = kModuleHooksLastStoppedSlot; slot >= 1; --slot) {
    const TModuleHooks &hooks = ModuleHooksTable()[slot - 1];
    if (!hooks.Filled || !ModuleHooksStarted[slot - 1]) {
      continue;
    }
    if (hooks.Shutdown != nullptr) {
      hooks.Shutdown();
    }
    ModuleHooksStarted[slot - 1] = false;
  }
  // The two last modules keep nothing to stop; their marks go with the others.
  for (std::int32_t slot = kModuleHooksLastStoppedSlot + 1; slot <= kModuleSlotCount; ++slot) {
    ModuleHooksStarted[slot - 1] = false;
  }
}

} // namespace Qelvane
