// The clock of the transport layer's time stamps (the last send of a packet helper, the launch
// times of operations with a time-out): a monotonic counter and its frequency. The program reads
// the performance counter; tests drive a clock of their own.
#pragma once

#include <cstdint>

namespace Qelvane::Network {

class IMonotonicClock {
public:
  virtual ~IMonotonicClock() = default;
  // The counter now; never goes back.
  virtual std::uint64_t Now() const = 0;
  // Counter steps per second.
  virtual std::uint64_t TicksPerSecond() const = 0;
};

// The performance counter's clock, shared by the whole process.
const IMonotonicClock &PerformanceCounterClock();

// Milliseconds from start to end on the clock; 0 when end is before start.
double ElapsedMilliseconds(const IMonotonicClock &clock, std::uint64_t start, std::uint64_t end);

} // namespace Qelvane::Network
