#include "core/commandbuffers/SoftwareCommandBufferEvaluator_Thread.h"

#include "core/commandbuffers/SoftwareCommandBufferEvaluator.h"

namespace Qelvane {

TSoftwareCommandBufferEvaluator_Thread::TSoftwareCommandBufferEvaluator_Thread(
    TSoftwareCommandBufferEvaluator *evaluator, std::uint32_t index, int priorityLevel)
    : TBasicThread(0, priorityLevel, TSoftwareCommandBufferEvaluator::WorkerStackSize),
      Evaluator(evaluator), Index(index) {}

void TSoftwareCommandBufferEvaluator_Thread::Loop() {
  Evaluator->RunWorkerLoop();
}

} // namespace Qelvane
