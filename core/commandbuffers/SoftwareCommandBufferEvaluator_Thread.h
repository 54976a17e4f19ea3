// One worker thread of a command-buffer evaluator: its body is the evaluator's worker loop, which
// takes calls from the evaluator's queue until the evaluator terminates.
#pragma once

#include "core/runtime/BasicThread.h"

#include <cstdint>

namespace Qelvane {

class TSoftwareCommandBufferEvaluator;

class TSoftwareCommandBufferEvaluator_Thread final : public TBasicThread {
public:
  // Created held at its start gate, with the evaluator's stack size, on preferred processor 0.
  TSoftwareCommandBufferEvaluator_Thread(TSoftwareCommandBufferEvaluator *evaluator,
                                         std::uint32_t index, int priorityLevel);

  // The worker's index in its evaluator.
  std::uint32_t GetIndex() const { return Index; }

protected:
  void Loop() override;

private:
  TSoftwareCommandBufferEvaluator *Evaluator;
  std::uint32_t Index;
};

} // namespace Qelvane
