#include "network/transport/MonotonicClock.h"

#include "core/platform/Clock.h"

namespace Qelvane::Network {
namespace {

class TPerformanceCounterClock final : public IMonotonicClock {
public:
  std::uint64_t Now() const override { return Platform::PerformanceCounter(); }
  std::uint64_t TicksPerSecond() const override { return Platform::kPerformanceFrequency; }
};

constexpr double kClockMillisecondsPerSecond = 1000.0;

} // namespace

const IMonotonicClock &PerformanceCounterClock() {
  static const TPerformanceCounterClock clock;
  return clock;
}

double ElapsedMilliseconds(const IMonotonicClock &clock, std::uint64_t start, std::uint64_t end) {
  if (end <= start) {
    return 0.0;
  }
  return static_cast<double>(end - start) * kClockMillisecondsPerSecond /
         static_cast<double>(clock.TicksPerSecond());
}

} // namespace Qelvane::Network
