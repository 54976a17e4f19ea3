#include "core/commandbuffers/SoftwareCommandBufferWritePort.h"

#include "core/commandbuffers/DeferredPushCommandBuffer.h"
#include "core/commandbuffers/SequenceStamp.h"
#include "core/commandbuffers/SoftwareCommandBuffer.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"
#include "core/runtime/Exception.h"

#include <utility>

namespace Qelvane {

namespace {

TSoftwareCommandBufferCompletionPort *LivePort(const TSoftwareCommandBufferWritePort &writePort) {
  TSoftwareCommandBufferCompletionPort *port = writePort.GetCompletionPort();
  if (port == nullptr) {
    throw EException("Push into a write port whose completion port has already completed");
  }
  return port;
}

} // namespace

void AddStrongReference(TSoftwareCommandBufferWritePort *port) {
  port->AddReference();
}

void ReleaseStrongReference(TSoftwareCommandBufferWritePort *port) {
  port->Release();
}

void TSoftwareCommandBufferWritePort::Reset(TSoftwareCommandBufferCompletionPort *port,
                                            std::int32_t mode) {
  RefCount.store(0, std::memory_order_release);
  Port.store(port, std::memory_order_release);
  Mode.store(mode, std::memory_order_release);
  HoldList.DeleteAll();
  AfterList.DeleteAll();
}

void TSoftwareCommandBufferWritePort::PushCall(TDeferredCallHolder call, int level) {
  if (!call) {
    return;
  }
  TSoftwareCommandBufferCompletionPort *port = LivePort(*this);
  if (port->IsOrdered()) {
    StampDeferredCall(*call);
  }
  if (GetMode() == ModeHold) {
    HoldList.Push(call);
    return;
  }
  if (level == PortLevel) {
    level = port->GetPriorityLevel();
  }
  if (call->WritePort.Get() != this) {
    call->WritePort = this;
  }
  TSoftwareCommandBufferEvaluator *evaluator = port->GetEvaluator();
  if (evaluator->IsImmediate()) {
    evaluator->ExecuteNow(std::move(call), level);
  } else {
    evaluator->Enqueue(std::move(call), level);
  }
}

void TSoftwareCommandBufferWritePort::PushForOwner(TDeferredCallHolder call,
                                                   std::int32_t wakeThreshold) {
  if (!call) {
    return;
  }
  TSoftwareCommandBufferCompletionPort *port = LivePort(*this);
  if (port->IsOwnerThread()) {
    port->GetEvaluator()->ExecuteNow(std::move(call), port->GetPriorityLevel());
  } else {
    port->PushForOwnerThread(std::move(call), wakeThreshold);
  }
}

void TSoftwareCommandBufferWritePort::Submit(bool toOwner, TDeferredCallHolder call, int level) {
  if (toOwner) {
    PushForOwner(std::move(call), 1);
  } else {
    PushCall(std::move(call), level);
  }
}

void TSoftwareCommandBufferWritePort::PushAtClose(TDeferredCallHolder call) {
  if (call) {
    LivePort(*this)->PushCloseCall(std::move(call));
  }
}

void TSoftwareCommandBufferWritePort::PushAfterIdle(TDeferredCallHolder call) {
  if (!call) {
    return;
  }
  // Stamped now, where the pusher's context is, not on whichever thread releases last.
  if (LivePort(*this)->IsOrdered()) {
    StampDeferredCall(*call);
  }
  AfterList.Push(call);
}

void TSoftwareCommandBufferWritePort::PushCommandBuffer(refptr<TSoftwareCommandBuffer> buffer,
                                                        int level) {
  if (!buffer) {
    return;
  }
  buffer->StopRecording();
  const std::uint32_t count = buffer->GetCallCount();
  if (count == 0) {
    return;
  }
  TSoftwareCommandBufferCompletionPort *port = LivePort(*this);
  if (port->IsOrdered()) {
    for (std::uint32_t i = 0; i < count; ++i) {
      StampDeferredCall(*buffer->GetCall(i));
    }
  }
  if (GetMode() == ModeHold) {
    TDeferredCallHolder wrapped(new TDeferredPushCommandBuffer(std::move(buffer)));
    if (port->IsOrdered()) {
      StampDeferredCall(*wrapped);
    }
    HoldList.Push(wrapped);
    return;
  }
  TSoftwareCommandBufferEvaluator *evaluator = port->GetEvaluator();
  if (evaluator->IsImmediate()) {
    // Each call runs on its own here, so each needs the write port to push further work.
    for (std::uint32_t i = 0; i < count; ++i) {
      buffer->GetCall(i)->WritePort = this;
    }
    evaluator->ExecuteAll(*buffer);
    return;
  }
  if (level == PortLevel) {
    level = port->GetPriorityLevel();
  }
  // A sequential buffer runs as one chain under its first call's reference.
  const std::uint32_t holders = buffer->IsParallel() ? count : 1;
  for (std::uint32_t i = 0; i < holders; ++i) {
    buffer->GetCall(i)->WritePort = this;
  }
  evaluator->EnqueueCommandBuffer(*buffer, level);
}

void TSoftwareCommandBufferWritePort::PushCommandBufferForOwner(
    refptr<TSoftwareCommandBuffer> buffer, std::int32_t wakeNumerator) {
  if (!buffer) {
    return;
  }
  buffer->StopRecording();
  const std::uint32_t count = buffer->GetCallCount();
  if (count == 0) {
    return;
  }
  TSoftwareCommandBufferCompletionPort *port = LivePort(*this);
  if (port->IsOwnerThread()) {
    port->GetEvaluator()->ExecuteAll(*buffer);
    return;
  }
  std::int32_t threshold = wakeNumerator / std::int32_t(count + 1);
  if (threshold < 1) {
    threshold = 1;
  }
  // The owner runs its list most recent first: handing the calls over from the last to the first
  // makes it run them in list order.
  for (std::uint32_t i = count; i-- > 0;) {
    port->PushForOwnerThread(TDeferredCallHolder(buffer->TakeCall(i)), threshold);
  }
  buffer->ClearCalls();
}

void TSoftwareCommandBufferWritePort::SubmitCommandBuffer(bool toOwner,
                                                          refptr<TSoftwareCommandBuffer> buffer,
                                                          int level) {
  if (toOwner) {
    PushCommandBufferForOwner(std::move(buffer), 1);
  } else {
    PushCommandBuffer(std::move(buffer), level);
  }
}

void TSoftwareCommandBufferWritePort::Release() {
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    OnLastRelease();
  }
}

