#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"

#include "core/commandbuffers/SequenceStamp.h"
#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/runtime/Vector.h"

#include <algorithm>
#include <utility>

namespace Qelvane {

TSoftwareCommandBufferCompletionPort::TSoftwareCommandBufferCompletionPort(
    TSoftwareCommandBufferEvaluator *evaluator, std::uint32_t ownerThread, const char *name,
    std::uint32_t warningPeriodMs, bool helpWhileWaiting, bool ordered,
    TSoftwareCommandBufferCompletionPort *parent)
    : Name(name), OwnerThread(ownerThread), Evaluator(evaluator), AutoSuicide(false),
      HelpWhileWaiting(helpWhileWaiting), Ordered(ordered), Parent(parent),
      Condition(Section, "TSoftwareCommandBufferCompletionPort", warningPeriodMs) {}

TSoftwareCommandBufferCompletionPort::TSoftwareCommandBufferCompletionPort(
    TAutoSuicide, TSoftwareCommandBufferEvaluator *evaluator, std::uint32_t ownerThread,
    const char *name, bool ordered, std::uint32_t warningPeriodMs,
    TSoftwareCommandBufferCompletionPort *parent)
    : Name(name), OwnerThread(ownerThread), Evaluator(evaluator), AutoSuicide(true),
      HelpWhileWaiting(false), Ordered(ordered), Parent(parent),
      Condition(Section, "TSoftwareCommandBufferCompletionPortAutoSuicide", warningPeriodMs) {}

TSoftwareCommandBufferCompletionPort::~TSoftwareCommandBufferCompletionPort() {
  AutoSuicide = false;
  WaitForCompletion(false);
  delete CompletionCall;
  CompletionCall = nullptr;
}

void TSoftwareCommandBufferCompletionPort::Open(refptr<TSoftwareCommandBufferWritePort> &writePort,
                                                std::int32_t mode, int priority) {
  PriorityLevel.store(priority, std::memory_order_release);
  WritePort.Reset(this, mode);
  writePort = &WritePort;
  CurrentWritePort.store(&WritePort, std::memory_order_release);
  State.exchange(StateOpen | StatePending | StateWritePortAlive);
}

void TSoftwareCommandBufferCompletionPort::OpenWithCompletionCall(
    refptr<TSoftwareCommandBufferWritePort> &writePort, TDeferredCallHolder &completionCall,
    std::int32_t mode, int priority) {
  Open(writePort, mode, priority);
  TAbstractDeferredCall *previous = CompletionCall;
  CompletionCall = completionCall.release();
  completionCall.reset(previous);
}

void TSoftwareCommandBufferCompletionPort::Close(
    refptr<TSoftwareCommandBufferWritePort> &writePort) {
  if (!writePort) {
    return;
  }
  const bool autoSuicide = AutoSuicide;
  if (autoSuicide) {
    AddPortReference();
  }
  writePort = nullptr;
  WaitForCompletion(false);
  if (autoSuicide) {
    ReleasePortReference();
  }
}

bool TSoftwareCommandBufferCompletionPort::IsOwnerThread() const {
  return Platform::CurrentThreadId() == OwnerThread;
}

TSoftwareCommandBufferCompletionPort *TSoftwareCommandBufferCompletionPort::Outermost() {
  TSoftwareCommandBufferCompletionPort *port = this;
  while (port->Parent != nullptr) {
    port = port->Parent;
  }
  return port;
}

void TSoftwareCommandBufferCompletionPort::PushForOwnerThread(TDeferredCallHolder call,
                                                              std::int32_t wakeThreshold) {
  TSoftwareCommandBufferCompletionPort *target = Outermost();
  const std::int32_t waiting = target->OwnerCallCount.fetch_add(1, std::memory_order_acq_rel) + 1;
  target->OwnerList.Push(call);
  if (waiting >= wakeThreshold) {
    TScopedLock lock(target->Section);
    target->Condition.WakeAll();
  }
}

void TSoftwareCommandBufferCompletionPort::PushCloseCall(TDeferredCallHolder call) {
  if (Ordered) {
    StampDeferredCall(*call);
  }
  TSoftwareCommandBufferCompletionPort *target = this;
  if (CompletionCall != nullptr && CompletionCall->WritePort) {
    if (TSoftwareCommandBufferCompletionPort *port =
            CompletionCall->WritePort->GetCompletionPort()) {
      target = port;
    }
  }
  target->Outermost()->CloseList.Push(call);
}

void TSoftwareCommandBufferCompletionPort::OnWritePortReleased() {
  CurrentWritePort.store(nullptr, std::memory_order_release);
  State.fetch_and(~StateWritePortAlive, std::memory_order_acq_rel);
  WritePort.Port.store(nullptr, std::memory_order_release);
  TDeferredCallHolder completion(CompletionCall);
  CompletionCall = nullptr;
  // The port may be gone once its waiters are released: keep what the completion call needs.
  TSoftwareCommandBufferEvaluator *evaluator = Evaluator;
  const int level = GetPriorityLevel();
  SignalComplete();
  if (completion) {
    if (evaluator->IsImmediate()) {
      evaluator->ExecuteNow(std::move(completion), level);
    } else {
      evaluator->Enqueue(std::move(completion), level);
    }
  }
}

void TSoftwareCommandBufferCompletionPort::SignalComplete() {
  const bool autoSuicide = AutoSuicide;
  if (autoSuicide) {
    AddPortReference();
  }
  {
    // Waiters test the pending bit under the section before they sleep, so clearing it and
    // waking under the section loses no wake-up. Every sleeper is woken, whichever thread
    // completes the port.
    TScopedLock lock(Section);
    State.fetch_and(~StatePending, std::memory_order_acq_rel);
    Condition.WakeAll();
  }
  if (autoSuicide) {
    ReleasePortReference();
  }
}

void TSoftwareCommandBufferCompletionPort::ReleasePortReference() {
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

void TSoftwareCommandBufferCompletionPort::Pump() {
  if (!IsOwnerThread()) {
    return;
  }
  const bool onMainThread = OwnerThread == GetMainThreadId();
  if (onMainThread) {
    Evaluator->DrainKillList();
  }
  DrainOwnerCalls();
  if (onMainThread) {
    Evaluator->DrainKillList();
  }
}

void TSoftwareCommandBufferCompletionPort::DrainOwnerCalls() {
  while (!OwnerList.IsEmpty()) {
    TDeferredCallStack taken;
    OwnerList.TakeAll(taken);
    TDeferredCallHolder call;
    while (taken.PopSingleOwner(call)) {
      Evaluator->ExecuteNow(std::move(call), GetPriorityLevel());
      OwnerCallCount.fetch_sub(1, std::memory_order_acq_rel);
    }
  }
}

void TSoftwareCommandBufferCompletionPort::WaitForCompletion(bool raisePriority) {
  if (raisePriority) {
    PriorityLevel.store(1, std::memory_order_release);
  }
  const bool autoSuicide = AutoSuicide;
  if (autoSuicide) {
    AddPortReference();
  }
  const bool isOwner = IsOwnerThread();
  Pump();
  if (HelpWhileWaiting && isOwner) {
    while ((GetState() & StatePending) != 0) {
      if (Evaluator->TryEvaluateOne(GetPriorityLevel())) {
        break;
      }
      Pump();
    }
  }
  Pump();
  Section.Enter();
  while ((GetState() & StatePending) != 0) {
    if (isOwner && !OwnerList.IsEmpty()) {
      // Owner calls queued since the last pump whose wake-up came before this thread slept.
      Section.Leave();
      Pump();
      Section.Enter();
      continue;
    }
    State.fetch_or(StateSleeping, std::memory_order_acq_rel);
    Condition.Wait();
    if ((GetState() & StatePending) != 0) {
      Section.Leave();
      Pump();
      Section.Enter();
    }
  }
  Section.Leave();
  State.fetch_and(~StateSleeping, std::memory_order_acq_rel);
  Pump();
  if (isOwner && !CloseList.IsEmpty()) {
    RunCloseCalls();
  }
  State.fetch_and(~StateOpen, std::memory_order_acq_rel);
  if (autoSuicide) {
    ReleasePortReference();
  }
}

void TSoftwareCommandBufferCompletionPort::RunCloseCalls() {
  // Close calls run under the write port of the call this thread is evaluating, if any.
  TSoftwareCommandBufferWritePort *threadPort = Qelvane::GetCurrentWritePort();
  while (!CloseList.IsEmpty()) {
    TDeferredCallStack taken;
    CloseList.TakeAll(taken);
    // Most recent first, as taken.
    TVectorWithInSituStorage<TAbstractDeferredCall *, InPlaceCloseCalls> calls;
    struct TDeleteUnrun {
      TVectorWithInSituStorage<TAbstractDeferredCall *, InPlaceCloseCalls> &Calls;
      ~TDeleteUnrun() {
        for (TAbstractDeferredCall *call : Calls) {
          delete call;
        }
      }
    } deleteUnrun{calls};
    while (TAbstractDeferredCall *call = taken.PopSingleOwnerRaw()) {
      calls.push_back(call);
    }
    if (Ordered) {
      std::stable_sort(calls.begin(), calls.end(),
                       [](const TAbstractDeferredCall *a, const TAbstractDeferredCall *b) {
                         return CompareSequenceStamps(a->SequenceStamp, b->SequenceStamp) < 0;
                       });
    }
    // From the end: an unordered port runs its close calls oldest first, an ordered one largest
    // stamp first.
    for (std::uint32_t i = calls.size(); i-- > 0;) {
      TAbstractDeferredCall *call = calls[i];
      calls[i] = nullptr;
      if (threadPort != nullptr && call->WritePort.Get() != threadPort) {
        call->WritePort = threadPort;
      }
      Evaluator->ExecuteNow(TDeferredCallHolder(call), GetPriorityLevel());
    }
    DrainOwnerCalls();
  }
}

void CreateAutoSuicidePort(refptr<TSoftwareCommandBufferWritePort> &writePort,
                           TSoftwareCommandBufferEvaluator *evaluator, std::uint32_t ownerThread,
                           const char *name, TDeferredCallHolder completionCall, std::int32_t mode,
                           bool ordered, std::uint32_t warningPeriodMs, int priority,
                           TSoftwareCommandBufferCompletionPort *parent) {
  auto *port = new TSoftwareCommandBufferCompletionPort(
      TSoftwareCommandBufferCompletionPort::TAutoSuicide{}, evaluator, ownerThread, name, ordered,
      warningPeriodMs, parent);
  if (completionCall) {
    port->OpenWithCompletionCall(writePort, completionCall, mode, priority);
  } else {
    port->Open(writePort, mode, priority);
  }
}

} // namespace Qelvane
