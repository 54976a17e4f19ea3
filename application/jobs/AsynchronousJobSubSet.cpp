#include "application/jobs/AsynchronousJobSubSet.h"

#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousTicket.h"
#include "core/platform/Thread.h"
#include "core/runtime/LoadingManager.h"

namespace Qelvane {

TAsynchronousJobSubSet::TAsynchronousJobSubSet(const TQelString<char> &name)
    : Name(name), OwnerThreadId(Platform::CurrentThreadId()) {
  TAsynchronousJobList::GetInstance()->RegisterSubSet(this);
}

TAsynchronousJobSubSet::~TAsynchronousJobSubSet() {
  TScopedLock lock(Lock);
  if (TAsynchronousJobList *jobList = TAsynchronousJobList::GetInstance()) {
    jobList->UnregisterSubSet(this);
  }
}

void TAsynchronousJobSubSet::FinishJob(TAsynchronousTicket *ticket) {
  TScopedLock lock(Lock);
  ticket->SetState(ATS_Finished);
  FinishedList.push_back(ticket);
  PendingCount.fetch_sub(1);
  FinishedEvent.Set();
}

void TAsynchronousJobSubSet::ProcessFinishedJobs() {
  {
    TScopedLock lock(Lock);
    ProcessingList.swap(FinishedList);
  }
  // OnCompleted may launch again or delete its ticket: nothing touches a ticket after it.
  for (TAsynchronousTicket *ticket : ProcessingList) {
    if (ticket->IsReleasedByOwner()) {
      ticket->SetState(ATS_FinishedReleased);
      ReleasedList.push_back(ticket);
    } else {
      ticket->SetState(ATS_Idle);
      ticket->OnCompleted();
    }
  }
  ProcessingList.clear();
}

void TAsynchronousJobSubSet::DeleteReleasedJobs() {
  for (TAsynchronousTicket *ticket : ReleasedList) {
    ticket->SetState(ATS_BeingDeleted);
    delete ticket;
  }
  ReleasedList.clear();
}

void TAsynchronousJobSubSet::WaitUntilAtMost(std::int32_t maxPending, std::uint32_t milliseconds) {
  for (;;) {
    std::int32_t pending = 0;
    bool anyFinished = false;
    {
      TScopedLock lock(Lock);
      pending = PendingCount.load();
      anyFinished = !FinishedList.empty();
    }
    if (anyFinished) {
      ProcessFinishedJobs();
      continue;
    }
    if (pending <= maxPending) {
      return;
    }
    if (!FinishedEvent.TryWait(milliseconds)) {
      TAsynchronousJobList::GetInstance()->WakeScheduler();
      if (TLoadingManager *loading = TLoadingManager::GetInstance()) {
        loading->Tick();
      }
    }
    ProcessFinishedJobs();
  }
}

void TAsynchronousJobSubSet::WaitUntilEmpty(std::uint32_t milliseconds) {
  WaitUntilAtMost(0, milliseconds);
}

} // namespace Qelvane
