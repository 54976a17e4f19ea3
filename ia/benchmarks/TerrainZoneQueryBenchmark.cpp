// The terrain zone engine against what a programmer would write instead, on a map of the usual
// size (51200 units square) with a few thousand zone triangles: point lookups and segment queries
// over every triangle (brute force), and point lookups through a std::unordered_map grid of the
// same 256 x 256 cells with a plain scalar point test.
#include "core/runtime/CoreStartup.h"
#include "ia/phases/TerrainZoneQueryEngine.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/phases/ZoneMeshWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

constexpr float kZoneBenchMapSize = 51200.0f;
constexpr int kZoneBenchPolygons = 600;
constexpr int kZoneBenchQueries = 4096;
constexpr int kZoneBenchGrid = 256;

struct TZoneBenchTriangle {
  Vector2 A, B, C;
  std::uint32_t Zone;
};

// The same map for every contender: convex polygons of 6 corners, fanned into triangles.
struct TZoneBenchMap {
  std::vector<TZoneBenchTriangle> Triangles;
  std::vector<std::uint8_t> Bytes;

  TZoneBenchMap() {
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> position(0.0f, kZoneBenchMapSize);
    std::uniform_real_distribution<float> radius(200.0f, 1500.0f);
    TZoneMeshWriter writer;
    for (int p = 0; p < kZoneBenchPolygons; ++p) {
      const Vector2 centre{position(random), position(random)};
      const float r = radius(random);
      std::vector<Vector2> corners;
      for (int k = 0; k < 6; ++k) {
        // Clockwise, as the reader wants.
        const float angle = -6.2831853f * static_cast<float>(k) / 6.0f;
        corners.push_back(Vector2{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
      }
      const std::int32_t code = 6 + 4 * static_cast<std::int32_t>(random() % 14);
      writer.AddConvexPolygon(corners, code);
      for (int k = 1; k + 1 < 6; ++k) {
        Triangles.push_back(TZoneBenchTriangle{corners[0], corners[static_cast<std::size_t>(k)],
                                               corners[static_cast<std::size_t>(k + 1)],
                                               1u << ((code - 6) / 4)});
      }
    }
    Bytes = writer.Write();
  }
};

const TZoneBenchMap &ZoneBenchMap() {
  static const TZoneBenchMap map;
  return map;
}

std::vector<Vector2> ZoneBenchPoints() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(0.0f, kZoneBenchMapSize);
  std::vector<Vector2> points(kZoneBenchQueries);
  for (Vector2 &p : points) {
    p = Vector2{position(random), position(random)};
  }
  return points;
}

void LoadZoneBenchEngine(TTriangleTerrainZoneQueryEngine &engine) {
  engine.LoadZoneMeshFromMemory(ZoneBenchMap().Bytes.data(),
                                static_cast<std::uint32_t>(ZoneBenchMap().Bytes.size()));
}

// Groups of 16 points 3 units apart, as the members of a formation.
std::vector<Vector2> ZoneBenchFormationPoints() {
  std::vector<Vector2> points = ZoneBenchPoints();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector2 &leader = points[i - i % 16];
    points[i] = Vector2{leader.x + static_cast<float>(i % 4) * 3.0f,
                        leader.y + static_cast<float>(i % 16 / 4) * 3.0f};
  }
  return points;
}

bool ZoneBenchInside(const TZoneBenchTriangle &t, const Vector2 &p) {
  const Vector2 corners[3] = {t.A, t.B, t.C};
  for (int e = 0; e < 3; ++e) {
    const Vector2 &x = corners[e];
    const Vector2 &y = corners[(e + 1) % 3];
    if (!((y.x - x.x) * (p.y - x.y) - (y.y - x.y) * (p.x - x.x) < 0.0f)) {
      return false;
    }
  }
  return true;
}

std::uint32_t ZoneBenchBest(const TZoneBenchMap &map, const std::vector<int> &candidates,
                            const Vector2 &p) {
  std::uint32_t best = 0;
  std::int32_t bestPriority = 0;
  for (int index : candidates) {
    const TZoneBenchTriangle &t = map.Triangles[static_cast<std::size_t>(index)];
    const std::int32_t priority = TerrainZonePriority(t.Zone);
    if (t.Zone != best && priority >= bestPriority && ZoneBenchInside(t, p)) {
      best = t.Zone;
      bestPriority = priority;
    }
  }
  return best;
}

void BM_ZoneEnginePoint(benchmark::State &state) {
  TTriangleTerrainZoneQueryEngine engine;
  LoadZoneBenchEngine(engine);
  const std::vector<Vector2> points = ZoneBenchPoints();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const Vector2 &p : points) {
      std::uint32_t zone = 0;
      engine.GetZoneAt(zone, p, kAllTerrainZones);
      sum += zone;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_ZoneEnginePoint);

