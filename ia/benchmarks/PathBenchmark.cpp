// Movement paths against a plain std::vector of the same segments, which a programmer would reach
// for instead, on what the simulation does with a unit's path: building a short route (most hold
// four segments or fewer), copying it into a target, and measuring its cost with a road bonus.
#include "ia/movement/Path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Qelvane::Vector2;
using Qelvane::IA::kNoPathId;
using Qelvane::IA::TPath;
using Qelvane::IA::TSegmentPath;

// Segments of a typical unit route.
constexpr std::uint32_t kPathBenchSegments = 4;
// Routes built per iteration.
constexpr std::uint32_t kPathBenchRoutes = 256;

TSegmentPath PathBenchSegment(std::uint32_t route, std::uint32_t index) {
  const float x = float(route * 10 + index * 100);
  return TSegmentPath({x, float(index * 37)}, {x + 100.0f, float(index * 37 + 50)},
                      index % 2 == 0 ? kNoPathId : std::uint16_t(index));
}

float VectorCost(const std::vector<TSegmentPath> &segments, float roadBonus) {
  float total = 0.0f;
  for (const TSegmentPath &segment : segments) {
    const float length = segment.Length();
    total += segment.IsOnRoad() ? length / (1.0f + roadBonus) : length;
  }
  return total;
}

void BM_PathBuildCopyCost(benchmark::State &state) {
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::uint32_t route = 0; route < kPathBenchRoutes; ++route) {
      TPath path;
      for (std::uint32_t i = 0; i < kPathBenchSegments; ++i) {
        path.AddSegment(PathBenchSegment(route, i));
      }
      const TPath copy = path;
      sum += copy.GetCost(0.5f);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPathBenchRoutes);
}

void BM_StdVectorBuildCopyCost(benchmark::State &state) {
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::uint32_t route = 0; route < kPathBenchRoutes; ++route) {
      std::vector<TSegmentPath> path;
      for (std::uint32_t i = 0; i < kPathBenchSegments; ++i) {
        if (!path.empty()) {
          path.back().End = PathBenchSegment(route, i).Start;
        }
        path.push_back(PathBenchSegment(route, i));
      }
      const std::vector<TSegmentPath> copy = path;
      sum += VectorCost(copy, 0.5f);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPathBenchRoutes);
}

BENCHMARK(BM_PathBuildCopyCost);
BENCHMARK(BM_StdVectorBuildCopyCost);

} // namespace

BENCHMARK_MAIN();
