// A completion port runs a set of deferred calls on an evaluator and lets its owner wait until all
// of them, and everything they pushed in turn, have finished:
//
//   TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
//   TSoftwareCommandBufferCompletionPort port(evaluator, Platform::CurrentThreadId(), "Gather",
//                                             30000, true, false, nullptr);
//   refptr<TSoftwareCommandBufferWritePort> writePort;
//   port.Open(writePort, 0, 3);
//   for (chunk : chunks) writePort->PushCall(CreateDeferredCall("Gather", &Gather, chunk));
//   port.Close(writePort);  // releases the opener's reference and waits
//
// While waiting, the owner runs the calls other threads queued for it and, when asked to, helps
// the evaluator by running queued calls itself. Close calls run on the owner at the end of its
// wait; an ordered port runs them by sequence stamp, so their order does not depend on timing.
// Nested ports forward owner and close calls to their outermost parent. A port can be reopened
// once its wait has ended. Self-deleting ports (CreateAutoSuicidePort) return to their pool when
// their work is complete and nobody waits on them.
#pragma once

#include "core/commandbuffers/DeferredCallStack.h"
#include "core/commandbuffers/SoftwareCommandBufferWritePort.h"
#include "core/memory/PoolAllocation.h"
#include "core/runtime/ConditionVariable.h"
#include "core/runtime/CriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TSoftwareCommandBufferEvaluator;

class TSoftwareCommandBufferCompletionPort {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSoftwareCommandBufferCompletionPort)

  // State bits.
  static constexpr std::uint32_t StateOpen = 1;
  static constexpr std::uint32_t StatePending = 2;
  static constexpr std::uint32_t StateSleeping = 4;
  static constexpr std::uint32_t StateWritePortAlive = 8;
  // Close calls sorted and run without a heap block per batch.
  static constexpr std::uint32_t InPlaceCloseCalls = 512;

  // Selects the self-deleting constructor.
  struct TAutoSuicide {};

  // A port owned by the caller (on the stack or as a member); the name is not copied.
  TSoftwareCommandBufferCompletionPort(TSoftwareCommandBufferEvaluator *evaluator,
                                       std::uint32_t ownerThread, const char *name,
                                       std::uint32_t warningPeriodMs, bool helpWhileWaiting,
                                       bool ordered, TSoftwareCommandBufferCompletionPort *parent);
  // A self-deleting port (from the port pool; see CreateAutoSuicidePort); it never helps.
  TSoftwareCommandBufferCompletionPort(TAutoSuicide, TSoftwareCommandBufferEvaluator *evaluator,
                                       std::uint32_t ownerThread, const char *name, bool ordered,
                                       std::uint32_t warningPeriodMs,
                                       TSoftwareCommandBufferCompletionPort *parent);
  // Waits for completion, then deletes a completion call still held.
  ~TSoftwareCommandBufferCompletionPort();
  TSoftwareCommandBufferCompletionPort(const TSoftwareCommandBufferCompletionPort &) = delete;
  TSoftwareCommandBufferCompletionPort &
  operator=(const TSoftwareCommandBufferCompletionPort &) = delete;

  // Opens the port at the priority level and hands out its write port with one reference.
  void Open(refptr<TSoftwareCommandBufferWritePort> &writePort, std::int32_t mode, int priority);
  // Open, then swaps the holder's call with the port's completion call, which is submitted at
  // the port's level when the work completes.
  void OpenWithCompletionCall(refptr<TSoftwareCommandBufferWritePort> &writePort,
                              TDeferredCallHolder &completionCall, std::int32_t mode, int priority);
  // Releases the holder's reference (the holder becomes null) and waits; nothing for a null holder.
  void Close(refptr<TSoftwareCommandBufferWritePort> &writePort);
  // Waits until the work is complete, pumping owner calls and (when asked to) helping; raise makes
  // later level -1 pushes use level 1. Close calls run at its end on the owner thread.
  void WaitForCompletion(bool raisePriority);

  const char *GetName() const { return Name; }
  std::uint32_t GetOwnerThread() const { return OwnerThread; }
  TSoftwareCommandBufferEvaluator *GetEvaluator() const { return Evaluator; }
  std::uint32_t GetState() const { return State.load(std::memory_order_acquire); }
  int GetPriorityLevel() const { return PriorityLevel.load(std::memory_order_acquire); }
  bool IsOrdered() const { return Ordered; }
  bool IsAutoSuicide() const { return AutoSuicide; }
  TSoftwareCommandBufferCompletionPort *GetParent() const { return Parent; }
  // The write port while it is alive, else null.
  TSoftwareCommandBufferWritePort *GetCurrentWritePort() const {
    return CurrentWritePort.load(std::memory_order_acquire);
  }
  // Calls waiting for the owner thread.
  std::int32_t GetOwnerCallCount() const { return OwnerCallCount.load(std::memory_order_acquire); }

private:
  friend class TSoftwareCommandBufferWritePort;

  // The outermost parent (the port itself without one).
  TSoftwareCommandBufferCompletionPort *Outermost();
  // Queues a call for this port's owner thread.
  void PushForOwnerThread(TDeferredCallHolder call, std::int32_t wakeThreshold);
  // Queues a close call on the port that runs them.
  void PushCloseCall(TDeferredCallHolder call);
  // The write port's last release: completes the work.
  void OnWritePortReleased();
  // Clears the pending bit and wakes the waiters.
  void SignalComplete();
  // On the owner thread: deletes parked calls (main thread) and runs owner calls.
  void Pump();
  void DrainOwnerCalls();
  void RunCloseCalls();
  bool IsOwnerThread() const;
  void AddPortReference() { RefCount.fetch_add(1, std::memory_order_acq_rel); }
  // Drops a reference of a self-deleting port, deleting it with the last one.
  void ReleasePortReference();

  std::atomic<std::int32_t> RefCount{0};
  const char *Name;
  std::uint32_t OwnerThread;
  TSoftwareCommandBufferEvaluator *Evaluator;
  std::atomic<std::uint32_t> State{0};
  std::atomic<int> PriorityLevel{0};
  bool AutoSuicide;
  bool HelpWhileWaiting;
  bool Ordered;
  TSoftwareCommandBufferCompletionPort *Parent;
  TCriticalSection Section;
  TConditionVariable Condition;
  std::atomic<std::int32_t> OwnerCallCount{0};
  TAbstractDeferredCall *CompletionCall = nullptr;
  TDeferredCallStack CloseList;
  TDeferredCallStack OwnerList;
  std::atomic<TSoftwareCommandBufferWritePort *> CurrentWritePort{nullptr};
  TSoftwareCommandBufferWritePort WritePort;
};

// Makes a self-deleting port from the port pool and opens it (with the completion call when the
// holder has one); the write port is handed out with one reference.
void CreateAutoSuicidePort(refptr<TSoftwareCommandBufferWritePort> &writePort,
                           TSoftwareCommandBufferEvaluator *evaluator, std::uint32_t ownerThread,
                           const char *name, TDeferredCallHolder completionCall, std::int32_t mode,
                           bool ordered, std::uint32_t warningPeriodMs, int priority,
                           TSoftwareCommandBufferCompletionPort *parent);

} // namespace Qelvane
