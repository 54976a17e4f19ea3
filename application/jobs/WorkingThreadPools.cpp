#include "application/jobs/WorkingThreadPools.h"

#include "application/jobs/AsynchronousTicket.h"
#include "application/jobs/WorkingThread.h"
#include "core/platform/Thread.h"
#include "core/runtime/BlockingMessageBox.h"
#include "core/runtime/Exception.h"
#include "core/runtime/ThreadIdentity.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Qelvane {

namespace {

struct TWorkingThreadPoolShape {
  const char *Name;
  std::int32_t PriorityLevel;
  // The stack a thread of the pool commits. The platform's thread creation gives every thread at
  // least its own floor (Platform::kMinimumThreadStackSize), so jobs that type and evaluate
  // expressions nested up to the language's limit run on any pool.
  std::size_t CommittedStackSize;
};

// Disk reads wait on the drive, so their threads may run at the highest level; computing and
// network work must not starve the main thread; urgent computing sits just above normal.
constexpr TWorkingThreadPoolShape kWorkingThreadPoolShapes[WTPK_Count] = {
    {"Disk", 1, 0x4000},
    {"Asynchrone", 4, 0x18000},
    {"HighPriority", 2, 0x10000},
    {"Network", 4, 0x4000},
};

// Processor hints cycle over this many processors.
constexpr std::int32_t kWorkingThreadProcessorCycle = 6;
// Disk threads share the processor of the scheduling thread: they mostly wait.
constexpr std::int32_t kDiskThreadProcessorHint = 1;

std::atomic<std::int32_t> WorkingThreadInjectedFailures{0};

// The C runtime's 15-bit generator, one state per thread (only the scheduler shuffles).
int WorkingThreadPoolsRand() {
  thread_local std::uint32_t state = 1;
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

std::uint8_t WorkingThreadPoolsCapped(std::uint32_t value) {
  return static_cast<std::uint8_t>(std::min(value, kWorkingThreadPoolCapacity));
}

} // namespace

TWorkingThreadPools::TWorkingThreadPools(TAsynchronousJobList *jobList,
                                         TAsynchronousResources budget)
    : JobList(jobList), MainThreadId(GetMainThreadId()) {
  for (std::uint32_t kind = 0; kind < WTPK_Count; ++kind) {
    Pools[kind].Kind = static_cast<EWorkingThreadPoolKind>(kind);
    Pools[kind].PriorityLevel = kWorkingThreadPoolShapes[kind].PriorityLevel;
  }
  FreeResources.AsynchroneSlots = WorkingThreadPoolsCapped(budget.AsynchroneSlots);
  FreeResources.DiskSlots = WorkingThreadPoolsCapped(budget.DiskSlots);
  FreeResources.NetworkSlots = budget.NetworkSlots;
  FreeResources.HighPrioritySlots = budget.HighPrioritySlots;
}

TWorkingThreadPools::~TWorkingThreadPools() {
  StopAll();
}

void TWorkingThreadPools::InjectThreadCreationFailures(std::int32_t count) {
  WorkingThreadInjectedFailures.store(count);
}

TWorkingThread *TWorkingThreadPools::TakeIdleThread(TWorkingThreadPool &pool) {
  if (pool.IdleCount == 0) {
    if (WorkingThreadInjectedFailures.load() > 0) {
      WorkingThreadInjectedFailures.fetch_sub(1);
      throw EException("CreateThread failed");
    }
    const TWorkingThreadPoolShape &shape = kWorkingThreadPoolShapes[pool.Kind];
    const std::int32_t hint =
        pool.Kind == WTPK_Disk
            ? kDiskThreadProcessorHint
            : (static_cast<std::int32_t>(pool.ThreadCount) + pool.ProcessorOffset) %
                  kWorkingThreadProcessorCycle;
    AllThreads.reserve(AllThreads.size() + 1);
    TWorkingThread *thread =
        new TWorkingThread(this, &pool, hint, shape.PriorityLevel, shape.CommittedStackSize);
    pool.Threads[pool.ThreadCount++] = thread;
    pool.IdleThreads[pool.IdleCount++] = thread;
    AllThreads.push_back(thread);
    thread->Start(shape.Name);
  }
  for (std::uint32_t i = pool.IdleCount - 1; i > 0; --i) {
    const std::uint32_t j = static_cast<std::uint32_t>(WorkingThreadPoolsRand()) % (i + 1);
    std::swap(pool.IdleThreads[i], pool.IdleThreads[j]);
  }
  return pool.IdleThreads[--pool.IdleCount];
}

bool TWorkingThreadPools::Dispatch(TAsynchronousTicket *ticket) {
  const TAsynchronousResources needs = ticket->GetResourceNeeds();
  TScopedLock lock(Lock);
  TWorkingThread *thread = nullptr;
  try {
    thread = TakeIdleThread(Pools[needs.PoolKind()]);
  } catch (const EException &failure) {
    if (!CreationFailureShown) {
      CreationFailureShown = true;
      lock.Release();
      ShowBlockingMessageBox(failure.what(), "Exception");
    }
    return false;
  }
  FreeResources -= needs;
  ticket->SetState(ATS_Running);
  thread->HandJob(ticket, needs);
  lock.Release();
  thread->Wake();
  return true;
}

void TWorkingThreadPools::ReturnThread(TWorkingThread *thread, TAsynchronousResources taken) {
  TScopedLock lock(Lock);
  FreeResources += taken;
  TWorkingThreadPool &pool = *thread->GetPool();
  pool.IdleThreads[pool.IdleCount++] = thread;
}

TAsynchronousResources TWorkingThreadPools::GetFreeResources() {
  TScopedLock lock(Lock);
  return FreeResources;
}

std::uint32_t TWorkingThreadPools::GetThreadCount(EWorkingThreadPoolKind kind) {
  TScopedLock lock(Lock);
  return Pools[kind].ThreadCount;
}

void TWorkingThreadPools::StopAll() {
  Stopping.store(true);
  std::vector<TWorkingThread *> threads;
  {
    TScopedLock lock(Lock);
    threads = AllThreads;
  }
  for (TWorkingThread *thread : threads) {
    thread->Stop();
  }
  while (EndedThreadCount.load() < static_cast<std::int32_t>(threads.size())) {
    Platform::Sleep(10);
  }
  TScopedLock lock(Lock);
  for (TWorkingThread *thread : AllThreads) {
    delete thread;
  }
  for (TWorkingThreadPool &pool : Pools) {
    pool.ThreadCount = 0;
    pool.IdleCount = 0;
  }
  EndedThreadCount.store(0);
  AllThreads.clear();
}

} // namespace Qelvane
