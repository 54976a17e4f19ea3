// The context of one evaluation of typed expressions: for each variability (how often a value may
// change), the change stamp its cached values are compared with and the number of values that a
// batch holds at that level (1 when the value is the same for the whole batch). Built on the stack
// by whoever evaluates (an action, a particle evolver) or kept and reset by a running action.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

class TEvaluationContext {
public:
  // The variability levels, from "Constant" to "ParticleAlways", in their fixed order.
  static constexpr std::uint32_t VariabilityCount = 11;

  // Per variability: the stamp the level is at and the batch size at that level.
  struct TVariabilityState {
    std::int32_t Stamp = 1;
    std::int32_t BatchSize = 1;
  };

  // Every stamp and batch size at 1.
  TEvaluationContext() = default;

  // The batch size at the variability of that index (index < VariabilityCount).
  std::uint32_t GetBatchSize(std::uint32_t variabilityIndex) const {
    return std::uint32_t(Variabilities[variabilityIndex].BatchSize);
  }
  // The change stamp of the variability of that index.
  std::int32_t GetStamp(std::uint32_t variabilityIndex) const {
    return Variabilities[variabilityIndex].Stamp;
  }
  // Sets the stamp and batch size of the variability of that index.
  void SetVariabilityState(std::uint32_t variabilityIndex, std::int32_t stamp,
                           std::int32_t batchSize) {
    Variabilities[variabilityIndex] = {stamp, batchSize};
  }

  TVariabilityState Variabilities[VariabilityCount];
};

// Sets the change stamp and batch size of every variability of the context to 1, as a reused
// context starts each evaluation.
void ResetVariabilityStamps(TEvaluationContext &context);

} // namespace Qelvane::Evaluable
