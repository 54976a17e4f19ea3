#include "core/platform/Clock.h"

#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Qelvane::Platform {

namespace {

std::uint64_t ReadClock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
}

} // namespace

std::uint64_t PerformanceCounter() {
  return ReadClock(CLOCK_MONOTONIC);
}

std::uint32_t TickCount() {
  return std::uint32_t(ReadClock(CLOCK_MONOTONIC) / 1000000ull);
}

std::uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return PerformanceCounter();
#endif
}

LocalTime GetLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  localtime_r(&now.tv_sec, &parts);
  LocalTime result{};
  result.year = std::uint16_t(parts.tm_year + 1900);
  result.month = std::uint16_t(parts.tm_mon + 1);
  result.dayOfWeek = std::uint16_t(parts.tm_wday);
  result.day = std::uint16_t(parts.tm_mday);
  result.hour = std::uint16_t(parts.tm_hour);
  result.minute = std::uint16_t(parts.tm_min);
  result.second = std::uint16_t(parts.tm_sec);
  result.milliseconds = std::uint16_t(now.tv_nsec / 1000000);
  return result;
}

std::int64_t UnixTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t(now.tv_sec);
}

} // namespace Qelvane::Platform
