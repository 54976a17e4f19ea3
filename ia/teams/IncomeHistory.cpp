#include "ia/teams/IncomeHistory.h"

#include "ia/save/StreamSaveReader.h"

#include <algorithm>
#include <atomic>

namespace Qelvane::IA {
namespace {

// Bytes of a saved sample.
constexpr std::uint32_t kIncomeSampleBytes = 8;

std::atomic<std::uint32_t> IncomeAverageOnPeriod{0};

} // namespace

std::uint32_t GetAverageOnPeriod() { return IncomeAverageOnPeriod.load(); }

void SetAverageOnPeriod(std::uint32_t seconds) { IncomeAverageOnPeriod.store(seconds); }

TIncomeHistory::TIncomeHistory() {
  std::copy(std::begin(kInitialPlanning), std::end(kInitialPlanning), Planning);
  Samples.push_back(TSample{0.0f, 0});
}

void TIncomeHistory::AddSample(float time, std::int32_t amount) {
  Samples.push_back(TSample{time, amount});
  const float window = float(GetAverageOnPeriod());
  if (time > Samples[0].Time + window && Samples.size() > 1) {
    Samples.EraseAt(0);
  }
  // The amounts add as 32-bit integers (wrapping, never undefined).
  std::uint32_t sum = 0;
  for (const TSample &sample : Samples) {
    sum += std::uint32_t(sample.Amount);
  }
  Rate = float(std::int32_t(sum));
  if (time > Samples[0].Time) {
    Rate = float(std::int32_t(sum)) / (time - Samples[0].Time);
  }
}

void TIncomeHistory::FillState(TSaveWriter &writer) const {
  writer.WriteValue<float>(Rate);
  writer.WriteValue<float>(Planning[3]);
  writer.WriteValue<float>(Planning[2]);
  writer.WriteValue<std::int32_t>(std::int32_t(Samples.size()));
  for (const TSample &sample : Samples) {
    writer.WriteValue<float>(sample.Time);
    writer.WriteValue<std::int32_t>(sample.Amount);
  }
}

bool TIncomeHistory::LoadState(TStreamSaveReader &reader) {
  const float rate = reader.ReadValue<float>();
  const float fourth = reader.ReadValue<float>();
  const float third = reader.ReadValue<float>();
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed() || !reader.CheckCount(count, kIncomeSampleBytes)) {
    return false;
  }
  Rate = rate;
  Planning[3] = fourth;
  Planning[2] = third;
  Samples.Resize(std::uint32_t(count), TSample{0.0f, 0});
  for (TSample &sample : Samples) {
    sample.Time = reader.ReadValue<float>();
    sample.Amount = reader.ReadValue<std::int32_t>();
  }
  return !reader.HasFailed();
}

} // namespace Qelvane::IA
