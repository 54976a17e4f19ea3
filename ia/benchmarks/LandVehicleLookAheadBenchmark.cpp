// The land vehicle's look-ahead, run for every moving vehicle every tick: the candidate points it
// may steer to, gathered in a fixed array of 15, against the std::vector a programmer would fill
// instead (reserved or grown, made afresh each tick). Waypoints make a zigzag route of 40 points.
#include "ia/movement/LandVehiclePathQueries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Qelvane::Vector2;
using namespace Qelvane::IA;

TWaypointList ZigzagWaypoints() {
  TWaypointList waypoints;
  for (std::int32_t i = 0; i < 40; ++i) {
    waypoints.push_back(TWaypoint{i, {float(i) * 700.0f, (i % 2) * 400.0f}, 0, 1, 0});
  }
  return waypoints;
}

TWaypointProgress StartProgress() {
  TWaypointProgress progress;
  progress.Index = 0;
  progress.Distance = 50.0f;
  progress.Point = {50.0f * 700.0f / 806.2f, 50.0f * 400.0f / 806.2f};
  return progress;
}

bool RoadAt(const TWaypointList &waypoints, std::int32_t index) {
  if (index + 1 < std::int32_t(waypoints.size())) {
    return waypoints[index].Road != 0 && waypoints[index + 1].Road != 0;
  }
  return waypoints[index].Road != 0 && (index == 0 || waypoints[index - 1].Road != 0);
}

// The same walk as CollectLookAheadCandidates, into a vector.
void CollectIntoVector(const TWaypointList &waypoints, const TWaypointProgress &progress,
                       float lookAhead, float progressDistance,
                       std::vector<TLookAheadCandidate> &out) {
  out.push_back(
      TLookAheadCandidate{progress.Index, progress.Distance, progress.Point, progress.Road != 0});
  float spacing = std::max(215.0f, 0.1f * progressDistance);
  float left = spacing;
  std::int32_t index = progress.Index;
  float along = progress.Distance;
  const std::int32_t size = std::int32_t(waypoints.size());
  while (std::int32_t(out.size()) <= kLookAheadCandidates && lookAhead > 0.0f && index + 1 < size) {
    const Vector2 d{waypoints[index + 1].Point.x - waypoints[index].Point.x,
                    waypoints[index + 1].Point.y - waypoints[index].Point.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const float step = std::min(lookAhead, left);
    if (along + step < length) {
      along += step;
      lookAhead -= step;
      out.push_back(
          TLookAheadCandidate{index, along, PointOnWaypoints(waypoints, index, along), false});
    } else {
      lookAhead -= length - along;
      left -= length - along;
      if (left <= 0.0f) {
        spacing *= 1.3f;
        left = spacing;
      }
      ++index;
      along = 0.0f;
      out.push_back(
          TLookAheadCandidate{index, 0.0f, waypoints[index].Point, RoadAt(waypoints, index)});
    }
  }
}

void BM_LookAheadFixedArray(benchmark::State &state) {
  const TWaypointList waypoints = ZigzagWaypoints();
  const TWaypointProgress progress = StartProgress();
  for (auto _ : state) {
    TLookAheadCandidate candidates[kLookAheadCandidates + 1];
    std::int32_t count = 0;
    CollectLookAheadCandidates(waypoints, progress, 3000.0f, 0.0f, candidates, count);
    benchmark::DoNotOptimize(candidates);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_LookAheadFixedArray);

void BM_LookAheadGrownVector(benchmark::State &state) {
  const TWaypointList waypoints = ZigzagWaypoints();
  const TWaypointProgress progress = StartProgress();
  for (auto _ : state) {
    std::vector<TLookAheadCandidate> candidates;
    CollectIntoVector(waypoints, progress, 3000.0f, 0.0f, candidates);
    benchmark::DoNotOptimize(candidates.data());
  }
}
BENCHMARK(BM_LookAheadGrownVector);

void BM_LookAheadReservedVector(benchmark::State &state) {
  const TWaypointList waypoints = ZigzagWaypoints();
  const TWaypointProgress progress = StartProgress();
  for (auto _ : state) {
    std::vector<TLookAheadCandidate> candidates;
    candidates.reserve(kLookAheadCandidates + 1);
    CollectIntoVector(waypoints, progress, 3000.0f, 0.0f, candidates);
    benchmark::DoNotOptimize(candidates.data());
  }
}
BENCHMARK(BM_LookAheadReservedVector);

} // namespace

BENCHMARK_MAIN();
