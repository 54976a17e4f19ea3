#pragma once
// An asynchronous job: loading or computing work that must not stall the main thread. A job class
// derives from TAsynchronousTicket, does its work in Execute (on a working thread) and receives
// its result in OnCompleted (on the thread that processes its job subset, as a rule the main
// thread once per frame). The owner launches it, may raise its priority, cancel it or release it;
// the scheduling thread of TAsynchronousJobList picks among the waiting jobs.
#include "application/jobs/AsynchronousResources.h"
#include "core/runtime/QelString.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TAsynchronousJobSubSet;

// Values of a ticket's State.
enum EAsynchronousTicketState : std::int32_t {
  ATS_Idle = 0,
  ATS_BeingDeleted = 1,
  ATS_Queued = 2,
  ATS_Running = 3,
  ATS_FinishedReleased = 4,
  ATS_Finished = 5,
};

class TAsynchronousTicket {
public:
  // A null subset stands for the job list's default subset.
  explicit TAsynchronousTicket(TAsynchronousResources resourceNeeds,
                               TAsynchronousJobSubSet *jobSubSet = nullptr);
  virtual ~TAsynchronousTicket();
  TAsynchronousTicket(const TAsynchronousTicket &) = delete;
  TAsynchronousTicket &operator=(const TAsynchronousTicket &) = delete;

  // The work; runs on a working thread unless the ticket was cancelled first.
  virtual void Execute() = 0;
  // Runs on the subset's processing thread once the work is over (or skipped after a cancel).
  virtual void OnCompleted() = 0;
  // Called when the owner releases a ticket that is still in the job system.
  virtual void OnCancel() {}
  // Reads and clears the cancel request; returns the old value.
  virtual std::int32_t TakeCancelRequest();
  // Asked on the working thread after each run: true queues the job again for another step.
  virtual bool WantsRelaunch() { return false; }
  // Called on the working thread before a relaunch; a multi-step job switches its needs here.
  virtual void PrepareRelaunch() {}
  // The class's run-time type name.
  virtual TQelString<char> GetName() const;

  // Queues the ticket (idle or completed) into its subset; the cancel request is kept.
  void Launch();
  // Larger runs first; may change while the ticket waits.
  void SetPriority(float priority);
  void SetResourceNeeds(TAsynchronousResources needs);
  // A waiting ticket then finishes without running; a running one finishes its run.
  void RequestCancel();
  // Gives the ticket up: an idle ticket is deleted now, any other gets OnCancel once and is
  // deleted by its subset's DeleteReleasedJobs. The caller must not touch it afterwards.
  static void Release(TAsynchronousTicket *ticket);
  // On the subset's owner thread: raises the priority to the largest float and waits until the
  // completion was delivered (processing finished jobs), or, without processing or for a released
  // ticket, until the ticket is neither queued nor running.
  void Wait(bool processFinishedJobs);

  std::int32_t GetState() const { return State.load(); }
  float GetPriority() const { return Priority.load(); }
  bool IsCancelRequested() const { return CancelRequested.load() != 0; }
  bool IsReleasedByOwner() const { return ReleasedByOwner.load() != 0; }
  TAsynchronousResources GetResourceNeeds() const { return ResourceNeeds.load(); }
  // The subset the ticket is launched into: the given one, else the default subset.
  TAsynchronousJobSubSet *GetJobSubSet() const;

  // Job system use: state changes made by the scheduler, the working threads and the subsets.
  void SetState(EAsynchronousTicketState state) { State.store(state); }

private:
  std::atomic<std::int32_t> State{ATS_Idle};
  std::atomic<float> Priority{0.0f};
  std::atomic<std::int32_t> CancelRequested{0};
  std::atomic<std::int32_t> ReleasedByOwner{0};
  TAsynchronousJobSubSet *JobSubSet;
  // Written by the owner or PrepareRelaunch, read by the scheduler: one atomic word.
  std::atomic<TAsynchronousResources> ResourceNeeds;
};

} // namespace Qelvane
