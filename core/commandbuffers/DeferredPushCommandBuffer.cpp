#include "core/commandbuffers/DeferredPushCommandBuffer.h"

#include "core/commandbuffers/SequenceStamp.h"
#include "core/commandbuffers/SoftwareCommandBuffer.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/platform/Thread.h"

#include <utility>

namespace Qelvane {

TDeferredPushCommandBuffer::TDeferredPushCommandBuffer(refptr<TSoftwareCommandBuffer> buffer)
    : TAbstractDeferredCall("TDeferredPushCommandBuffer"), Buffer(std::move(buffer)) {
  if (Buffer) {
    Buffer->StopRecording();
  }
}

TDeferredPushCommandBuffer::~TDeferredPushCommandBuffer() {
  Buffer = nullptr;
}

void TDeferredPushCommandBuffer::EvalNow(TSoftwareCommandBufferEvaluator *evaluator) {
  TSoftwareCommandBuffer *buffer = Buffer.Get();
  if (buffer == nullptr || buffer->GetCallCount() == 0) {
    return;
  }
  TTheadLocalSoftwareCommandBufferSystemData *record = GetThreadCommandBufferData();
  TSoftwareCommandBufferWritePort *writePort = record->CurrentWritePort.Get();
  TSoftwareCommandBufferCompletionPort *port =
      writePort != nullptr ? writePort->GetCompletionPort() : nullptr;
  const bool ordered = port != nullptr && port->IsOrdered();
  const bool underContext = record->CurrentContext != nullptr;
  const std::uint32_t count = buffer->GetCallCount();

  if (!buffer->IsParallel() || count == 1) {
    // The calls become this call's continuation chain, ahead of its former continuation; a
    // continuation a call already had still runs right after that call.
    for (std::uint32_t i = 0; i < count; ++i) {
      TAbstractDeferredCall *call = buffer->GetCall(i);
      if (i == 0 ? ordered : (underContext && !buffer->IsParallel())) {
        StampDeferredCall(*call);
      }
    }
    TAbstractDeferredCall *first = buffer->TakeCall(0);
    TAbstractDeferredCall *last = first;
    for (std::uint32_t i = 1; i < count; ++i) {
      TAbstractDeferredCall *next = buffer->TakeCall(i);
      AppendContinuation(last, next);
      last = next;
    }
    buffer->ClearCalls();
    AppendContinuation(last, OnAfterEval);
    OnAfterEval = first;
    return;
  }

  refptr<TSoftwareCommandBuffer> taken = std::move(Buffer);
  TSoftwareCommandBufferEvaluator *runner =
      evaluator != nullptr ? evaluator : (port != nullptr ? port->GetEvaluator() : nullptr);
  if (runner == nullptr) {
    // Run outside any evaluator and port (a drained call queue): nothing could take the calls
    // later, so they run here, in order.
    for (std::uint32_t i = 0; i < count; ++i) {
      TDeferredCallHolder call(taken->TakeCall(i));
      call->EvalNow(nullptr);
    }
    taken->ClearCalls();
    return;
  }
  if (OnAfterEval == nullptr) {
    if (writePort != nullptr) {
      writePort->PushCommandBuffer(std::move(taken), TSoftwareCommandBufferWritePort::PortLevel);
    } else {
      runner->EnqueueCommandBuffer(*taken, 0);
    }
    return;
  }

  // The continuation must wait for the whole buffer: a nested port holds it as its completion
  // call and submits it once every call of the buffer, and all they pushed into that port, is
  // done.
  TDeferredCallHolder continuation(OnAfterEval);
  OnAfterEval = nullptr;
  continuation->WritePort = writePort;
  refptr<TSoftwareCommandBufferWritePort> nested;
  CreateAutoSuicidePort(
      nested, runner, port != nullptr ? port->GetOwnerThread() : Platform::CurrentThreadId(),
      NestedPortName, std::move(continuation), 0, ordered,
      TSoftwareCommandBufferEvaluator::PortWarningPeriodMs, ContinuationLevel, port);
  nested->PushCommandBuffer(std::move(taken), TSoftwareCommandBufferWritePort::PortLevel);
  nested = nullptr;
}

} // namespace Qelvane
