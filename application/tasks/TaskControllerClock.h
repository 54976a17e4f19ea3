// One clock of a task controller: a turn count and a time in seconds, advanced once per run of
// the controller. A smoothed clock (the main thread's) advances by the mean of its last steps
// rather than by the latest one, so that one slow frame does not jerk game time.
#pragma once

#include <cstdint>

namespace Qelvane {

// What a task or a layer reads of a clock.
struct TTaskClockValue {
  std::uint32_t Turn = 0;
  double Seconds = 0;
};

class TTaskControllerClock {
public:
  // The number of last raw times the smoothed mean is taken over.
  static constexpr std::uint32_t HistorySize = 10;

  explicit TTaskControllerClock(bool smoothed) : Smoothed(smoothed) {}

  // Advances by the step; a smoothed clock advances by the mean of its recent steps and not at
  // all on its very first advance, when no step has been measured yet.
  void Advance(double step);

  TTaskClockValue GetValue() const { return {Turn, Seconds}; }
  std::uint32_t GetTurn() const { return Turn; }
  double GetSeconds() const { return Seconds; }
  bool IsSmoothed() const { return Smoothed; }

private:
  bool Smoothed;
  std::uint32_t Turn = 0;
  double Seconds = 0;
  double RawTime = 0;
  double History[HistorySize] = {};
  std::uint32_t HistoryCount = 0;
  std::uint32_t HistoryIndex = 0;
};

} // namespace Qelvane
