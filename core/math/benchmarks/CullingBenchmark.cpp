// Throughput of the culling kernels over a million boxes, against the same tests written with
// Eigen's boxes and hyperplanes, and of the radix index sorts against std::stable_sort.
#include "core/math/BoxOperations.h"
#include "core/math/FrustumGeometry.h"
#include "core/math/MatrixBuilders.h"
#include "core/math/PlaneSetGeometry.h"
#include "core/math/RadixSortIndices.h"
#include "core/memory/StackBasedAllocator.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/ThreadLocalStorageManager.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace Qelvane {
namespace {

constexpr std::uint32_t kBoxCount = 1000000;
constexpr std::uint32_t kKeyCount = 1000000;
// Batches of the 16-bit sort, each within its 65535-key limit.
constexpr std::uint32_t kSortBatch = 62500;

std::vector<Box> MakeBoxes() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-15.0f, 15.0f), size(0.1f, 3.0f);
  std::vector<Box> boxes(kBoxCount);
  for (Box &b : boxes) {
    const float x = position(random), y = position(random), z = position(random) + 10.0f;
    b = {{x, y, z, 1.0f}, {x + size(random), y + size(random), z + size(random), 1.0f}};
  }
  return boxes;
}

const std::vector<Box> &Boxes() {
  static const std::vector<Box> boxes = MakeBoxes();
  return boxes;
}

Matrix4x4 Perspective() {
  const float n = 1.0f, f = 30.0f;
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, (f + n) / (f - n), 1}, {0, 0, -2 * f * n / (f - n), 0}}};
}

FrustumGeometry MakeFrustum() {
  FrustumGeometry f{};
  ResetFrustumBoxes(f);
  BuildFrustum(f, Perspective(), MakeStandardClipBox());
  return f;
}

PlaneSetGeometry MakePlaneSet() {
  PlaneSetGeometry s;
  std::memset(static_cast<void *>(&s), 0, sizeof(s));
  ResetPlaneSet(s);
  SetCascade(s, 0, MakeScaleTranslation3x4({0.1f, 0.1f, 0.1f, 0}, {0, 0, -1, 0}), MakeStandardClipBox());
  return s;
}

using EigenPlane = Eigen::Hyperplane<float, 3>;

// The six planes of a record as Eigen hyperplanes (n·p + d ≥ 0 inside).
std::vector<EigenPlane> ToEigen(const PlanePair *planes, int count) {
  std::vector<EigenPlane> out;
  for (int i = 0; i < count; ++i) {
    const Plane &p = planes[i].plane;
    out.emplace_back(Eigen::Vector3f(p.x, p.y, p.z), p.w);
  }
  return out;
}

std::vector<Eigen::AlignedBox3f> EigenBoxes() {
  std::vector<Eigen::AlignedBox3f> out;
  out.reserve(kBoxCount);
  for (const Box &b : Boxes()) {
    out.emplace_back(Eigen::Vector3f(b.min.x, b.min.y, b.min.z), Eigen::Vector3f(b.max.x, b.max.y, b.max.z));
  }
  return out;
}

// The same centre-and-extent test as the engine's kernels, written with Eigen.
inline CullResult EigenTestBox(const std::vector<EigenPlane> &planes, const Eigen::AlignedBox3f &box) {
  const Eigen::Vector3f c = box.center();
  const Eigen::Vector3f e = box.sizes() * 0.5f;
  bool crossing = false;
  for (const EigenPlane &p : planes) {
    const float s = p.signedDistance(c);
    const float r = p.normal().cwiseAbs().dot(e);
    if (s + r < 0.0f) {
      return {false, true};
    }
    crossing = crossing || s - r <= 0.0f;
  }
  return {true, crossing};
}

// Runs the test over every box per iteration and counts the visible ones.
template <class Boxes, class Test> void CountVisible(benchmark::State &state, const Boxes &boxes, Test test) {
  for (auto _ : state) {
    std::uint32_t visible = 0;
    for (const auto &b : boxes) {
      visible += test(b) ? 1 : 0;
    }
    benchmark::DoNotOptimize(visible);
  }
  state.SetItemsProcessed(state.iterations() * kBoxCount);
}