bool TSoftwareCommandBufferWritePort::DispatchParked(TDeferredCallStack &list) {
  // The temporary reference keeps calls that run at once (immediate evaluator) from completing the
  // port while the rest are still being pushed.
  AddReference();
  struct TDropOnFailure {
    TSoftwareCommandBufferWritePort *Self;
    ~TDropOnFailure() {
      if (Self != nullptr) {
        Self->Release();
      }
    }
  } dropOnFailure{this};
  TDeferredCallStack taken;
  list.TakeAll(taken);
  while (TAbstractDeferredCall *call = taken.PopSingleOwnerRaw()) {
    PushCall(TDeferredCallHolder(call), PortLevel);
  }
  dropOnFailure.Self = nullptr;
  return RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void TSoftwareCommandBufferWritePort::OnLastRelease() {
  // A hold-mode port dispatches from its first idle moment on.
  Mode.store(ModeDispatch, std::memory_order_release);
  for (;;) {
    if (!HoldList.IsEmpty()) {
      if (!DispatchParked(HoldList)) {
        return; // the last running call comes back here
      }
    }
    if (!AfterList.IsEmpty()) {
      if (DispatchParked(AfterList)) {
        continue;
      }
      return;
    }
    break;
  }
  GetCompletionPort()->OnWritePortReleased();
}

} // namespace Qelvane
