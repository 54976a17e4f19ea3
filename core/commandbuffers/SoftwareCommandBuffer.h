// A software command buffer: deferred calls recorded in advance and submitted as one unit, either
// in parallel (its calls may run at the same time on any threads) or as one sequential chain (they
// run in list order on one thread). Buffers are counted (refptr<TSoftwareCommandBuffer>); the last
// release deletes the calls still in it. A buffer may itself be recorded into another buffer.
#pragma once

#include "core/commandbuffers/DeferredCall.h"
#include "core/memory/PoolAllocation.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TSoftwareCommandBuffer {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSoftwareCommandBuffer)

  // Calls kept inside the object before the list takes a heap block.
  static constexpr std::uint32_t InPlaceCalls = 16;

  // An empty, recording buffer; no reference is held yet.
  explicit TSoftwareCommandBuffer(bool parallel);
  // Deletes the calls still held, from the last to the first.
  ~TSoftwareCommandBuffer();
  TSoftwareCommandBuffer(const TSoftwareCommandBuffer &) = delete;
  TSoftwareCommandBuffer &operator=(const TSoftwareCommandBuffer &) = delete;

  // Appends the call, taking it over; a null holder appends nothing.
  void PushCall(TDeferredCallHolder call);
  // Appends the other buffer, wrapped in a call that submits it when run.
  void PushCommandBuffer(refptr<TSoftwareCommandBuffer> buffer);

  // Reference counting; the last release deletes the buffer.
  void AddReference() { RefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release();
  std::int32_t GetReferenceCount() const { return RefCount.load(std::memory_order_acquire); }

  // True when the calls may run at the same time.
  bool IsParallel() const { return Parallel != 0; }
  // True until the buffer is wrapped or submitted.
  bool IsRecording() const { return Recording; }
  void StopRecording() { Recording = false; }

  // Number of call slots (taken slots included until ClearCalls).
  std::uint32_t GetCallCount() const { return Calls.size(); }
  // The call in a slot, null once taken.
  TAbstractDeferredCall *GetCall(std::uint32_t index) const { return Calls[index]; }
  // Takes the call out of a slot (the slot becomes null).
  TAbstractDeferredCall *TakeCall(std::uint32_t index);
  // Empties the list (the caller has taken every call).
  void ClearCalls();

private:
  std::atomic<std::int32_t> RefCount{0};
  TVectorWithInSituStorage<TAbstractDeferredCall *, InPlaceCalls> Calls;
  std::int32_t Parallel;
  bool Recording = true;
};

} // namespace Qelvane
