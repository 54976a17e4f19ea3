#include "ia/world/SimulationThreadCalls.h"

#include "core/commandbuffers/ASAPCallQueue.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"

namespace Qelvane::IA {

bool IsOnSimulationThread() {
  const std::uint32_t simulation = GetSimulationThreadId();
  return simulation == 0 || Platform::CurrentThreadId() == simulation;
}

bool RunOnSimulationThread(TDeferredCallHolder call) {
  if (IsOnSimulationThread()) {
    call->EvalNow(nullptr);
    return true;
  }
  TASAPCallQueue *queue = TASAPCallQueue::GetInstance();
  if (queue == nullptr) {
    // Running it here would race with the simulation; without a queue nothing would ever run it.
    return false;
  }
  queue->QueueForIA.Push(call);
  return true;
}

void RunQueuedSimulationThreadCalls() {
  if (TASAPCallQueue *queue = TASAPCallQueue::GetInstance()) {
    ExecuteAndDestroyAll(queue->QueueForIA);
  }
}

} // namespace Qelvane::IA
