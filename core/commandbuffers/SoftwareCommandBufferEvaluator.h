// An evaluator runs deferred calls. The threaded kind keeps a pool of worker threads fed by a
// lock-free priority queue; the immediate kind has no threads and runs every submitted call at once
// on the submitting thread (the engine runs that way when multi-threaded command buffers are
// disabled). Callers reach one through GetSCBEvaluator and submit work through completion ports;
// a thread that waits for a port helps by running queued calls itself (TryEvaluateOne).
//
// Running a call installs an evaluation context and hands the call's write-port reference to the
// thread, so the call can push further work into the same port; the call's continuation chain then
// runs on the same thread under the same write port. Calls marked KillInMainThread are parked
// after running and deleted on the main thread.
#pragma once

#include "core/commandbuffers/DeferredCallStack.h"
#include "core/commandbuffers/MultiThreadedLIFOForSCBS.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TSoftwareCommandBufferEvaluator_Thread;
class TTheadLocalSoftwareCommandBufferSystemData;

class TSoftwareCommandBufferEvaluator {
public:
  // The evaluator's room for worker threads.
  static constexpr std::uint32_t MaxWorkerThreads = 16;
  // Stack of each worker: deferred calls are shallow.
  static constexpr std::size_t WorkerStackSize = 0x20000;
  // Long-wait warning period of the evaluator's own completion ports.
  static constexpr std::uint32_t PortWarningPeriodMs = 30000;
  // Priority level of the termination calls.
  static constexpr int TerminationLevel = 4;

  // Creates min(requestedWorkers, 16) workers named "<prefix>_<index>" at the priority level,
  // unless immediate. Throws (creating nothing) when a thread cannot be created.
  TSoftwareCommandBufferEvaluator(const char *namePrefix, bool immediate,
                                  std::uint32_t requestedWorkers, int priorityLevel);
  // Shuts down.
  virtual ~TSoftwareCommandBufferEvaluator();
  TSoftwareCommandBufferEvaluator(const TSoftwareCommandBufferEvaluator &) = delete;
  TSoftwareCommandBufferEvaluator &operator=(const TSoftwareCommandBufferEvaluator &) = delete;

  // Worker threads (0 in immediate mode): callers size their chunks of work by it.
  std::uint32_t GetThreadCount() const { return WorkerCount; }
  // True when every call runs at once on the submitting thread.
  bool IsImmediate() const { return Immediate; }

  // Immediate: runs the call now; else queues it at the level.
  void Enqueue(TDeferredCallHolder call, int level);
  // Queues a buffer's calls: each alone when it is parallel, else as one chain; empties the buffer.
  void EnqueueCommandBuffer(TSoftwareCommandBuffer &buffer, int level);
  // Runs the call and its continuation chain on the calling thread now, under the call's write
  // port; exceptions reach the caller after the call has been deleted.
  void ExecuteNow(TDeferredCallHolder call, int level);
  // ExecuteNow (level 0) on each call of the buffer in order; empties the buffer.
  void ExecuteAll(TSoftwareCommandBuffer &buffer);
  // Runs one queued call of level 0..highestLevel on the calling thread (its continuation is
  // queued again); true when there was none.
  bool TryEvaluateOne(int highestLevel);

  // Deletes every parked KillInMainThread call (most recently parked first).
  void DrainKillList();
  // DrainKillList, only when called on the main thread.
  void DrainKillListOnMainThread();

  // Runs the buffer through a private completion port and returns when all its calls, and all
  // they pushed into that port, are done.
  void PushCommandBufferWaitForCompletion(refptr<TSoftwareCommandBuffer> buffer, int level);

  // Recovery when the queue should be empty (before the graphics device is rebuilt): takes the
  // calls still queued, reports them in a message box and runs them here, so that their ports
  // complete. Nothing for an immediate evaluator.
  void CheckEmpty_WaitForFullCompletionAsRecovery();

  // Threads inside a worker loop or inside TryEvaluateOne.
  std::int32_t GetActiveLoopCount() const {
    return ActiveLoopCount.load(std::memory_order_acquire);
  }
  // Calls queued and not yet claimed.
  std::int32_t GetQueuedCallCount() const { return Queue.GetAvailableCount(); }
  // The tag of a queue level's head, which every change of the level advances (checks of the
  // recovery, which must not set it back).
  std::uint64_t GetLevelTag(int level) const { return Queue.GetLevelTag(level); }

protected:
  // Ends every worker (idempotent): each is woken with one no-op call and leaves its loop.
  void Shutdown();

private:
  friend class TSoftwareCommandBufferEvaluator_Thread;

  // The body of each worker.
  void RunWorkerLoop();
  // Runs one call's EvalNow under a fresh evaluation context; reports and rethrows failures.
  void Evaluate(TAbstractDeferredCall *call, TTheadLocalSoftwareCommandBufferSystemData *record);
  // Evaluates the call and its continuations in turn, disposing of each after it ran.
  void RunChain(TAbstractDeferredCall *call, TTheadLocalSoftwareCommandBufferSystemData *record);
  // Parks a call that ran (KillInMainThread) or deletes it.
  void DisposeAfterRun(TAbstractDeferredCall *call);
  // True once every worker has left its loop.
  bool AllWorkersLeft() const;

  TMultiThreadedLIFOForSCBS Queue;
  TSoftwareCommandBufferEvaluator_Thread *Workers[MaxWorkerThreads] = {};
  std::uint32_t WorkerCount = 0;
  std::atomic<std::int32_t> ActiveLoopCount{0};
  std::atomic<std::int32_t> Terminating{0};
  std::atomic<std::int32_t> WorkersLeft{0};
  TDeferredCallStack KillList;
  bool Immediate = false;
  bool IsShutDown = false;
};

} // namespace Qelvane
