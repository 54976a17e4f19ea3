#pragma once
// The one scheduling thread of the job system. Launched jobs arrive in its incoming list; each
// pass moves them to the pending array, finishes the cancelled ones and dispatches the waiting job
// of highest priority whose needs fit the free budget (the first launched among equals).
#include "core/runtime/BasicThread.h"
#include "core/runtime/CriticalSection.h"

#include <vector>

namespace Qelvane {

class TAsynchronousTicket;
class TWorkingThreadPools;

class TSchedulingThread : public TBasicThread {
public:
  // Throws EException "CreateThread failed" when the system gives no thread.
  explicit TSchedulingThread(TWorkingThreadPools *pools);

  // Appends a launched or relaunched ticket and wakes the thread; from any thread.
  void Enqueue(TAsynchronousTicket *ticket);

protected:
  void Loop() override;

private:
  // One pass over the pending array; true when a ticket was dispatched.
  bool SchedulePass();

  TWorkingThreadPools *Pools;
  TCriticalSection Lock;
  std::vector<TAsynchronousTicket *> Incoming;
  std::vector<TAsynchronousTicket *> Batch;
  std::vector<TAsynchronousTicket *> Pending;
  std::vector<TAsynchronousTicket *> Scratch;
};

} // namespace Qelvane
