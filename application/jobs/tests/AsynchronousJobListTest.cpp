#include "application/jobs/AsynchronousJobList.h"

#include "application/jobs/AsynchronousJobSubSet.h"
#include "application/jobs/WorkingThreadPools.h"
#include "application/jobs/tests/JobTestSupport.h"
#include "core/platform/Thread.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane {

using JobTest::TJobGate;
using JobTest::TRecordingJob;
using JobTest::UniformBudget;

namespace {

// Holds the only computing slot until the gate opens, so that the jobs launched meanwhile wait.
struct TJobListSlotHolder {
  TJobGate Gate;
  TRecordingJob Job{TAsynchronousResources::Asynchrone()};
  TJobListSlotHolder() {
    Job.Gate = &Gate;
    Job.Launch();
    Gate.AwaitWaiting(1);
  }
};

} // namespace

TEST(AsynchronousJobList, PicksHighestPriorityThenFirstLaunched) {
  TAsynchronousJobList jobList(UniformBudget(1, 1));
  TJobListSlotHolder holder;
  std::mutex orderLock;
  std::vector<char> order;
  struct Launch {
    char Name;
    float Priority;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float minusInfinity = -std::numeric_limits<float>::infinity();
  const Launch launches[] = {{'a', 0.0f},      {'f', -200000.0f}, {'d', nan}, {'b', 0.0f},
                             {'e', minusInfinity}, {'c', 5.0f}};
  std::vector<std::unique_ptr<TRecordingJob>> jobs;
  for (const Launch &launch : launches) {
    jobs.push_back(std::make_unique<TRecordingJob>(TAsynchronousResources::Asynchrone()));
    const char name = launch.Name;
    jobs.back()->Work = [&, name] {
      std::lock_guard<std::mutex> lock(orderLock);
      order.push_back(name);
    };
    jobs.back()->SetPriority(launch.Priority);
    jobs.back()->Launch();
  }
  holder.Gate.Open();
  jobList.GetDefaultJobSubSet()->WaitUntilEmpty(100);
  EXPECT_EQ(std::string(order.begin(), order.end()), "cabdef");
  for (const auto &job : jobs) {
    EXPECT_EQ(job->CompletedCount.load(), 1);
    EXPECT_EQ(job->GetState(), ATS_Idle);
  }
  EXPECT_EQ(holder.Job.CompletedCount.load(), 1);
}

TEST(AsynchronousJobList, OneDiskSlotSerialisesDiskJobsWhileComputingGoesOn) {
  TAsynchronousJobList jobList(UniformBudget(2, 1));
  TJobGate firstDisk;
  std::atomic<int> diskRunning{0};
  std::atomic<int> diskOverlap{0};
  const auto diskWork = [&] {
    if (diskRunning.fetch_add(1) != 0) {
      diskOverlap.fetch_add(1);
    }
    Platform::Sleep(1);
    diskRunning.fetch_sub(1);
  };
  TRecordingJob disk1(TAsynchronousResources::Disk());
  TRecordingJob disk2(TAsynchronousResources::Disk());
  disk1.Gate = &firstDisk;
  disk1.Work = diskWork;
  disk2.Work = diskWork;
  disk1.Launch();
  firstDisk.AwaitWaiting(1);
  disk2.Launch();
  TRecordingJob computing(TAsynchronousResources::Asynchrone());
  computing.Launch();
  computing.Wait(true);
  EXPECT_EQ(computing.CompletedCount.load(), 1);
  EXPECT_EQ(disk2.ExecuteCount.load(), 0);
  EXPECT_EQ(disk2.GetState(), ATS_Queued);
  firstDisk.Open();
  jobList.GetDefaultJobSubSet()->WaitUntilEmpty(100);
  EXPECT_EQ(disk2.CompletedCount.load(), 1);
  EXPECT_EQ(diskOverlap.load(), 0);
  EXPECT_EQ(jobList.GetPools().GetThreadCount(WTPK_Disk), 1u);
  EXPECT_EQ(jobList.GetPools().GetFreeResources(), UniformBudget(2, 1));
}

TEST(AsynchronousJobList, CancelledJobsCompleteWithOrWithoutRunning) {
  TAsynchronousJobList jobList(UniformBudget(1, 1));
  TJobListSlotHolder holder;
  TRecordingJob queued(TAsynchronousResources::Asynchrone());
  queued.Launch();
  queued.RequestCancel();
  holder.Job.RequestCancel();
  holder.Gate.Open();
  jobList.GetDefaultJobSubSet()->WaitUntilEmpty(100);
  EXPECT_EQ(queued.ExecuteCount.load(), 0);
  EXPECT_EQ(queued.CompletedCount.load(), 1);
  EXPECT_EQ(holder.Job.ExecuteCount.load(), 1);
  EXPECT_EQ(holder.Job.CompletedCount.load(), 1);
  EXPECT_EQ(queued.TakeCancelRequest(), 1);
  EXPECT_EQ(queued.TakeCancelRequest(), 0);
}

TEST(AsynchronousJobList, ReleasedTicketsAreDeletedOnlyWhenTheyComeBack) {
  TAsynchronousJobList jobList(UniformBudget(1, 1));
  std::atomic<int> deleted{0};
  auto *idle = new TRecordingJob(TAsynchronousResources::Asynchrone());
  idle->Deleted = &deleted;
  TAsynchronousTicket::Release(idle);
  EXPECT_EQ(deleted.load(), 1);

  TJobGate gate;
  auto *running = new TRecordingJob(TAsynchronousResources::Asynchrone());
  running->Deleted = &deleted;
  running->Gate = &gate;
  running->Launch();
  gate.AwaitWaiting(1);
  auto *queued = new TRecordingJob(TAsynchronousResources::Asynchrone());
  queued->Deleted = &deleted;
  queued->Launch();
  TAsynchronousTicket::Release(running);
  TAsynchronousTicket::Release(queued);
  EXPECT_EQ(running->CancelCount.load(), 1);
  EXPECT_EQ(queued->CancelCount.load(), 1);
  EXPECT_EQ(deleted.load(), 1);
  gate.Open();
  TAsynchronousJobSubSet &subSet = *jobList.GetDefaultJobSubSet();
  subSet.WaitUntilEmpty(100);
  EXPECT_EQ(deleted.load(), 1);
  EXPECT_EQ(running->CompletedCount.load(), 0);
  EXPECT_EQ(queued->CompletedCount.load(), 0);
  EXPECT_EQ(queued->ExecuteCount.load(), 0);
  EXPECT_EQ(running->GetState(), ATS_FinishedReleased);
  subSet.DeleteReleasedJobs();
  EXPECT_EQ(deleted.load(), 3);
}

namespace {

// Reads on the disk pool, then decodes on the computing pool.
class TJobListTwoStepJob : public TRecordingJob {
public:
  using TRecordingJob::TRecordingJob;
  bool WantsRelaunch() override { return Step == 1; }
  void PrepareRelaunch() override { SetResourceNeeds(TAsynchronousResources::Asynchrone()); }
  void Execute() override {
    // The first step holds until the test has looked at the pending count, which would
    // otherwise race with both steps finishing on a loaded machine.
    while (Step == 0 && !Released.load()) std::this_thread::yield();
    ++Step;
    Pools.push_back(GetResourceNeeds().PoolKind());
    Threads.push_back(Platform::CurrentThreadId());
    PendingSeen.push_back(GetJobSubSet()->GetPendingCount());
  }
  std::atomic<bool> Released{false};
  int Step = 0;
  std::vector<EWorkingThreadPoolKind> Pools;
  std::vector<std::uint32_t> Threads;
  std::vector<std::int32_t> PendingSeen;
};

} // namespace

TEST(AsynchronousJobList, RelaunchedJobRunsItsStepsOnTheirPools) {
  TAsynchronousJobList jobList(UniformBudget(1, 1));
  TAsynchronousJobSubSet subSet("ResourceLoading");
  TJobListTwoStepJob job(TAsynchronousResources::Disk(), &subSet);
  job.Launch();
  EXPECT_EQ(subSet.GetPendingCount(), 1);
  job.Released = true;
  job.Wait(true);
  EXPECT_EQ(job.CompletedCount.load(), 1);
  EXPECT_EQ(job.Pools, (std::vector<EWorkingThreadPoolKind>{WTPK_Disk, WTPK_Asynchrone}));
  EXPECT_EQ(job.PendingSeen, (std::vector<std::int32_t>{1, 1}));
  ASSERT_EQ(job.Threads.size(), 2u);
  EXPECT_NE(job.Threads[0], job.Threads[1]);
  EXPECT_EQ(subSet.GetPendingCount(), 0);
  EXPECT_EQ(jobList.GetPools().GetThreadCount(WTPK_Disk), 1u);
  EXPECT_EQ(jobList.GetPools().GetThreadCount(WTPK_Asynchrone), 1u);
  EXPECT_EQ(jobList.GetDefaultJobSubSet()->GetPendingCount(), 0);
}

TEST(AsynchronousJobList, WaitingOnAnEmptySubsetReturnsAtOnce) {
  TAsynchronousJobList jobList(UniformBudget(1, 1));
  TAsynchronousJobSubSet subSet("Empty");
  const auto start = std::chrono::steady_clock::now();
  subSet.WaitUntilEmpty(100000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(AsynchronousJobList, WaitWithoutProcessingReturnsOnceTheWorkIsOver) {
  TAsynchronousJobList jobList(UniformBudget(1, 1));
  TRecordingJob job(TAsynchronousResources::Asynchrone());
  job.Launch();
  job.Wait(false);
  EXPECT_EQ(job.GetState(), ATS_Finished);
  EXPECT_EQ(job.GetPriority(), std::numeric_limits<float>::max());
  EXPECT_EQ(job.CompletedCount.load(), 0);
  jobList.ProcessDefaultFinishedJobs();
  EXPECT_EQ(job.CompletedCount.load(), 1);
}

TEST(AsynchronousJobList, ThrowingJobIsReportedAndStillCompletes) {
  TestSupport::MessageBoxCapture boxes;
  std::uint32_t workerId = 0;
  TJobGate abandonedGate;
  {
    TAsynchronousJobList jobList(UniformBudget(1, 1));
    TRecordingJob job(TAsynchronousResources::Asynchrone());
    job.Work = [&] {
      workerId = Platform::CurrentThreadId();
      throw EException("disk on fire");
    };
    job.Launch();
    job.Wait(true);
    EXPECT_EQ(job.CompletedCount.load(), 1);
    EXPECT_EQ(jobList.GetPools().GetFreeResources(), UniformBudget(1, 1));
    // The thread went back to its pool: a second job reuses it.
    TRecordingJob next(TAsynchronousResources::Asynchrone());
    next.Launch();
    next.Wait(true);
    EXPECT_EQ(jobList.GetPools().GetThreadCount(WTPK_Asynchrone), 1u);

    auto *abandoned = new TRecordingJob(TAsynchronousResources::Asynchrone());
    abandoned->Work = [] { throw std::bad_alloc(); };
    abandoned->Gate = &abandonedGate;
    abandoned->Launch();
    abandonedGate.AwaitWaiting(1);
    TAsynchronousTicket::Release(abandoned);
    abandonedGate.Open();
    // The destructor waits for it, deletes it and returns.
  }
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::u16string expected = u"Qelvane::EException raised in working thread loop " +
                                  [&] {
                                    std::u16string digits;
                                    for (char c : std::to_string(workerId)) {
                                      digits.push_back(static_cast<char16_t>(c));
                                    }
                                    return digits;
                                  }() +
                                  u"\ndisk on fire\n";
  EXPECT_EQ(requests[0].text, expected);
  EXPECT_EQ(requests[0].caption, u"Qelvane::EException");
  EXPECT_EQ(requests[1].caption, u"Out of memory");
}

TEST(AsynchronousJobList, ThreadCreationFailureLeavesTheBudgetAndTheTicketUsable) {
  TestSupport::MessageBoxCapture boxes;
  TAsynchronousJobList jobList(UniformBudget(1, 1));
  TWorkingThreadPools::InjectThreadCreationFailures(2);
  TRecordingJob job(TAsynchronousResources::Asynchrone());
  job.Launch();
  while (boxes.Count() == 0) {
    std::this_thread::yield();
  }
  EXPECT_EQ(jobList.GetPools().GetFreeResources(), UniformBudget(1, 1));
  EXPECT_EQ(job.GetState(), ATS_Queued);
  // Each turn of Wait wakes the scheduler, which tries again until a thread is made.
  job.Wait(true);
  TWorkingThreadPools::InjectThreadCreationFailures(0);
  EXPECT_EQ(job.CompletedCount.load(), 1);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, u"CreateThread failed");
}

} // namespace Qelvane
