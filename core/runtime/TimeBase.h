// The time base of the engine: time stamps are readings of the high-resolution performance counter
// (64-bit ticks), converted to seconds, milliseconds or microseconds with the counter's frequency.
// The length of one processor cycle is measured too, for profiling code that counts cycles.
#pragma once

#include <cstdint>

namespace Qelvane {

// Performance-counter ticks per second.
double PerformanceFrequency();

// Seconds per performance-counter tick (1 / frequency).
double SecondsPerTick();

// The current time stamp, also stored through stamp when given.
std::int64_t GetPerformanceCounter(std::int64_t *stamp = nullptr);

// ticks x seconds per tick.
double TicksToSeconds(std::int64_t ticks);

// ticks x seconds per tick x 1000.
double TicksToMilliseconds(std::int64_t ticks);

// Seconds from start to end; 0 when end is before start.
double ElapsedSeconds(std::int64_t start, std::int64_t end);

// ElapsedSeconds x 1000.
double ElapsedMilliseconds(std::int64_t start, std::int64_t end);

// ElapsedSeconds x 1,000,000.
double ElapsedMicroseconds(std::int64_t start, std::int64_t end);

// frequency x seconds, truncated toward zero (clamped to the 64-bit range; 0 for NaN).
std::int64_t SecondsToTicks(double seconds);

// Measures the length of one processor cycle (time-stamp counter step) in seconds.
double MeasureCyclePeriod();

// Measures the cycle period again and keeps it (the program entry does so once its main thread
// runs at its final priority).
void RemeasureCyclePeriod();

// The kept cycle period, measured on first use when no measurement was kept yet.
double SecondsPerCycle();

} // namespace Qelvane
