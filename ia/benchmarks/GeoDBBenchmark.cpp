// Circle queries of the geographic database against what a programmer would write instead, on
// the pattern of a battle: units of radius 30 to 300 spread over a 1,000,000-unit square map and
// queries of radius 5000 (a unit's surroundings) at random points.
//   TGeoDB (cell-sorted entries, one run per row, four tests per step) vs
//   a brute-force scan of a std::vector of every unit, and
//   a std::unordered_multimap grid of 10000-unit cells (the query's scale) keyed by cell.
// Each iteration runs 256 queries.
#include "core/math/QelVector.h"
#include "core/runtime/CoreStartup.h"
#include "ia/data/GeoDB.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

struct BenchUnit {
  Vector2 Position;
  float Radius;
  Vector2 GetGeoDBPosition() const { return Position; }
  float GetGeoDBRadius() const { return Radius; }
};

constexpr float kMapSide = 1000000.0f;
constexpr float kQueryRadius = 5000.0f;
constexpr int kQueriesPerIteration = 256;

std::vector<BenchUnit> MakeUnits(std::size_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(0.0f, kMapSide);
  std::uniform_real_distribution<float> radius(30.0f, 300.0f);
  std::vector<BenchUnit> units(count);
  for (BenchUnit &unit : units) {
    unit.Position = {coordinate(random), coordinate(random)};
    unit.Radius = radius(random);
  }
  return units;
}

std::vector<Vector2> MakeQueries() {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(0.0f, kMapSide);
  std::vector<Vector2> queries(kQueriesPerIteration);
  for (Vector2 &query : queries) {
    query = {coordinate(random), coordinate(random)};
  }
  return queries;
}

bool Meets(const BenchUnit &unit, const Vector2 &centre, float radius) {
  const float dx = unit.Position.x - centre.x;
  const float dy = unit.Position.y - centre.y;
  const float reach = unit.Radius + radius;
  return dx * dx + dy * dy <= reach * reach;
}

void BM_GeoDB(benchmark::State &state) {
  std::vector<BenchUnit> units = MakeUnits(static_cast<std::size_t>(state.range(0)));
  const std::vector<Vector2> queries = MakeQueries();
  TGeoDB<BenchUnit> db(0.0f, 0.0f, kMapSide, kMapSide);
  for (BenchUnit &unit : units) {
    db.Insert(&unit);
  }
  std::size_t found = 0;
  for (auto _ : state) {
    for (const Vector2 &query : queries) {
      TGeoDB<BenchUnit>::TResultList results;
      db.QueryCircle(query.x, query.y, kQueryRadius, results);
      found += results.size();
    }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_GeoDB)->Arg(2000)->Arg(20000);

void BM_BruteForceScan(benchmark::State &state) {
  const std::vector<BenchUnit> units = MakeUnits(static_cast<std::size_t>(state.range(0)));
  const std::vector<Vector2> queries = MakeQueries();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const Vector2 &query : queries) {
      std::vector<const BenchUnit *> results;
      for (const BenchUnit &unit : units) {
        if (Meets(unit, query, kQueryRadius)) {
          results.push_back(&unit);
        }
      }
      found += results.size();
    }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_BruteForceScan)->Arg(2000)->Arg(20000);

void BM_StdUnorderedMultimapGrid(benchmark::State &state) {
  constexpr float kCell = 10000.0f;
  const std::vector<BenchUnit> units = MakeUnits(static_cast<std::size_t>(state.range(0)));
  const std::vector<Vector2> queries = MakeQueries();
  const auto key = [](std::int64_t cx, std::int64_t cy) { return (cy << 32) | cx; };
  std::unordered_multimap<std::int64_t, const BenchUnit *> grid;
  float largest = 0.0f;
  for (const BenchUnit &unit : units) {
    grid.emplace(key(static_cast<std::int64_t>(unit.Position.x / kCell),
                     static_cast<std::int64_t>(unit.Position.y / kCell)),
                 &unit);
    largest = std::max(largest, unit.Radius);
  }
  std::size_t found = 0;
  for (auto _ : state) {
    for (const Vector2 &query : queries) {
      std::vector<const BenchUnit *> results;
      const float reach = kQueryRadius + largest;
      const auto low = [&](float v) { return static_cast<std::int64_t>(std::max(v - reach, 0.0f) / kCell); };
      const auto high = [&](float v) {
        return static_cast<std::int64_t>(std::min(v + reach, kMapSide) / kCell);
      };
      for (std::int64_t cy = low(query.y); cy <= high(query.y); ++cy) {
        for (std::int64_t cx = low(query.x); cx <= high(query.x); ++cx) {
          const auto [first, last] = grid.equal_range(key(cx, cy));
          for (auto it = first; it != last; ++it) {
            if (Meets(*it->second, query, kQueryRadius)) {
              results.push_back(it->second);
            }
          }
        }
      }
      found += results.size();
    }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_StdUnorderedMultimapGrid)->Arg(2000)->Arg(20000);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::QelCoreCleanup();
  return 0;
}
