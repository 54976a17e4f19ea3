// Polygon Booleans against Boost.Geometry on the same pair of star polygons, and the rectangle
// packer on an atlas-sized batch.
#include "core/geometry2d/tests/BoostGeometryOracle.h"
#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/RectanglePacker.h"
#include "core/memory/StackBasedAllocator.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/ThreadLocalStorageManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace Qelvane {
namespace {

namespace bg = boost::geometry;
using TBenchPoint = bg::model::d2::point_xy<double>;
using TBenchPolygon = bg::model::polygon<TBenchPoint>;

// A clockwise star on the 0.001 grid with n corners.
std::vector<Double2> BenchStar(std::uint32_t seed, int n, Double2 centre) {
  std::mt19937 random(seed);
  std::vector<Double2> points;
  for (int i = n - 1; i >= 0; --i) {
    const double angle = (i + 0.5 * (random() / 4294967296.0)) * 2 * std::numbers::pi / n;
    const double r = 10 * (0.4 + 0.6 * (random() / 4294967296.0));
    points.push_back({std::round((centre.x + r * std::cos(angle)) * 1000) / 1000,
                      std::round((centre.y + r * std::sin(angle)) * 1000) / 1000});
  }
  return points;
}

TPolygon2DGraph::TGraphRef BenchGraph(const std::vector<Double2> &points) {
  TPolygon2D::TPointList list;
  for (const Double2 &p : points) {
    list.push_back(p);
  }
  return TPolygon2DGraph::BuildFromPointList(list, 0, 0);
}

TBenchPolygon BenchBoost(const std::vector<Double2> &points) {
  TBenchPolygon polygon;
  for (const Double2 &p : points) {
    bg::append(polygon.outer(), TBenchPoint(p.x, p.y));
  }
  bg::correct(polygon);
  return polygon;
}

void BM_UnionQelvane(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = BenchGraph(BenchStar(1, n, {0, 0})), b = BenchGraph(BenchStar(2, n, {3, 2}));
  for (auto _ : state) {
    benchmark::DoNotOptimize(PolygonBooleans::Union(a, b).Get());
  }
}
BENCHMARK(BM_UnionQelvane)->Arg(16)->Arg(64)->Arg(256);

void BM_UnionBoost(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = BenchBoost(BenchStar(1, n, {0, 0})), b = BenchBoost(BenchStar(2, n, {3, 2}));
  for (auto _ : state) {
    bg::model::multi_polygon<TBenchPolygon> out;
    bg::union_(a, b, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_UnionBoost)->Arg(16)->Arg(64)->Arg(256);

void BM_IntersectionQelvane(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = BenchGraph(BenchStar(1, n, {0, 0})), b = BenchGraph(BenchStar(2, n, {3, 2}));
  for (auto _ : state) {
    benchmark::DoNotOptimize(PolygonBooleans::Intersection(a, b).Get());
  }
}
BENCHMARK(BM_IntersectionQelvane)->Arg(16)->Arg(64)->Arg(256);

void BM_IntersectionBoost(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = BenchBoost(BenchStar(1, n, {0, 0})), b = BenchBoost(BenchStar(2, n, {3, 2}));
  for (auto _ : state) {
    bg::model::multi_polygon<TBenchPolygon> out;
    bg::intersection(a, b, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_IntersectionBoost)->Arg(16)->Arg(64)->Arg(256);

// Union, intersection and difference of one pair of stars together, at sizes where a sweep that
// walks its whole status per event falls far behind n log n.
void BM_ThreeOperationsQelvane(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = BenchGraph(BenchStar(1, n, {0, 0})), b = BenchGraph(BenchStar(2, n, {3, 2}));
  for (auto _ : state) {
    benchmark::DoNotOptimize(PolygonBooleans::Union(a, b).Get());
    benchmark::DoNotOptimize(PolygonBooleans::Intersection(a, b).Get());
    benchmark::DoNotOptimize(PolygonBooleans::Difference(a, b).Get());
  }
}
BENCHMARK(BM_ThreeOperationsQelvane)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ThreeOperationsBoost(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = BenchBoost(BenchStar(1, n, {0, 0})), b = BenchBoost(BenchStar(2, n, {3, 2}));
  for (auto _ : state) {
    bg::model::multi_polygon<TBenchPolygon> unite, intersection, difference;
    bg::union_(a, b, unite);
    bg::intersection(a, b, intersection);
    bg::difference(a, b, difference);
    benchmark::DoNotOptimize(unite);
    benchmark::DoNotOptimize(intersection);
    benchmark::DoNotOptimize(difference);
  }
}
BENCHMARK(BM_ThreeOperationsBoost)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_PackRectangles(benchmark::State &state) {
  RegisterThreadLocalHeapSlot();
  RegisterStackBasedAllocatorSlot();
  TThreadLocalStorageManager::Get().RegisterCurrentThread();
  for (auto _ : state) {
    std::mt19937 random(5);
    TPackedRectangleList rectangles, placed;
    for (int i = 0; i < state.range(0); ++i) {
      rectangles.push_back(new TPackedRectangle(4 + random() % 60, 4 + random() % 60, i));
    }
    Unsigned2 used{};
    RectanglePacker::PackRectangles(rectangles, placed, {2048, 2048}, 4, used, true, false);
    benchmark::DoNotOptimize(used);
  }
}
BENCHMARK(BM_PackRectangles)->Arg(100)->Arg(400);

} // namespace
} // namespace Qelvane

BENCHMARK_MAIN();