void BM_ZoneEnginePointBatch(benchmark::State &state) {
  TTriangleTerrainZoneQueryEngine engine;
  LoadZoneBenchEngine(engine);
  const std::vector<Vector2> points = ZoneBenchPoints();
  std::vector<std::uint32_t> zones(points.size());
  for (auto _ : state) {
    engine.GetZonesAt(zones.data(), points.data(), static_cast<std::uint32_t>(points.size()),
                      kAllTerrainZones);
    benchmark::DoNotOptimize(zones.data());
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_ZoneEnginePointBatch);

// Batches as units ask them: the points of one formation lie close together, in one cell.
void BM_ZoneEngineFormationBatch(benchmark::State &state) {
  TTriangleTerrainZoneQueryEngine engine;
  LoadZoneBenchEngine(engine);
  const std::vector<Vector2> points = ZoneBenchFormationPoints();
  std::vector<std::uint32_t> zones(points.size());
  for (auto _ : state) {
    engine.GetZonesAt(zones.data(), points.data(), static_cast<std::uint32_t>(points.size()),
                      kAllTerrainZones);
    benchmark::DoNotOptimize(zones.data());
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_ZoneEngineFormationBatch);

void BM_ZoneEngineFormationSingle(benchmark::State &state) {
  TTriangleTerrainZoneQueryEngine engine;
  LoadZoneBenchEngine(engine);
  const std::vector<Vector2> points = ZoneBenchFormationPoints();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const Vector2 &p : points) {
      std::uint32_t zone = 0;
      engine.GetZoneAt(zone, p, kAllTerrainZones);
      sum += zone;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_ZoneEngineFormationSingle);

void BM_StdGridPoint(benchmark::State &state) {
  const TZoneBenchMap &map = ZoneBenchMap();
  const float cell = kZoneBenchMapSize / kZoneBenchGrid;
  std::unordered_map<int, std::vector<int>> grid;
  for (std::size_t i = 0; i < map.Triangles.size(); ++i) {
    const TZoneBenchTriangle &t = map.Triangles[i];
    const auto column = [&](float x) { return std::clamp(static_cast<int>(x / cell), 0, kZoneBenchGrid - 1); };
    for (int r = column(std::min({t.A.y, t.B.y, t.C.y})); r <= column(std::max({t.A.y, t.B.y, t.C.y})); ++r) {
      for (int c = column(std::min({t.A.x, t.B.x, t.C.x})); c <= column(std::max({t.A.x, t.B.x, t.C.x})); ++c) {
        grid[c + r * kZoneBenchGrid].push_back(static_cast<int>(i));
      }
    }
  }
  const std::vector<Vector2> points = ZoneBenchPoints();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const Vector2 &p : points) {
      const int c = std::clamp(static_cast<int>(p.x / cell), 0, kZoneBenchGrid - 1);
      const int r = std::clamp(static_cast<int>(p.y / cell), 0, kZoneBenchGrid - 1);
      const auto found = grid.find(c + r * kZoneBenchGrid);
      if (found != grid.end()) {
        sum += ZoneBenchBest(map, found->second, p);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_StdGridPoint);

void BM_BruteForcePoint(benchmark::State &state) {
  const TZoneBenchMap &map = ZoneBenchMap();
  std::vector<int> all(map.Triangles.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<int>(i);
  }
  const std::vector<Vector2> points = ZoneBenchPoints();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const Vector2 &p : points) {
      sum += ZoneBenchBest(map, all, p);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_BruteForcePoint);

// Segments of 1000 to 5000 units, the length of sight lines between units.
std::vector<TTerrainSegment> ZoneBenchSegments() {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  std::uniform_real_distribution<float> length(1000.0f, 5000.0f);
  std::vector<TTerrainSegment> segments;
  for (const Vector2 &p : ZoneBenchPoints()) {
    const float a = angle(random);
    TTerrainSegment s;
    s.Origin = p;
    s.Direction = Vector2{std::cos(a), std::sin(a)};
    s.Length = length(random);
    segments.push_back(s);
  }
  return segments;
}

void BM_ZoneEngineSegment(benchmark::State &state) {
  TTriangleTerrainZoneQueryEngine engine;
  LoadZoneBenchEngine(engine);
  const std::vector<TTerrainSegment> segments = ZoneBenchSegments();
  TZoneRunList runs;
  for (auto _ : state) {
    std::uint32_t count = 0;
    for (const TTerrainSegment &s : segments) {
      engine.TraverseSegment(runs, s, kAllTerrainZones);
      count += runs.size();
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_ZoneEngineSegment);

// Every triangle crossed with the segment, the stretches sorted: less than the engine does (no
// overlap rules), so the comparison favours it.
void BM_BruteForceSegment(benchmark::State &state) {
  const TZoneBenchMap &map = ZoneBenchMap();
  const std::vector<TTerrainSegment> segments = ZoneBenchSegments();
  std::vector<std::pair<float, float>> stretches;
  for (auto _ : state) {
    std::size_t count = 0;
    for (const TTerrainSegment &s : segments) {
      stretches.clear();
      for (const TZoneBenchTriangle &t : map.Triangles) {
        const Vector2 corners[3] = {t.A, t.B, t.C};
        float low = s.Length;
        float high = 0.0f;
        for (int e = 0; e < 3; ++e) {
          const Vector2 &x = corners[e];
          const Vector2 edge{corners[(e + 1) % 3].x - x.x, corners[(e + 1) % 3].y - x.y};
          const float d = s.Direction.x * edge.y - s.Direction.y * edge.x;
          if (d == 0.0f) {
            continue;
          }
          const Vector2 w{x.x - s.Origin.x, x.y - s.Origin.y};
          const float tt = (w.x * edge.y - w.y * edge.x) / d;
          const float ss = (w.x * s.Direction.y - w.y * s.Direction.x) / d;
          if (tt >= 0.0f && tt <= s.Length && ss >= 0.0f && ss <= 1.0f) {
            low = std::min(low, tt);
            high = std::max(high, tt);
          }
        }
        if (low < high) {
          stretches.emplace_back(low, high);
        }
      }
      std::sort(stretches.begin(), stretches.end());
      count += stretches.size();
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kZoneBenchQueries);
}
BENCHMARK(BM_BruteForceSegment);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
