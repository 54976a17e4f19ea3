#include "application/jobs/WorkingThread.h"

#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousTicket.h"
#include "application/jobs/WorkingThreadPools.h"
#include "core/platform/Thread.h"
#include "core/runtime/BlockingMessageBox.h"
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "core/runtime/Exception.h"
#include "core/runtime/ShutdownGate.h"

#include <cstdio>
#include <new>
#include <typeinfo>

namespace Qelvane {

namespace {

// Room of a failure text: cut to fit, always terminated.
constexpr std::size_t kWorkingThreadFailureTextSize = 4096;

} // namespace

TWorkingThread::TWorkingThread(TWorkingThreadPools *pools, TWorkingThreadPool *pool,
                               int preferredProcessor, int priorityLevel, std::size_t stackSize)
    : TBasicThread(preferredProcessor, priorityLevel, stackSize), Pools(pools), Pool(pool) {}

void TWorkingThread::HandJob(TAsynchronousTicket *job, TAsynchronousResources taken) {
  Taken = taken;
  Job.store(job);
}

bool TWorkingThread::ExecuteReporting(TAsynchronousTicket *job) {
  char text[kWorkingThreadFailureTextSize];
  const int threadId = static_cast<int>(Platform::CurrentThreadId());
  try {
    job->Execute();
    return true;
  } catch (const EException &failure) {
    const TQelString<char> type = RTTI::DemangledTypeName(typeid(failure).name());
    std::snprintf(text, sizeof(text), "%s raised in working thread loop %d\n%s\n", type.c_str(),
                  threadId, failure.what());
    ShowBlockingMessageBox(text, type.c_str());
  } catch (const std::bad_alloc &) {
    std::snprintf(text, sizeof(text), "OUT OF MEMORY error in working thread loop %d\n", threadId);
    ShowBlockingMessageBox(text, "Out of memory");
  } catch (const std::exception &failure) {
    const TQelString<char> type = RTTI::DemangledTypeName(typeid(failure).name());
    std::snprintf(text, sizeof(text), "Unexpected %s in working thread loop %d\n", type.c_str(),
                  threadId);
    ShowBlockingMessageBox(text, "Exception");
  }
  return false;
}

void TWorkingThread::Loop() {
  while (!WaitForWakeOrStop()) {
    TAsynchronousTicket *job = Job.exchange(nullptr);
    if (job == nullptr) {
      continue;
    }
    const TAsynchronousResources taken = Taken;
    // A job whose work failed is over: it is not relaunched, but its resources, this thread and
    // its completion all come back as after a normal run.
    bool ranNormally = true;
    if (!job->IsCancelRequested()) {
      ranNormally = ExecuteReporting(job);
    }
    Pools->ReturnThread(this, taken);
    TAsynchronousJobList *jobList = Pools->GetJobList();
    if (ranNormally && job->WantsRelaunch()) {
      job->PrepareRelaunch();
      job->SetState(ATS_Queued);
      jobList->Enqueue(job);
    } else {
      jobList->FinishJob(job);
    }
    PassShutdownGate();
  }
  Pools->CountEndedThread();
}

} // namespace Qelvane
