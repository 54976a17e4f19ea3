#pragma once
// The job system: the singleton that owns the working-thread pools, the scheduling thread and the
// default job subset. Created by the application's start-up with the resource budget; destroyed
// at shut-down once every subset but the default one has been emptied by its owner.
#include "application/jobs/AsynchronousResources.h"
#include "core/memory/Singleton.h"
#include "core/runtime/CriticalSection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Qelvane {

class TAsynchronousJobSubSet;
class TAsynchronousTicket;
class TSchedulingThread;
class TWorkingThreadPools;

class TAsynchronousJobList : public Meta::TSingleton<TAsynchronousJobList, 0> {
public:
  // Starts the scheduling thread and makes the default subset "DefaultAsynchronousJobSubSet".
  explicit TAsynchronousJobList(TAsynchronousResources budget, std::uint32_t statusId = 0);
  // Delivers the default subset's remaining jobs, then stops the scheduler and every thread.
  ~TAsynchronousJobList() override;

  // The default subset's ProcessFinishedJobs and DeleteReleasedJobs (once per frame).
  void ProcessDefaultFinishedJobs();
  void DeleteDefaultReleasedJobs();
  TAsynchronousJobSubSet *GetDefaultJobSubSet() const { return DefaultJobSubSet.get(); }

  // Job system use.
  void RegisterSubSet(TAsynchronousJobSubSet *subSet);
  void UnregisterSubSet(TAsynchronousJobSubSet *subSet);
  void Enqueue(TAsynchronousTicket *ticket);
  void WakeScheduler();
  // Files a finished ticket in its subset and wakes the scheduler.
  void FinishJob(TAsynchronousTicket *ticket);

  TWorkingThreadPools &GetPools() { return *Pools; }
  std::uint32_t GetOwnerThreadId() const { return OwnerThreadId; }
  std::uint32_t GetStatusId() const { return StatusId; }

private:
  TCriticalSection Lock;
  std::vector<TAsynchronousJobSubSet *> SubSets;
  std::uint32_t OwnerThreadId;
  std::unique_ptr<TWorkingThreadPools> Pools;
  std::unique_ptr<TSchedulingThread> SchedulingThread;
  std::unique_ptr<TAsynchronousJobSubSet> DefaultJobSubSet;
  std::uint32_t StatusId;
};

} // namespace Qelvane
