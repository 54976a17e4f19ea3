#include "ia/world/ScannerManager.h"

#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/platform/Thread.h"
#include "ia/Team.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/World.h"
#include "ia/world/WorldUpdater.h"

#include <typeinfo>

namespace Qelvane::IA::Scanner {
namespace {

// The launch seed is the world's draw scaled to 31 bits.
constexpr float kSeedScale = 2147483648.0f;

bool ScanTableHas(const TModuleTableView &table, TModularUnitId unit) {
  const std::uint32_t slot = unit.GetSlot();
  return slot < table.Count && table.Data[slot] != nullptr;
}

TModuleTableView ScanControllerTable(TControllerNameToken (TControllerNamesManager::*getter)()
                                         const) {
  const TWorldController *controller = WorldUpdater::NamedController(getter);
  return controller != nullptr ? controller->GetModuleList(true) : TModuleTableView{};
}

// The world's scanner, visibility and position controllers.
class TControllerScanTables final : public IScanTableSource {
public:
  TModuleTableView GetScannerModules() const override {
    return ScanControllerTable(&TControllerNamesManager::GetScannerControllerName);
  }
  evector<TModularUnitId> GetScannerUnits() const override {
    const TWorldController *controller =
        WorldUpdater::NamedController(&TControllerNamesManager::GetScannerControllerName);
    return controller != nullptr ? controller->GetActiveUnits().GetIds()
                                 : evector<TModularUnitId>();
  }
  TModuleTableView GetVisibilityModules() const override {
    return ScanControllerTable(&TControllerNamesManager::GetVisibilityControllerName);
  }
  TModuleTableView GetPositionModules() const override {
    return ScanControllerTable(&TControllerNamesManager::GetPositionControllerName);
  }
};

// The debug name of every batch call, computed once per process.
const char *ScanBatchName() {
  static const char *const name = typeid(TScannerProcessAndLaunchScanReverse).name();
  return name;
}

} // namespace

IScannerModule *ScannerAt(const TModuleTableView &table, TModularUnitId unit) {
  return ScanTableHas(table, unit) ? dynamic_cast<IScannerModule *>(table.Data[unit.GetSlot()])
                                   : nullptr;
}

TScannerManager::TScannerManager() : Meta::TSingleton<TScannerManager, 0>(this) {
  const TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
  ContextCount = 1 + (evaluator != nullptr ? evaluator->GetThreadCount() : 0u);
  Contexts = std::make_unique<TKordaneScannerThreadLocalBatchContext[]>(ContextCount);
  for (std::uint32_t i = 0; i < ContextCount; ++i) {
    Contexts[i].Index = i;
  }
}

TScannerManager::~TScannerManager() = default;

TKordaneScannerThreadLocalBatchContext *TScannerManager::FindContext(std::uint32_t threadId) const {
  for (std::uint32_t i = 0; i < ContextCount; ++i) {
    if (Contexts[i].GetThreadId() == threadId) {
      return &Contexts[i];
    }
  }
  return nullptr;
}

TKordaneScannerThreadLocalBatchContext &TScannerManager::ContextOfThisThread() {
  const std::uint32_t me = Platform::CurrentThreadId();
  if (TKordaneScannerThreadLocalBatchContext *bound = FindContext(me)) {
    return *bound;
  }
  for (std::uint32_t i = 1; i < ContextCount; ++i) {
    std::uint32_t free = 0;
    if (Contexts[i].ThreadId.compare_exchange_strong(free, me, std::memory_order_acq_rel)) {
      return Contexts[i];
    }
  }
  const std::lock_guard<std::mutex> hold(StrayLock);
  for (const auto &stray : Strays) {
    if (stray->GetThreadId() == me) {
      return *stray;
    }
  }
  auto stray = std::make_unique<TKordaneScannerThreadLocalBatchContext>();
  stray->ThreadId.store(me, std::memory_order_release);
  stray->Index = TKordaneScannerThreadLocalBatchContext::kStrayIndex;
  Strays.push_back(std::move(stray));
  return *Strays.back();
}

void TScannerManager::CollectSideUnits(const evector<TTeam *> &sides,
                                       const IScanTableSource &tables, TSideUnitLists &lists) {
  const TModuleTableView scanners = tables.GetScannerModules();
  const TModuleTableView visibility = tables.GetVisibilityModules();
  for (const TTeam *side : sides) {
    const std::int32_t number = side != nullptr ? side->GetTeamNumber() : -1;
    if (number < 0 || number >= std::int32_t(kSideCount)) {
      continue;
    }
    evector<TModularUnitId> &list = lists[std::size_t(number)];
    const TBaseUniteList &units = side->GetUnitList();
    list.ReserveAtLeast(list.size() + units.GetCount());
    for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
      const TModularUnitId id = units[i]->GetId();
      if (ScannerAt(scanners, id) != nullptr && ScanTableHas(visibility, id)) {
        list.push_back(id);
      }
    }
  }
}

