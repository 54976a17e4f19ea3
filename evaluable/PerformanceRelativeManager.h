// The relative performance level of the effect system, between 0 (no headroom left) and 1 (all
// effects at full quality): the effect watchdog feeds it a sample once per run and expressions
// read it through the "TGetPerformanceRelative" leaf to thin out what they spawn. The level falls
// at once to any lower sample and climbs back slowly, so effects recover without oscillating.
// Created with the expression services; written by the watchdog, read by evaluations on any
// thread (one atomic word).
#pragma once

#include "core/memory/Singleton.h"

#include <atomic>

namespace Qelvane::Evaluable {

class TPerformanceRelativeManager final : public Meta::TSingleton<TPerformanceRelativeManager, 0> {
public:
  // The share of the gap to a higher sample the level climbs per sample.
  static constexpr float ClimbRate = 0.08f;
  // Above this the level snaps to full; below LowSnap to nothing.
  static constexpr float HighSnap = 0.99f;
  static constexpr float LowSnap = 0.01f;

  // Level 1.0, published as the instance.
  TPerformanceRelativeManager();
  ~TPerformanceRelativeManager() override = default;

  // Folds one sample in: the smaller of the sample and the level moved 8 % towards it, snapped
  // to 1.0 above 0.99 and to 0.0 below 0.01. A NaN sample leaves the level as it is.
  void Update(float sample);
  // The stored level.
  float GetLevel() const { return Level.load(std::memory_order_acquire); }

private:
  std::atomic<float> Level{1.0f};
};

} // namespace Qelvane::Evaluable
