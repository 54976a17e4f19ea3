// The per-tick visibility scan: every unit that carries a scanner module looks for the units it
// can see, in parallel on the workers of the multi-threaded command-buffer evaluator. The launch
// gathers its inputs on the simulation thread, lets every scanner prepare there, hands batches of
// five units to the workers through a completion port, waits for them all, and lets every scanner
// complete on the simulation thread, so no scan work outlives the launch. A batch writes only
// through its own units' scanners and its thread's context, and the launch's seed is one number
// drawn from the world's generator, so the results do not depend on the number of workers or on
// which worker ran which batch.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/world/KordaneScannerThreadLocalBatchContext.h"
#include "ia/world/WorldController.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Qelvane::IA {

class TTeam;

namespace Scanner {

// Team numbers that have a side list.
constexpr std::uint32_t kSideCount = 32;
using TSideUnitLists = std::array<evector<TModularUnitId>, kSideCount>;

struct TScannerProcessAndLaunchScanReverse;

// What the scan needs of a unit's scanner module.
class IScannerModule {
public:
  virtual ~IScannerModule() = default;
  // On the simulation thread, before any batch: the active visibility and position modules by
  // unit slot.
  virtual void PrepareScan(float currentTime, const TModuleTableView &visibility,
                           const TModuleTableView &positions) = 0;
  // On a worker: the unit's scan. Reads the job and the committed state of other units; writes
  // only its own module and the context.
  virtual void ScanReverse(const TScannerProcessAndLaunchScanReverse &job,
                           TKordaneScannerThreadLocalBatchContext &context) = 0;
  // On the simulation thread, after every batch.
  virtual void CompleteScan(float currentTime) = 0;
};

// The inputs every batch shares; lives on the launching thread's stack during the launch.
struct TScannerProcessAndLaunchScanReverse {
  // Active modules of the scanner and visibility controllers, by unit slot.
  TModuleTableView ScannerModules;
  TModuleTableView VisibilityModules;
  // Active modules of the position controller, by unit slot.
  TModuleTableView PositionModules;
  // The units to scan, in the scanner controller's active order.
  const TModularUnitId *UnitIds = nullptr;
  std::uint32_t UnitCount = 0;
  TProcessModuleParameters Parameters;
  // The scanning units of each side, in the world's side order.
  const TSideUnitLists *SideUnitLists = nullptr;
  // The launch's number from the world's generator: scanners that roll derive their draws from
  // it and their unit, never from a thread's generator.
  std::int32_t Seed = 0;
};

// Where the launch takes its tables from (the world's controllers by default).
class IScanTableSource {
public:
  virtual ~IScanTableSource() = default;
  virtual TModuleTableView GetScannerModules() const = 0;
  // The scanner controller's active units.
  virtual evector<TModularUnitId> GetScannerUnits() const = 0;
  virtual TModuleTableView GetVisibilityModules() const = 0;
  virtual TModuleTableView GetPositionModules() const = 0;
};

// The scanner module of a slot in a table; null when absent or not a scanner.
IScannerModule *ScannerAt(const TModuleTableView &table, TModularUnitId unit);

class TScannerManager : public Meta::TSingleton<TScannerManager, 0> {
public:
  // Units per batch handed to a worker.
  static constexpr std::uint32_t kBatchSize = 5;
  // The completion port's long-wait warning, in milliseconds.
  static constexpr std::uint32_t kPortWarningMs = 30000;
  // Evaluator priority level of the batches.
  static constexpr int kBatchPriority = 5;
  static constexpr const char *kLoopLabel = "TScannerControllerThread::VirtualLaunchScan";

  // One context for the launching thread and one per worker of the multi-threaded evaluator
  // (bound to a worker the first time it runs a batch).
  TScannerManager();
  ~TScannerManager();
  TScannerManager(const TScannerManager &) = delete;
  TScannerManager &operator=(const TScannerManager &) = delete;

  std::uint32_t GetContextCount() const { return ContextCount; }
  // The context bound to the thread; null when none is.
  TKordaneScannerThreadLocalBatchContext *FindContext(std::uint32_t threadId) const;

  // The step of the tick: the world's side lists, then the launch over the world's controllers.
  void LaunchScan();
  // The launch over the given tables and side lists (see the header comment).
  void VirtualLaunchScan(const IScanTableSource &tables, const TSideUnitLists &sides);
  // Appends to each side's list the units of the side that have both a scanner and a visibility
  // module, sides in the given order; sides numbered outside 0 to 31 have no list.
  static void CollectSideUnits(const evector<TTeam *> &sides, const IScanTableSource &tables,
                               TSideUnitLists &lists);
  // A run of units handed to one worker.
  struct TBatch {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    bool operator==(const TBatch &) const = default;
  };
  // [0, count) cut into batches of the size in increasing order, the last one shorter; size 0
  // means one batch of everything.
  static evector<TBatch> CutIntoBatches(std::uint32_t count, std::uint32_t batchSize);
  // Cuts [0, count) into batches (0: one batch) and runs them on the evaluator's workers (or at
  // once where there is no multi-threaded evaluator); returns when all are done. Nothing for 0.
  void RunParallelLoop(const char *label, const TScannerProcessAndLaunchScanReverse &job,
                       std::uint32_t batchSize, std::uint32_t count);
  // One batch on the calling thread, with its context.
  void ProcessBatch(const TScannerProcessAndLaunchScanReverse *job, std::uint32_t first,
                    std::uint32_t count);
  // The scan of the unit at that position of the job's units; skipped when its scanner is gone.
  static void ScanUnit(const TScannerProcessAndLaunchScanReverse &job, std::uint32_t index,
                       TKordaneScannerThreadLocalBatchContext &context);

  // Ports created by RunParallelLoop so far (a launch without units creates none).
  std::uint32_t GetPortCount() const { return PortCount; }

private:
  // The context of the calling thread: its bound one, else a free one bound now; a thread that
  // finds none free gets a stray one of its own, kept until the manager goes, so a batch never
  // runs without a context.
  TKordaneScannerThreadLocalBatchContext &ContextOfThisThread();

  std::uint32_t ContextCount = 0;
  // Entry 0 is the launching thread's.
  std::unique_ptr<TKordaneScannerThreadLocalBatchContext[]> Contexts;
  // Contexts of threads beyond the workers (a port's closing thread may run queued batches).
  std::mutex StrayLock;
  evector<std::unique_ptr<TKordaneScannerThreadLocalBatchContext>> Strays;
  std::uint32_t PortCount = 0;
};

} // namespace Scanner
} // namespace Qelvane::IA
