#include "application/jobs/AsynchronousTicket.h"

#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousJobSubSet.h"
#include "core/platform/Thread.h"
#include "core/runtime/ClassWithVirtualDestructor.h"

#include <limits>
#include <typeinfo>

namespace Qelvane {

TAsynchronousTicket::TAsynchronousTicket(TAsynchronousResources resourceNeeds,
                                         TAsynchronousJobSubSet *jobSubSet)
    : JobSubSet(jobSubSet), ResourceNeeds(resourceNeeds) {}

TAsynchronousTicket::~TAsynchronousTicket() = default;

std::int32_t TAsynchronousTicket::TakeCancelRequest() {
  return CancelRequested.exchange(0);
}

TQelString<char> TAsynchronousTicket::GetName() const {
  return RTTI::DemangledTypeName(typeid(*this).name());
}

TAsynchronousJobSubSet *TAsynchronousTicket::GetJobSubSet() const {
  if (JobSubSet != nullptr) {
    return JobSubSet;
  }
  TAsynchronousJobList *jobList = TAsynchronousJobList::GetInstance();
  return jobList != nullptr ? jobList->GetDefaultJobSubSet() : nullptr;
}

void TAsynchronousTicket::Launch() {
  GetJobSubSet()->AddPending();
  State.store(ATS_Queued);
  TAsynchronousJobList::GetInstance()->Enqueue(this);
}

void TAsynchronousTicket::SetPriority(float priority) {
  Priority.store(priority);
}

void TAsynchronousTicket::SetResourceNeeds(TAsynchronousResources needs) {
  ResourceNeeds.store(needs);
}

void TAsynchronousTicket::RequestCancel() {
  CancelRequested.store(1);
}

void TAsynchronousTicket::Release(TAsynchronousTicket *ticket) {
  if (ticket->State.load() == ATS_Idle) {
    delete ticket;
    return;
  }
  ticket->OnCancel();
  ticket->CancelRequested.store(1);
  ticket->ReleasedByOwner.store(1);
  if (ticket->State.load() == ATS_Idle) {
    delete ticket;
  }
}

void TAsynchronousTicket::Wait(bool processFinishedJobs) {
  Priority.store(std::numeric_limits<float>::max());
  TAsynchronousJobSubSet *subSet = GetJobSubSet();
  for (;;) {
    const std::int32_t state = State.load();
    if (processFinishedJobs && ReleasedByOwner.load() == 0) {
      if (state == ATS_Idle) {
        return;
      }
    } else if (state != ATS_Queued && state != ATS_Running) {
      return;
    }
    TAsynchronousJobList::GetInstance()->WakeScheduler();
    Platform::Yield();
    if (processFinishedJobs) {
      subSet->ProcessFinishedJobs();
    }
  }
}

} // namespace Qelvane
