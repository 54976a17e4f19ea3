#include "core/runtime/Stopwatch.h"

#include "core/runtime/TimeBase.h"

namespace Qelvane {

void TStopwatch::Start() {
  if (!Running) {
    StartCount = GetPerformanceCounter();
    Running = true;
  }
}

void TStopwatch::Stop() {
  if (Running) {
    const std::int64_t now = GetPerformanceCounter();
    AccumulatedTicks += now > StartCount ? now - StartCount : 0;
    Running = false;
  }
}

void TStopwatch::Reset() {
  AccumulatedTicks = 0;
  StartCount = 0;
  Running = false;
}

void TStopwatch::Restart() {
  AccumulatedTicks = 0;
  StartCount = GetPerformanceCounter();
  Running = true;
}

std::int64_t TStopwatch::GetElapsedTicks() const {
  if (!Running) {
    return AccumulatedTicks;
  }
  const std::int64_t now = GetPerformanceCounter();
  return AccumulatedTicks + (now > StartCount ? now - StartCount : 0);
}

double TStopwatch::GetElapsedSeconds() const {
  return TicksToSeconds(GetElapsedTicks());
}

} // namespace Qelvane
