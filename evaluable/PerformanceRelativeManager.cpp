#include "evaluable/PerformanceRelativeManager.h"

namespace Qelvane::Evaluable {

TPerformanceRelativeManager::TPerformanceRelativeManager()
    : TSingleton<TPerformanceRelativeManager, 0>(this) {}

void TPerformanceRelativeManager::Update(float sample) {
  // A sample of limits that are not set (0 / 0) says nothing about the headroom.
  if (sample != sample) {
    return;
  }
  const float level = Level.load(std::memory_order_acquire);
  const float smoothed = level + (sample - level) * ClimbRate;
  const float candidate = sample < smoothed ? sample : smoothed;
  float next = candidate;
  if (candidate > HighSnap) {
    next = 1.0f;
  } else if (candidate < LowSnap) {
    next = 0.0f;
  }
  Level.exchange(next, std::memory_order_acq_rel);
}

} // namespace Qelvane::Evaluable
