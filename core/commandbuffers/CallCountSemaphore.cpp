#include "core/commandbuffers/CallCountSemaphore.h"

#include "core/platform/Thread.h"

namespace Qelvane {

namespace {

// Pause-hint rounds a consumer spins before it sleeps: a few microseconds, far less than a sleep
// and wake-up cost.
constexpr int kSpinsBeforeSleeping = 2000;
// The queue's ceiling of queued calls, far above anything that can be queued.
constexpr std::int32_t kMostUnits = 0x7fffffff;

} // namespace

TCallCountSemaphore::TCallCountSemaphore() : Sleepers(0, kMostUnits) {}

void TCallCountSemaphore::Release(std::int32_t count) {
  const std::int32_t before = Units.fetch_add(count, std::memory_order_acq_rel);
  if (before < 0) {
    const std::int32_t sleeping = -before;
    Sleepers.Release(sleeping < count ? sleeping : count);
  }
}

bool TCallCountSemaphore::TryWait() {
  std::int32_t units = Units.load(std::memory_order_relaxed);
  while (units > 0) {
    if (Units.compare_exchange_weak(units, units - 1, std::memory_order_acq_rel,
                                    std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

void TCallCountSemaphore::Wait() {
  for (int spin = 0; spin < kSpinsBeforeSleeping; ++spin) {
    if (TryWait()) {
      return;
    }
    Platform::SpinPause();
  }
  if (Units.fetch_sub(1, std::memory_order_acq_rel) > 0) {
    return;
  }
  Sleepers.Wait();
}

std::int32_t TCallCountSemaphore::Count() const {
  const std::int32_t units = Units.load(std::memory_order_acquire);
  return units > 0 ? units : 0;
}

} // namespace Qelvane
