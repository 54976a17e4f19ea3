#include "core/runtime/TimeBase.h"

#include "core/platform/Clock.h"
#include "core/runtime/OnceInit.h"

#include <atomic>
#include <cmath>

namespace Qelvane {
namespace {

constexpr double Frequency = static_cast<double>(Platform::kPerformanceFrequency);
constexpr double TickSeconds = 1.0 / Frequency;

// The measuring loop: terms of 1/(k - 2) - 1/k for k = 3, 7, 11, ... below this bound, 50,000 of
// them.
constexpr std::uint32_t CycleLoopBound = 200003;

// Accumulator of the measuring loop, stored to memory in every iteration so that the loop's length
// does not depend on the optimiser.
volatile float CycleLoopAccumulator = 0.0f;

TOnceState CyclePeriodState;
std::atomic<double> CyclePeriod{0.0};

} // namespace

double PerformanceFrequency() {
  return Frequency;
}

double SecondsPerTick() {
  return TickSeconds;
}

std::int64_t GetPerformanceCounter(std::int64_t *stamp) {
  const std::int64_t now = static_cast<std::int64_t>(Platform::PerformanceCounter());
  if (stamp != nullptr) {
    *stamp = now;
  }
  return now;
}

double TicksToSeconds(std::int64_t ticks) {
  return static_cast<double>(ticks) * TickSeconds;
}

double TicksToMilliseconds(std::int64_t ticks) {
  return TicksToSeconds(ticks) * 1000.0;
}

double ElapsedSeconds(std::int64_t start, std::int64_t end) {
  if (end < start) {
    return 0.0;
  }
  return static_cast<double>(end - start) * TickSeconds;
}

double ElapsedMilliseconds(std::int64_t start, std::int64_t end) {
  return ElapsedSeconds(start, end) * 1000.0;
}

double ElapsedMicroseconds(std::int64_t start, std::int64_t end) {
  return ElapsedSeconds(start, end) * 1000000.0;
}

std::int64_t SecondsToTicks(double seconds) {
  const double ticks = Frequency * seconds;
  if (std::isnan(ticks)) {
    return 0;
  }
  // 2^63 is the first double above the 64-bit range.
  constexpr double Limit = 9223372036854775808.0;
  if (ticks >= Limit) {
    return INT64_MAX;
  }
  if (ticks <= -Limit) {
    return INT64_MIN;
  }
  return static_cast<std::int64_t>(ticks);
}

double MeasureCyclePeriod() {
  const std::uint64_t counterStart = Platform::PerformanceCounter();
  const std::uint64_t cyclesStart = Platform::ReadTimeStampCounter();
  for (std::uint32_t k = 3; k < CycleLoopBound; k += 4) {
    CycleLoopAccumulator = CycleLoopAccumulator + 1.0f / static_cast<float>(k - 2);
    CycleLoopAccumulator = CycleLoopAccumulator - 1.0f / static_cast<float>(k);
  }
  const std::uint64_t counterEnd = Platform::PerformanceCounter();
  const std::uint64_t cyclesEnd = Platform::ReadTimeStampCounter();
  const double seconds = static_cast<double>(counterEnd - counterStart) * TickSeconds;
  const std::uint64_t cycles = cyclesEnd - cyclesStart;
  return cycles != 0 ? seconds / static_cast<double>(cycles) : 0.0;
}

void RemeasureCyclePeriod() {
  CyclePeriod.store(MeasureCyclePeriod(), std::memory_order_release);
  CyclePeriodState.Run([] {});
}

double SecondsPerCycle() {
  if (!CyclePeriodState.IsDone()) {
    CyclePeriodState.Run(
        [] { CyclePeriod.store(MeasureCyclePeriod(), std::memory_order_release); });
  }
  return CyclePeriod.load(std::memory_order_acquire);
}

} // namespace Qelvane