void TScannerManager::LaunchScan() {
  TSideUnitLists sides;
  TControllerScanTables tables;
  if (const TWorld *world = TWorld::GetInstance()) {
    evector<TTeam *> order = world->GetTeamList();
    TTeam *neutral = world->GetCampNeutre();
    if (neutral != nullptr && std::find(order.begin(), order.end(), neutral) == order.end()) {
      order.push_back(neutral);
    }
    CollectSideUnits(order, tables, sides);
  }
  VirtualLaunchScan(tables, sides);
}

void TScannerManager::VirtualLaunchScan(const IScanTableSource &tables,
                                        const TSideUnitLists &sides) {
  TWorld *world = TWorld::GetInstance();
  TProcessModuleParameters parameters;
  parameters.DeltaTime = TWorld::kTickSeconds;
  parameters.CurrentTime = world != nullptr ? world->Current_Time() : 0.0f;

  const evector<TModularUnitId> units = tables.GetScannerUnits();
  TModuleTableView scanners = tables.GetScannerModules();
  const TModuleTableView positions = tables.GetPositionModules();
  {
    const TModuleTableView visibility = tables.GetVisibilityModules();
    for (TModularUnitId id : units) {
      if (IScannerModule *scanner = ScannerAt(scanners, id)) {
        scanner->PrepareScan(parameters.CurrentTime, visibility, positions);
      }
    }
  }
  // Preparation may have changed the tables.
  scanners = tables.GetScannerModules();
  TScannerProcessAndLaunchScanReverse job;
  job.ScannerModules = scanners;
  job.VisibilityModules = tables.GetVisibilityModules();
  job.PositionModules = positions;
  job.UnitIds = units.data();
  job.UnitCount = units.size();
  job.Parameters = parameters;
  job.SideUnitLists = &sides;
  // One draw per launch, with or without units, so that the world's sequence does not depend on
  // how many units scan.
  const float draw = world != nullptr ? world->RandomUnitFloat() : 0.0f;
  job.Seed = static_cast<std::int32_t>(draw * kSeedScale);

  // The launching thread's context is its own for this launch (batches may run on it).
  Contexts[0].ThreadId.store(Platform::CurrentThreadId(), std::memory_order_release);
  RunParallelLoop(kLoopLabel, job, kBatchSize, job.UnitCount);

  for (TModularUnitId id : units) {
    if (IScannerModule *scanner = ScannerAt(tables.GetScannerModules(), id)) {
      scanner->CompleteScan(parameters.CurrentTime);
    }
  }
}

evector<TScannerManager::TBatch> TScannerManager::CutIntoBatches(std::uint32_t count,
                                                                 std::uint32_t batchSize) {
  evector<TBatch> batches;
  const std::uint32_t size = batchSize == 0 ? count : batchSize;
  for (std::uint32_t first = 0; first < count; first += size) {
    batches.push_back({first, std::min(size, count - first)});
  }
  return batches;
}

void TScannerManager::RunParallelLoop(const char *label,
                                      const TScannerProcessAndLaunchScanReverse &job,
                                      std::uint32_t batchSize, std::uint32_t count) {
  if (count == 0) {
    return;
  }
  const evector<TBatch> batches = CutIntoBatches(count, batchSize);
  TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
  if (evaluator == nullptr) {
    // No command-buffer system (tools, tests): the batches run here, in order.
    for (const TBatch &batch : batches) {
      ProcessBatch(&job, batch.First, batch.Count);
    }
    return;
  }
  // The ordered port stamps each pushed call under the launch's own frame.
  TScopedEvaluationContext frame;
  TSoftwareCommandBufferCompletionPort port(evaluator, Platform::CurrentThreadId(), label,
                                            kPortWarningMs, false, true, nullptr);
  ++PortCount;
  refptr<TSoftwareCommandBufferWritePort> writePort;
  port.Open(writePort, TSoftwareCommandBufferWritePort::ModeDispatch, kBatchPriority);
  for (const TBatch &batch : batches) {
    writePort->PushCall(CreateDeferredMemberCall(ScanBatchName(), this,
                                                 &TScannerManager::ProcessBatch, &job, batch.First,
                                                 batch.Count));
  }
  port.Close(writePort);
}

void TScannerManager::ProcessBatch(const TScannerProcessAndLaunchScanReverse *job,
                                   std::uint32_t first, std::uint32_t count) {
  TKordaneScannerThreadLocalBatchContext &context = ContextOfThisThread();
  context.BeginBatch();
  for (std::uint32_t i = 0; i < count; ++i) {
    ScanUnit(*job, first + i, context);
  }
  context.EndBatch();
}

void TScannerManager::ScanUnit(const TScannerProcessAndLaunchScanReverse &job, std::uint32_t index,
                               TKordaneScannerThreadLocalBatchContext &context) {
  if (IScannerModule *scanner = ScannerAt(job.ScannerModules, job.UnitIds[index])) {
    scanner->ScanReverse(job, context);
  }
}

} // namespace Qelvane::IA::Scanner
