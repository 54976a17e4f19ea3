// What each thread knows about the deferred call it is evaluating: the write port whose work the
// call belongs to (so that the call can push more work into it) and the innermost evaluation
// context, which carries the stamp counter and the per-call random generator that make parallel
// work deterministic. The record is a per-thread object, created on first use and destroyed with
// the thread's other per-thread objects.
#pragma once

#include "core/commandbuffers/DeferredCall.h"
#include "core/runtime/ThreadLocalStorageManager.h"

#include <cstdint>

namespace Qelvane {

class TRandomGenerator;
class TTheadLocalSoftwareCommandBufferSystemData;

// Lives on the evaluating thread's stack for the duration of one call's EvalNow (or around pushes
// made from outside any evaluation: a root context, with no call); contexts nest strictly.
struct TDeferredCallEvaluationContext {
  TTheadLocalSoftwareCommandBufferSystemData *Record = nullptr;
  TDeferredCallEvaluationContext *Previous = nullptr;
  // The call being evaluated; null for a root context.
  TAbstractDeferredCall *Call = nullptr;
  // Calls stamped under this context so far.
  std::uint32_t PushCounter = 0;
  // Created on first request, deleted when the context ends.
  TRandomGenerator *Generator = nullptr;
};

class TTheadLocalSoftwareCommandBufferSystemData final : public TThreadLocalObject {
public:
  // The name of the record's per-thread slot.
  static constexpr const char *SlotName = "TTheadLocalSoftwareCommandBufferSystemData";

  TTheadLocalSoftwareCommandBufferSystemData() = default;
  // Releases the current write port.
  ~TTheadLocalSoftwareCommandBufferSystemData() override;

  // The write port of the call being evaluated on this thread; null outside any evaluation.
  refptr<TSoftwareCommandBufferWritePort> CurrentWritePort;
  // The innermost evaluation context; null when none.
  TDeferredCallEvaluationContext *CurrentContext = nullptr;
};

// Registers the record's per-thread slot once per process (later calls find it); returns it.
std::uint32_t RegisterSoftwareCommandBufferSlot();

// The calling thread's record, created on first use. Throws when the thread is not registered
// with the thread-local storage.
TTheadLocalSoftwareCommandBufferSystemData *GetThreadCommandBufferData();

// Deletes the calling thread's record, if any, and clears its slot.
void DestroyThreadCommandBufferData();

// The calling thread's current write port; null outside evaluation.
TSoftwareCommandBufferWritePort *GetCurrentWritePort();

// The priority level of the current write port's completion port, or the default without one.
int GetCurrentPortPriority(int defaultLevel);

// The random generator of the innermost evaluation context, created on first use and seeded from
// the running call's stamp and the context's push counter, so the numbers a call draws depend
// neither on the thread that runs it nor on timing. Throws when no context is installed.
TRandomGenerator &GetCallRandomGenerator();

// The seed a context's generator gets: djb2 over the bytes of the call's stamp (0 without a call)
// plus the push counter, carried into the upper 32 bits.
std::uint64_t ComputeCallRandomSeed(const TAbstractDeferredCall *call, std::uint32_t pushCounter);

// Installs a context for the scope and restores the previous one at its end (deleting the
// context's generator). The evaluators install one per evaluated call; code that pushes calls into
// an ordered completion port from outside any evaluation installs a root one (no call).
class TScopedEvaluationContext {
public:
  explicit TScopedEvaluationContext(TAbstractDeferredCall *call = nullptr);
  TScopedEvaluationContext(TTheadLocalSoftwareCommandBufferSystemData *record,
                           TAbstractDeferredCall *call);
  ~TScopedEvaluationContext();
  TScopedEvaluationContext(const TScopedEvaluationContext &) = delete;
  TScopedEvaluationContext &operator=(const TScopedEvaluationContext &) = delete;

  TDeferredCallEvaluationContext &Get() { return Context; }

private:
  TDeferredCallEvaluationContext Context;
};

} // namespace Qelvane
