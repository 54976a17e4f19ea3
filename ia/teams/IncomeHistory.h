// A sliding window of income samples and the average income per second over it. Every side keeps
// one in its match statistics, and the computer player's production planning keeps one with its
// own planning values; both save it in the same form.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveWriter;
class TStreamSaveReader;

// The tunable window of the income average ("AverageOnPeriod", whole seconds); 0 until the
// computer player's configuration sets it.
std::uint32_t GetAverageOnPeriod();
void SetAverageOnPeriod(std::uint32_t seconds);

class TIncomeHistory {
public:
  struct TSample {
    float Time;
    std::int32_t Amount;
  };
  // The planning values a history starts with, which a side's history never changes.
  static constexpr float kInitialPlanning[5] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

  // Rate 0 and the one sample (0.0, 0): a history is never empty.
  TIncomeHistory();

  // Appends the sample; drops the oldest one (at most one per call) once the time is more than
  // the window past it, then the rate is the sum of the amounts per second since the oldest.
  void AddSample(float time, std::int32_t amount);
  const evector<TSample> &GetSamples() const { return Samples; }
  float GetRate() const { return Rate; }
  float GetPlanningValue(std::uint32_t index) const { return Planning[index]; }

  // Rate, the fourth and third planning values, the sample count, then each sample.
  void FillState(TSaveWriter &writer) const;
  // Reads what FillState wrote; false when the bytes are short or the count is negative or more
  // than the bytes left can hold (the history then keeps its samples).
  bool LoadState(TStreamSaveReader &reader);

private:
  evector<TSample> Samples;
  float Rate = 0.0f;
  float Planning[5];
};

} // namespace Qelvane::IA
