// Clocks: the performance counter (monotonic nanoseconds, so its frequency is 1e9), the 32-bit
// millisecond tick count that wraps after 49.7 days, the processor's time-stamp counter, and the
// local calendar time.
#pragma once

#include <cstdint>

namespace Qelvane::Platform {

// Performance-counter ticks per second: the counter counts nanoseconds.
constexpr std::uint64_t kPerformanceFrequency = 1000000000ull;

// Monotonic performance counter in nanoseconds; never goes back, unaffected by clock changes.
std::uint64_t PerformanceCounter();

// Milliseconds since the system started, cut to 32 bits (wraps).
std::uint32_t TickCount();

// The processor's time-stamp counter (cycles; for profiling only).
std::uint64_t ReadTimeStampCounter();

// Calendar time in the local time zone.
struct LocalTime {
  std::uint16_t year;         // e.g. 2024
  std::uint16_t month;        // 1 to 12
  std::uint16_t dayOfWeek;    // 0 Sunday to 6 Saturday
  std::uint16_t day;          // 1 to 31
  std::uint16_t hour;         // 0 to 23
  std::uint16_t minute;       // 0 to 59
  std::uint16_t second;       // 0 to 60 (leap second)
  std::uint16_t milliseconds; // 0 to 999
};

// The current local time.
LocalTime GetLocalTime();

// Seconds since 1970-01-01 UTC (wall clock).
std::int64_t UnixTime();

} // namespace Qelvane::Platform
