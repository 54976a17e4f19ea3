#include "application/jobs/AsynchronousJobList.h"

#include "application/jobs/AsynchronousJobSubSet.h"
#include "application/jobs/AsynchronousTicket.h"
#include "application/jobs/SchedulingThread.h"
#include "application/jobs/WorkingThreadPools.h"
#include "core/platform/Thread.h"

#include <algorithm>

namespace Qelvane {

namespace {

// Each shut-down turn waits this long for the default subset's jobs before ticking again.
constexpr std::uint32_t kJobListShutdownWaitMilliseconds = 100;

} // namespace

TAsynchronousJobList::TAsynchronousJobList(TAsynchronousResources budget, std::uint32_t statusId)
    : TSingleton(this), OwnerThreadId(Platform::CurrentThreadId()),
      Pools(std::make_unique<TWorkingThreadPools>(this, budget)),
      SchedulingThread(std::make_unique<TSchedulingThread>(Pools.get())), StatusId(statusId) {
  SchedulingThread->Start("Scheduling thread");
  DefaultJobSubSet = std::make_unique<TAsynchronousJobSubSet>("DefaultAsynchronousJobSubSet");
}

TAsynchronousJobList::~TAsynchronousJobList() {
  while (DefaultJobSubSet->GetPendingCount() != 0) {
    ProcessDefaultFinishedJobs();
    DeleteDefaultReleasedJobs();
    DefaultJobSubSet->WaitUntilAtMost(0, kJobListShutdownWaitMilliseconds);
  }
  ProcessDefaultFinishedJobs();
  DeleteDefaultReleasedJobs();
  // The scheduler object outlives the working threads: a job of another subset still running
  // wakes it when it ends.
  SchedulingThread->Stop();
  DefaultJobSubSet.reset();
  Pools->StopAll();
  SchedulingThread.reset();
  Pools.reset();
}

void TAsynchronousJobList::ProcessDefaultFinishedJobs() {
  DefaultJobSubSet->ProcessFinishedJobs();
}

void TAsynchronousJobList::DeleteDefaultReleasedJobs() {
  DefaultJobSubSet->DeleteReleasedJobs();
}

void TAsynchronousJobList::RegisterSubSet(TAsynchronousJobSubSet *subSet) {
  TScopedLock lock(Lock);
  SubSets.push_back(subSet);
}

void TAsynchronousJobList::UnregisterSubSet(TAsynchronousJobSubSet *subSet) {
  TScopedLock lock(Lock);
  SubSets.erase(std::remove(SubSets.begin(), SubSets.end(), subSet), SubSets.end());
}

void TAsynchronousJobList::Enqueue(TAsynchronousTicket *ticket) {
  SchedulingThread->Enqueue(ticket);
}

void TAsynchronousJobList::WakeScheduler() {
  SchedulingThread->Wake();
}

void TAsynchronousJobList::FinishJob(TAsynchronousTicket *ticket) {
  WakeScheduler();
  ticket->GetJobSubSet()->FinishJob(ticket);
}

} // namespace Qelvane
