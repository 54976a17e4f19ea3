// A stopwatch on the performance counter: accumulated ticks plus the stamp of the running
// interval. Used where code measures how long it has been doing something (the loading manager's
// pacing, profiling scopes).
#pragma once

#include <cstdint>

namespace Qelvane {

class TStopwatch {
public:
  // Stopped at zero.
  TStopwatch() = default;

  // Starts measuring from now; a running stopwatch is left as it is.
  void Start();
  // Adds the running interval to the accumulated ticks and stops.
  void Stop();
  // Zero and stopped.
  void Reset();
  // Zero, running from now.
  void Restart();

  bool IsRunning() const { return Running; }
  // Accumulated ticks, the running interval included.
  std::int64_t GetElapsedTicks() const;
  // The same in seconds.
  double GetElapsedSeconds() const;

private:
  std::int64_t AccumulatedTicks = 0;
  std::int64_t StartCount = 0;
  bool Running = false;
};

} // namespace Qelvane
