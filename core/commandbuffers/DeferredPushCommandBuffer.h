// The deferred call that submits a recorded command buffer when it runs: it is how a buffer is
// nested inside another buffer and how a buffer waits in a write port's hold list. Run inside a
// call X, a sequential buffer becomes X's continuation chain (same thread, before X's former
// continuation); a parallel one is pushed into X's write port, and when X has a continuation that
// continuation waits, through a nested self-deleting port, until the whole buffer has finished.
#pragma once

#include "core/commandbuffers/DeferredCall.h"
#include "core/memory/PoolAllocation.h"

namespace Qelvane {

class TDeferredPushCommandBuffer final : public TAbstractDeferredCall {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TDeferredPushCommandBuffer)

  // Name of the nested port that holds a parallel buffer's continuation back.
  static constexpr const char *NestedPortName =
      "Completion port for TDeferredPushCommandBuffer parallel";
  // Priority level at which that continuation is queued.
  static constexpr int ContinuationLevel = 4;

  // Takes the buffer over and ends its recording.
  explicit TDeferredPushCommandBuffer(refptr<TSoftwareCommandBuffer> buffer);
  // Releases the buffer.
  ~TDeferredPushCommandBuffer() override;

  void EvalNow(TSoftwareCommandBufferEvaluator *evaluator) override;

  TSoftwareCommandBuffer *GetBuffer() const { return Buffer.Get(); }

private:
  refptr<TSoftwareCommandBuffer> Buffer;
};

} // namespace Qelvane
