#include "python/MarkerStats.h"

#include <algorithm>

namespace Qelvane::Python {

namespace {
// Samples are summed in thousandths of the raw unit.
constexpr double kSampleScale = 0.001;
} // namespace

TQelSipPythonMarkerStats::TQelSipPythonMarkerStats()
    : TSingleton<TQelSipPythonMarkerStats, 1>(this),
      Keys(std::make_unique<std::uint32_t[]>(kMarkerCapacity)),
      Values(std::make_unique<std::uint32_t[]>(kMarkerCapacity)),
      Records(std::make_unique<TMarkerRecord[]>(kMarkerCapacity)) {}

TQelSipPythonMarkerStats::TMarkerRecord *
TQelSipPythonMarkerStats::RegisterMarker(std::uint32_t key, std::uint32_t value) {
  if (MarkerCount == kMarkerCapacity) {
    return nullptr;
  }
  Keys[MarkerCount] = key;
  Values[MarkerCount] = value;
  return &Records[MarkerCount++];
}

void TQelSipPythonMarkerStats::AddSample(TMarkerRecord &record, std::int64_t inclusive,
                                         std::int64_t children) {
  const std::int64_t t = std::max(inclusive, children);
  ++record.SampleCount;
  const auto scaled = static_cast<std::uint64_t>(static_cast<double>(t) * kSampleScale);
  const auto own = static_cast<std::uint64_t>(static_cast<double>(t - children) * kSampleScale);
  record.TotalTime += scaled;
  record.FrameTime += scaled;
  record.TotalOwnTime += own;
  record.FrameOwnTime += own;
  ++record.FrameCalls;
  if (t > record.LongestSample) {
    record.LongestSample = t;
    record.LongestSampleChildren = static_cast<std::uint64_t>(children);
  }
  record.ShortestSample = std::min(record.ShortestSample, inclusive);
}

void TQelSipPythonMarkerStats::EndFrame() {
  for (std::uint32_t i = 0; i < MarkerCount; ++i) {
    TMarkerRecord &record = Records[i];
    record.HighestFrameCalls = std::max(record.HighestFrameCalls, record.FrameCalls);
    record.FrameCalls = 0;
    record.HighestFrameTime = std::max(record.HighestFrameTime, record.FrameTime);
    record.HighestFrameOwnTime = std::max(record.HighestFrameOwnTime, record.FrameOwnTime);
    record.FrameTime = 0;
    record.FrameOwnTime = 0;
  }
}

} // namespace Qelvane::Python
