#pragma once
// A job subset: the jobs whose completions one owner processes together. Working threads put
// finished jobs in its finished list; the owner thread (the one that made the subset) delivers the
// completions in batches with ProcessFinishedJobs and deletes released jobs with
// DeleteReleasedJobs. The job list has a default subset; loaders and managers make their own.
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Event.h"
#include "core/runtime/QelString.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Qelvane {

class TAsynchronousTicket;

class TAsynchronousJobSubSet {
public:
  // Registers the subset with the job list, which must exist; the calling thread owns it.
  explicit TAsynchronousJobSubSet(const TQelString<char> &name);
  // Unregisters it. Owners empty it first (WaitUntilEmpty, DeleteReleasedJobs): it does not wait.
  ~TAsynchronousJobSubSet();
  TAsynchronousJobSubSet(const TAsynchronousJobSubSet &) = delete;
  TAsynchronousJobSubSet &operator=(const TAsynchronousJobSubSet &) = delete;

  // Delivers the finished jobs: OnCompleted for the kept ones, the released list for the others.
  void ProcessFinishedJobs();
  // Deletes the released jobs that came back.
  void DeleteReleasedJobs();
  // Processes finished jobs until at most maxPending are pending, waiting on the finished event
  // for at most the time per turn; each turn that times out wakes the scheduler and ticks the
  // loading screen.
  void WaitUntilAtMost(std::int32_t maxPending, std::uint32_t milliseconds);
  // WaitUntilAtMost with 0.
  void WaitUntilEmpty(std::uint32_t milliseconds);

  // Set by owners around their own waits; the job system ignores it.
  void SetSuspended(bool suspended) { Suspended.store(suspended ? 1 : 0); }
  bool IsSuspended() const { return Suspended.load() != 0; }
  const TQelString<char> &GetName() const { return Name; }
  std::uint32_t GetOwnerThreadId() const { return OwnerThreadId; }
  // Jobs launched and not yet finished.
  std::int32_t GetPendingCount() const { return PendingCount.load(); }

  // Job system use: a launch counts one more pending job; FinishJob files a finished one.
  void AddPending() { PendingCount.fetch_add(1); }
  void FinishJob(TAsynchronousTicket *ticket);

private:
  TQelString<char> Name;
  std::atomic<std::int32_t> Suspended{0};
  TEvent FinishedEvent{true, false};
  std::uint32_t OwnerThreadId;
  std::atomic<std::int32_t> PendingCount{0};
  TCriticalSection Lock;
  std::vector<TAsynchronousTicket *> FinishedList;
  std::vector<TAsynchronousTicket *> ProcessingList;
  std::vector<TAsynchronousTicket *> ReleasedList;
};

} // namespace Qelvane
