// Timing statistics of the binding layer: one record per marker (a binding entry point the
// profiler watches), filled with samples of inclusive and children time and closed once per
// frame. The process holds at most 4096 markers; registering more is refused. Used with the
// interpreter lock held.
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace Qelvane::Python {

class TQelSipPythonMarkerStats : public Meta::TSingleton<TQelSipPythonMarkerStats, 1> {
public:
  // Markers the statistics hold.
  static constexpr std::uint32_t kMarkerCapacity = 4096;

  struct TMarkerRecord {
    std::uint32_t FrameCalls = 0;
    std::uint32_t HighestFrameCalls = 0;
    // Raw time units.
    std::int64_t LongestSample = 0;
    std::int64_t ShortestSample = std::numeric_limits<std::int64_t>::max();
    std::uint64_t LongestSampleChildren = 0;
    std::uint64_t SampleCount = 0;
    // Thousandths of the raw unit, truncated per sample.
    std::uint64_t TotalTime = 0;
    std::uint64_t TotalOwnTime = 0;
    std::uint64_t FrameTime = 0;
    std::uint64_t FrameOwnTime = 0;
    std::uint64_t HighestFrameTime = 0;
    std::uint64_t HighestFrameOwnTime = 0;
  };

  TQelSipPythonMarkerStats();

  // Stores (key, value) as the next marker and returns its record; null when all 4096 markers
  // are taken.
  TMarkerRecord *RegisterMarker(std::uint32_t key, std::uint32_t value);
  // Adds one sample of inclusive time and children time (raw units) to the record.
  static void AddSample(TMarkerRecord &record, std::int64_t inclusive, std::int64_t children);
  // Closes the frame of every registered record: highest values kept, frame values zeroed.
  void EndFrame();

  std::uint32_t GetMarkerCount() const { return MarkerCount; }
  std::uint32_t GetMarkerKey(std::uint32_t index) const { return Keys[index]; }
  std::uint32_t GetMarkerValue(std::uint32_t index) const { return Values[index]; }

private:
  std::uint32_t MarkerCount = 0;
  std::unique_ptr<std::uint32_t[]> Keys;
  std::unique_ptr<std::uint32_t[]> Values;
  std::unique_ptr<TMarkerRecord[]> Records;
};

} // namespace Qelvane::Python
