#include "application/jobs/SchedulingThread.h"

#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousTicket.h"
#include "application/jobs/WorkingThreadPools.h"
#include "core/platform/Thread.h"

#include <cmath>
#include <limits>

namespace Qelvane {

namespace {

// The scheduler runs at the time-critical level on a small stack, beside the disk threads.
constexpr int kSchedulingThreadPriorityLevel = 0;
constexpr std::size_t kSchedulingThreadStackSize = 0x4000;
constexpr int kSchedulingThreadProcessorHint = 1;
// Normal loads fit without reallocating the lists.
constexpr std::size_t kSchedulingThreadReservedJobs = 200;
// Priorities at or below the lowest float (minus infinity, not a number) rank here: after every
// ordinary priority, before deliberately very low ones.
constexpr float kSchedulingFallbackPriority = -100000.0f;
// The pending array is compacted when more than a quarter of it, and more than this, is empty.
constexpr std::size_t kSchedulingMinimumCompactionThreshold = 10;

} // namespace

TSchedulingThread::TSchedulingThread(TWorkingThreadPools *pools)
    : TBasicThread(kSchedulingThreadProcessorHint, kSchedulingThreadPriorityLevel,
                   kSchedulingThreadStackSize),
      Pools(pools) {
  Incoming.reserve(kSchedulingThreadReservedJobs);
  Batch.reserve(kSchedulingThreadReservedJobs);
  Pending.reserve(kSchedulingThreadReservedJobs);
  Scratch.reserve(kSchedulingThreadReservedJobs);
}

void TSchedulingThread::Enqueue(TAsynchronousTicket *ticket) {
  {
    TScopedLock lock(Lock);
    Incoming.push_back(ticket);
  }
  Wake();
}

void TSchedulingThread::Loop() {
  Pools->SetSchedulingThreadId(Platform::CurrentThreadId());
  bool stop = WaitForWakeOrStop();
  while (!stop) {
    if (!SchedulePass()) {
      stop = WaitForWakeOrStop();
    }
  }
  Pools->SetSchedulingThreadId(0);
}

bool TSchedulingThread::SchedulePass() {
  {
    TScopedLock lock(Lock);
    Incoming.swap(Batch);
  }
  Pending.insert(Pending.end(), Batch.begin(), Batch.end());
  Batch.clear();

  const TAsynchronousResources free = Pools->GetFreeResources();
  float bestPriority = std::numeric_limits<float>::lowest();
  std::size_t bestIndex = Pending.size();
  std::size_t emptied = 0;
  TAsynchronousJobList *jobList = Pools->GetJobList();
  for (std::size_t i = 0; i < Pending.size(); ++i) {
    TAsynchronousTicket *ticket = Pending[i];
    if (ticket == nullptr) {
      ++emptied;
      continue;
    }
    if (ticket->IsCancelRequested()) {
      Pending[i] = nullptr;
      ++emptied;
      jobList->FinishJob(ticket);
      continue;
    }
    float priority = ticket->GetPriority();
    if (!(priority > std::numeric_limits<float>::lowest())) {
      priority = kSchedulingFallbackPriority;
    }
    if (priority > bestPriority && free.Covers(ticket->GetResourceNeeds())) {
      bestPriority = priority;
      bestIndex = i;
    }
  }

  bool dispatched = false;
  if (bestIndex < Pending.size()) {
    TAsynchronousTicket *best = Pending[bestIndex];
    // A ticket whose thread could not be made stays where it is and is tried again later.
    if (Pools->Dispatch(best)) {
      Pending[bestIndex] = nullptr;
      ++emptied;
      dispatched = true;
    }
  }

  const std::size_t quarter = Pending.size() / 4;
  const std::size_t threshold =
      quarter > kSchedulingMinimumCompactionThreshold ? quarter
                                                      : kSchedulingMinimumCompactionThreshold;
  if (emptied > threshold) {
    Scratch.clear();
    for (TAsynchronousTicket *ticket : Pending) {
      if (ticket != nullptr) {
        Scratch.push_back(ticket);
      }
    }
    Pending.swap(Scratch);
  }
  return dispatched;
}

} // namespace Qelvane
