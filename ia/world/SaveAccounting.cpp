#include "ia/world/SaveAccounting.h"

#include "core/memory/PoolAllocation.h"
#include "core/runtime/CriticalSection.h"
#include "network/OperationCallback.h"

namespace Qelvane::IA {
namespace {

struct TSaveCounts {
  TCriticalSection Lock;
  std::int32_t InFlight = 0;
  std::int32_t Completed = 0;
};

TSaveCounts &GetSaveCounts() {
  static TSaveCounts counts;
  return counts;
}

class TSaveHelperCallback final : public TOperationCallback {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSaveHelperCallback)

  ~TSaveHelperCallback() override { TSaveAccounting::CompleteSave(); }
  // The result does not matter: the save has ended.
  void Execute(std::int32_t) override { delete this; }
};

} // namespace

void TSaveAccounting::BeginSave() {
  TSaveCounts &counts = GetSaveCounts();
  TScopedLock lock(&counts.Lock);
  ++counts.InFlight;
}

std::int32_t TSaveAccounting::BeginOrderedSave() {
  TSaveCounts &counts = GetSaveCounts();
  TScopedLock lock(&counts.Lock);
  const std::int32_t ordinal = counts.Completed + counts.InFlight + 1;
  ++counts.InFlight;
  return ordinal;
}

void TSaveAccounting::CompleteSave() {
  TSaveCounts &counts = GetSaveCounts();
  TScopedLock lock(&counts.Lock);
  --counts.InFlight;
  ++counts.Completed;
}

std::int32_t TSaveAccounting::GetInFlight() {
  TSaveCounts &counts = GetSaveCounts();
  TScopedLock lock(&counts.Lock);
  return counts.InFlight;
}

std::int32_t TSaveAccounting::GetCompleted() {
  TSaveCounts &counts = GetSaveCounts();
  TScopedLock lock(&counts.Lock);
  return counts.Completed;
}

TOperationCallback *NewSaveHelperCallback() { return new TSaveHelperCallback(); }

} // namespace Qelvane::IA
