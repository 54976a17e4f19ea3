#pragma once
// The working threads of the job system, in four pools (disk, computing, high priority, network),
// and the free resource budget. Threads are made on demand when a job must run in a pool with no
// idle thread and live until shut-down; an idle thread is picked at random so that consecutive
// jobs spread over the threads.
#include "application/jobs/AsynchronousResources.h"
#include "core/runtime/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Qelvane {

class TAsynchronousJobList;
class TAsynchronousTicket;
class TWorkingThread;

// At most this many threads per pool, so no budget component may exceed it.
inline constexpr std::uint32_t kWorkingThreadPoolCapacity = 20;

struct TWorkingThreadPool {
  // Added to the processor hint of new threads.
  std::int32_t ProcessorOffset = 2;
  // Thread priority level (0 time critical .. 6 idle).
  std::int32_t PriorityLevel = 3;
  EWorkingThreadPoolKind Kind = WTPK_Disk;
  TWorkingThread *Threads[kWorkingThreadPoolCapacity] = {};
  std::uint32_t ThreadCount = 0;
  TWorkingThread *IdleThreads[kWorkingThreadPoolCapacity] = {};
  std::uint32_t IdleCount = 0;
};

class TWorkingThreadPools {
public:
  // Components above the pool capacity are cut to it.
  TWorkingThreadPools(TAsynchronousJobList *jobList, TAsynchronousResources budget);
  // Stops and deletes every thread (StopAll).
  ~TWorkingThreadPools();
  TWorkingThreadPools(const TWorkingThreadPools &) = delete;
  TWorkingThreadPools &operator=(const TWorkingThreadPools &) = delete;

  // Hands the ticket to an idle thread of its pool (made when none is idle) and takes its needs
  // from the budget. False, with the budget untouched, when no thread could be made; that failure
  // is shown once per job list.
  bool Dispatch(TAsynchronousTicket *ticket);
  // End of a run: gives the resources back and puts the thread back among its pool's idle ones.
  void ReturnThread(TWorkingThread *thread, TAsynchronousResources taken);
  // Stops every thread (a busy one after its job), waits for all loops to end, deletes them.
  void StopAll();

  TAsynchronousResources GetFreeResources();
  std::uint32_t GetThreadCount(EWorkingThreadPoolKind kind);
  TAsynchronousJobList *GetJobList() const { return JobList; }
  void CountEndedThread() { EndedThreadCount.fetch_add(1); }
  void SetSchedulingThreadId(std::uint32_t threadId) { SchedulingThreadId.store(threadId); }

  // Test seam: the next `count` thread creations fail as the system's would.
  static void InjectThreadCreationFailures(std::int32_t count);

private:
  TWorkingThread *TakeIdleThread(TWorkingThreadPool &pool);

  TCriticalSection Lock;
  std::vector<TWorkingThread *> AllThreads;
  TWorkingThreadPool Pools[WTPK_Count];
  TAsynchronousJobList *JobList;
  TAsynchronousResources FreeResources;
  std::atomic<std::int32_t> EndedThreadCount{0};
  std::atomic<std::uint32_t> SchedulingThreadId{0};
  std::uint32_t MainThreadId;
  std::atomic<bool> Stopping{false};
  bool CreationFailureShown = false;
};

} // namespace Qelvane
