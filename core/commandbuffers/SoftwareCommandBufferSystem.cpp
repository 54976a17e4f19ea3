#include "core/commandbuffers/SoftwareCommandBufferSystem.h"

#include "core/commandbuffers/EvaluatorThreadCount.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"

namespace Qelvane {

TSCBEvaluatorMultiThread::TSCBEvaluatorMultiThread(bool immediate)
    : TSCBEvaluatorMultiThread(immediate, GetEvaluatorThreadCount()) {}

TSCBEvaluatorMultiThread::TSCBEvaluatorMultiThread(bool immediate, std::uint32_t workerCount)
    : Meta::TSingleton<TSCBEvaluatorMultiThread, 0>(this),
      TSoftwareCommandBufferEvaluator(ThreadNamePrefix, immediate, workerCount,
                                      WorkerPriorityLevel) {}

TSCBEvaluatorMultiThread::~TSCBEvaluatorMultiThread() {
  Shutdown();
}

TSCBEvaluatorImmediate::TSCBEvaluatorImmediate()
    : Meta::TSingleton<TSCBEvaluatorImmediate, 0>(this),
      TSoftwareCommandBufferEvaluator(ThreadNamePrefix, true, 0,
                                      TSCBEvaluatorMultiThread::WorkerPriorityLevel) {}

TSCBEvaluatorImmediate::~TSCBEvaluatorImmediate() {
  Shutdown();
}

TSoftwareCommandBufferEvaluator *GetSCBEvaluator(bool multiThreaded) {
  if (multiThreaded) {
    return TSCBEvaluatorMultiThread::GetInstance();
  }
  return TSCBEvaluatorImmediate::GetInstance();
}

void StartSoftwareCommandBufferSystem(bool immediateFlagForTheMultiThreadedEvaluator) {
  RegisterSoftwareCommandBufferSlot();
  new TSCBEvaluatorMultiThread(immediateFlagForTheMultiThreadedEvaluator);
  new TSCBEvaluatorImmediate();
  TTheadLocalSoftwareCommandBufferSystemData *record = GetThreadCommandBufferData();
  refptr<TSoftwareCommandBufferWritePort> released = std::move(record->CurrentWritePort);
}

void StopSoftwareCommandBufferSystem() {
  // The evaluators go first: shutting one down waits on a port, which uses this thread's record.
  delete TSCBEvaluatorMultiThread::GetInstance();
  delete TSCBEvaluatorImmediate::GetInstance();
  DestroyThreadCommandBufferData();
}

void CheckEmptyAllEvaluators() {
  TSoftwareCommandBufferEvaluator *multiThreaded = GetSCBEvaluator(true);
  TSoftwareCommandBufferEvaluator *immediate = GetSCBEvaluator(false);
  if (multiThreaded != nullptr) {
    multiThreaded->DrainKillList();
  }
  if (immediate != nullptr) {
    immediate->DrainKillList();
  }
  if (multiThreaded != nullptr) {
    multiThreaded->CheckEmpty_WaitForFullCompletionAsRecovery();
  }
  if (immediate != nullptr) {
    immediate->CheckEmpty_WaitForFullCompletionAsRecovery();
  }
}

} // namespace Qelvane