void BM_FrustumTestBox(benchmark::State &state) {
  const FrustumGeometry f = MakeFrustum();
  CountVisible(state, Boxes(), [&f](const Box &b) { return FrustumTestBox(f, b).visible; });
}
BENCHMARK(BM_FrustumTestBox)->Unit(benchmark::kMillisecond);

void BM_FrustumTestBoxEigen(benchmark::State &state) {
  const std::vector<EigenPlane> planes = ToEigen(MakeFrustum().planes, 6);
  CountVisible(state, EigenBoxes(),
               [&planes](const Eigen::AlignedBox3f &b) { return EigenTestBox(planes, b).visible; });
}
BENCHMARK(BM_FrustumTestBoxEigen)->Unit(benchmark::kMillisecond);

void BM_PlaneSetTestBox(benchmark::State &state) {
  const PlaneSetGeometry s = MakePlaneSet();
  CountVisible(state, Boxes(),
               [&s](const Box &b) { return PlaneSetTestBox(s, b, kCascadePlanes).visible; });
}
BENCHMARK(BM_PlaneSetTestBox)->Unit(benchmark::kMillisecond);

void BM_PlaneSetTestBoxEigen(benchmark::State &state) {
  const std::vector<EigenPlane> planes = ToEigen(MakePlaneSet().planes, 6);
  CountVisible(state, EigenBoxes(),
               [&planes](const Eigen::AlignedBox3f &b) { return EigenTestBox(planes, b).visible; });
}
BENCHMARK(BM_PlaneSetTestBoxEigen)->Unit(benchmark::kMillisecond);

std::vector<std::uint32_t> MakeKeys() {
  std::mt19937 random(11);
  std::vector<std::uint32_t> keys(kKeyCount);
  for (std::uint32_t &k : keys) {
    k = random();
  }
  return keys;
}

void StartScratchServices() {
  static const bool started = [] {
    RegisterThreadLocalHeapSlot();
    RegisterStackBasedAllocatorSlot();
    TThreadLocalStorageManager::Get().RegisterCurrentThread();
    return true;
  }();
  (void)started;
}

void BM_RadixSortIndices16(benchmark::State &state) {
  StartScratchServices();
  const std::vector<std::uint32_t> keys = MakeKeys();
  std::vector<std::uint16_t> out(kSortBatch);
  for (auto _ : state) {
    for (std::uint32_t first = 0; first < kKeyCount; first += kSortBatch) {
      RadixSortIndices16(keys.data() + first, kSortBatch, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_RadixSortIndices16)->Unit(benchmark::kMillisecond);

void BM_StableSortBatches(benchmark::State &state) {
  const std::vector<std::uint32_t> keys = MakeKeys();
  std::vector<std::uint16_t> out(kSortBatch);
  for (auto _ : state) {
    for (std::uint32_t first = 0; first < kKeyCount; first += kSortBatch) {
      const std::uint32_t *batch = keys.data() + first;
      std::iota(out.begin(), out.end(), std::uint16_t(0));
      std::stable_sort(out.begin(), out.end(),
                       [batch](std::uint16_t a, std::uint16_t b) { return batch[a] < batch[b]; });
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_StableSortBatches)->Unit(benchmark::kMillisecond);

void BM_RadixSortIndices32(benchmark::State &state) {
  StartScratchServices();
  const std::vector<std::uint32_t> keys = MakeKeys();
  std::vector<std::uint32_t> out(kKeyCount);
  for (auto _ : state) {
    RadixSortIndices32(keys.data(), kKeyCount, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_RadixSortIndices32)->Unit(benchmark::kMillisecond);

void BM_StableSort(benchmark::State &state) {
  const std::vector<std::uint32_t> keys = MakeKeys();
  std::vector<std::uint32_t> out(kKeyCount);
  for (auto _ : state) {
    std::iota(out.begin(), out.end(), 0u);
    std::stable_sort(out.begin(), out.end(),
                     [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_StableSort)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Qelvane

BENCHMARK_MAIN();
