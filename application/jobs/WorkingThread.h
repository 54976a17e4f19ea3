#pragma once
// A thread of one working-thread pool: waits until the scheduler hands it a job, runs the job's
// work, gives the job's resources back and returns to its pool's idle threads, then either queues
// the job for its next step or files it as finished.
#include "application/jobs/AsynchronousResources.h"
#include "core/runtime/BasicThread.h"

#include <atomic>

namespace Qelvane {

class TAsynchronousTicket;
class TWorkingThreadPools;
struct TWorkingThreadPool;

class TWorkingThread : public TBasicThread {
public:
  // Throws EException "CreateThread failed" when the system gives no thread.
  TWorkingThread(TWorkingThreadPools *pools, TWorkingThreadPool *pool, int preferredProcessor,
                 int priorityLevel, std::size_t stackSize);

  TWorkingThreadPool *GetPool() const { return Pool; }
  // Scheduler use, under the pools lock: the job to run and the resources taken for it.
  void HandJob(TAsynchronousTicket *job, TAsynchronousResources taken);

protected:
  void Loop() override;

private:
  // Runs the work and reports what escapes it; true when it ended normally.
  bool ExecuteReporting(TAsynchronousTicket *job);

  TWorkingThreadPools *Pools;
  TWorkingThreadPool *Pool;
  std::atomic<TAsynchronousTicket *> Job{nullptr};
  TAsynchronousResources Taken;
};

} // namespace Qelvane
