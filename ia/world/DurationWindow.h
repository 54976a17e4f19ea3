// How long the recent turns and real-time steps took, for the players' performance values: a
// ring of the last N durations in microseconds and their mean.
#pragma once

#include "core/platform/Clock.h"

#include <cmath>
#include <cstdint>

namespace Qelvane::IA {

template <std::uint32_t N> class TDurationWindow {
public:
  // Stores the microseconds since the performance-counter value start (0 when the counter went
  // backwards), replacing the oldest sample once N are held.
  void AddSample(std::uint64_t start) {
    const std::uint64_t now = Platform::PerformanceCounter();
    AddMicroseconds(
        now > start ? double(now - start) * 1e6 / double(Platform::kPerformanceFrequency) : 0.0);
  }
  // Stores a duration in microseconds.
  void AddMicroseconds(double microseconds) {
    if (Count < N) {
      Samples[Count++] = microseconds;
      return;
    }
    // Once full the count cycles through N to 2N - 1 and names the oldest slot.
    Samples[Count - N] = microseconds;
    Count = Count + 1 == 2 * N ? N : Count + 1;
  }
  // The mean of the held samples; 0 when none is held.
  double GetMean() const {
    const std::uint32_t held = Count < N ? Count : N;
    if (held == 0) {
      return 0.0;
    }
    double sum = 0.0;
    for (std::uint32_t i = 0; i < held; ++i) {
      sum += Samples[i];
    }
    return sum / held;
  }

private:
  std::uint32_t Count = 0;
  double Samples[N] = {};
};

// A player's latest mean durations, in microseconds.
struct TPlayerTimings {
  std::int32_t Player = 0;
  double Deterministic = 0.0;
  double Realtime = 0.0;

  // 4 while turns take at most 100 ms and real-time steps 16.7 ms, falling to 0 at 172 ms and
  // 43.3 ms: the lesser of the two.
  std::int32_t GetPerformanceValue() const {
    const std::int32_t turns = Scale(Deterministic, kTurnFast, kTurnSlow);
    const std::int32_t steps = Scale(Realtime, kStepFast, kStepSlow);
    return turns < steps ? turns : steps;
  }

private:
  // Microseconds of a turn and of a real-time step at which the value starts falling and
  // (times 0.8) reaches 0: a turn is 200 ms, a display step 1/60 s.
  static constexpr double kTurnFast = 100000.0;
  static constexpr double kTurnSlow = 190000.0;
  static constexpr double kStepFast = 16666.666666666668;
  static constexpr double kStepSlow = 50000.0;

  static std::int32_t Scale(double value, double low, double high) {
    double c = (value - low) / (high - low) * 1.25;
    c = c < 0.0 ? 0.0 : (c > 1.0 ? 1.0 : c);
    return static_cast<std::int32_t>(std::trunc(4.0 * (1.0 - c)));
  }
};

} // namespace Qelvane::IA
