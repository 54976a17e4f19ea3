// What one thread of the visibility scan keeps between batches: its binding to the thread, its
// place among the scanner manager's contexts, and the reverse scan's scratch (terrain runs,
// candidate observers, company members). The manager owns every context, one per thread that
// runs batches, so scratch memory is reused pass after pass and never shared between threads.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/phases/TerrainZoneQueryEngine.h"
#include "ia/placement/ScannerThreadLocalBatchContext.h"
#include "ia/world/SightTests.h"

#include <atomic>
#include <cstdint>

namespace Qelvane::IA {

class TKordaneScannerReverse;

// One observer that may see the unit being scanned.
struct TScanCandidate {
  TModularUnitId Observer;
  TSightRecord Sight;
  Vector3 Position{};
  float SpotDistanceLimit = 0.0f;
  TKordaneScannerReverse *Scanner = nullptr;
  // Order key: 0 the side's last identifier, 1 an observer that identified the unit this pass,
  // otherwise the squared planar distance truncated.
  std::int64_t Key = 0;
};

namespace Scanner {

class TKordaneScannerThreadLocalBatchContext final : public TScannerThreadLocalBatchContext {
public:
  // The thread the context belongs to (0: not bound yet).
  std::uint32_t GetThreadId() const { return ThreadId.load(std::memory_order_acquire); }
  // The index of a context made for a thread beyond the manager's workers.
  static constexpr std::uint32_t kStrayIndex = 0xFFFFFFFFu;
  // The context's place among the manager's (0: the launching thread's), or kStrayIndex.
  std::uint32_t GetIndex() const { return Index; }
  // Around each batch; nothing here.
  void BeginBatch() {}
  void EndBatch() {}

  // The terrain test's scratch runs.
  TZoneRunList Scratch;
  // The candidates of the side being processed; grows, emptied between sides, never freed.
  evector<TScanCandidate> Candidates;
  // The scanned unit's company members; same life as the candidates.
  evector<TModularUnitId> Company;

private:
  friend class TScannerManager;
  std::atomic<std::uint32_t> ThreadId{0};
  std::uint32_t Index = 0;
};

} // namespace Scanner
} // namespace Qelvane::IA
