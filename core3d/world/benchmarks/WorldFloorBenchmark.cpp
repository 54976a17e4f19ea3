// The ground queries the simulation makes most: a memoized height look-up against the floor's
// own height query (GetHeightAtPosition, the call users would make instead), and one Z batch
// against a loop of single height queries over the same points.
#include "core/runtime/CoreStartup.h"
#include "core3d/world/WorldFloorFlat.h"
#include "core3d/world/ZQueryBatch.h"
#include "core3d/world/ZQueryBatchForIA.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace Qelvane {
namespace {

// Rolling ground: a height computed from the position, answered through the virtual interface
// the way a mesh floor answers (without the mesh's own cost).
class TBenchRollingFloor : public TWorldFloor {
  QEL_DECLARE_CLASS(TBenchRollingFloor, TWorldFloor)

  static float HeightAt(float x, float y) {
    return 10.0f + 0.01f * x - 0.02f * y + 1e-5f * x * x - 2e-5f * y * y + 3e-6f * x * y;
  }
  bool IntersectRayWithNormal(const Vector4 &, const Vector4 &, float, Vector4 &,
                              Vector4 &) const override {
    return false;
  }
  bool IntersectRay(const Vector4 &, const Vector4 &, float, Vector4 &,
                    TSmallSubTreeLockCache *) const override {
    return false;
  }
  void IntersectSegmentBatch(const TSegments &, const TSegmentResults &,
                             TSmallSubTreeLockCache *) const override {}
  void IntersectSegmentSeries(const Vector4 &, const Vector4 &, const Vector4 &, std::uint32_t,
                              evector<Vector3> &, evector<std::uint8_t> &) const override {}
  float GetHeight(const Vector4 &p, Vector4 *normal, TSmallSubTreeLockCache *) const override {
    if (normal != nullptr) {
      *normal = Vector4{0, 0, 1, 0};
    }
    return HeightAt(p.x, p.y);
  }
  Box &GetHeightRange(Box &out, const Rect &, TSmallSubTreeLockCache *) const override {
    return out;
  }
  void ProcessZQueryBatch(TZQueryBatch &batch) const override {
    Vector3 *points = batch.GetPoints();
    for (std::uint32_t i = 0, n = batch.GetCount(); i < n; ++i) {
      points[i].z = HeightAt(points[i].x, points[i].y);
    }
  }
};

QEL_IMPLEMENT_CLASS(TBenchRollingFloor, 0, nullptr)

constexpr std::uint32_t kPointCount = 4096;
constexpr float kMapSize = 51200.0f;

// Where a battle's units stand within a side of the square.
std::vector<Vector4> MakeBenchPoints(float side) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(0.0f, side);
  std::vector<Vector4> made(kPointCount);
  for (Vector4 &p : made) {
    p = Vector4{coordinate(random), coordinate(random), 0.0f, 1.0f};
  }
  return made;
}

// Spread over the whole map: most look-ups miss the caches.
const std::vector<Vector4> &BenchPoints() {
  static const std::vector<Vector4> points = MakeBenchPoints(kMapSize);
  return points;
}

// Within one 2 km square, as a front line's units are.
const std::vector<Vector4> &LocalBenchPoints() {
  static const std::vector<Vector4> points = MakeBenchPoints(2000.0f);
  return points;
}

TBenchRollingFloor &RollingFloor() {
  static TBenchRollingFloor *floor = [] {
    auto *made = new TBenchRollingFloor();
    made->SetBoundingBox(Vector4{0, 0, 0, 1}, Vector4{kMapSize, kMapSize, 100, 1});
    made->BuildMemoizer();
    return made;
  }();
  return *floor;
}

TWorldFloorFlat &FlatFloor() {
  static TWorldFloorFlat *floor = [] {
    auto *made = new TWorldFloorFlat();
    made->Min = Vector3{0, 0, 5};
    made->Max = Vector3{kMapSize, kMapSize, 5};
    made->CallQelLoaded(nullptr);
    made->BuildMemoizer();
    return made;
  }();
  return *floor;
}

// Sums the heights of the points, one query per point: memoized or through the floor.
void RunSingleHeights(benchmark::State &state, const TWorldFloor &floor,
                      const std::vector<Vector4> &points, bool memoized) {
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector4 &p : points) {
      sum += memoized ? floor.GetMemoizedHeight(p) : floor.GetHeightAtPosition(p, nullptr);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPointCount);
}

void BM_MemoizedHeight(benchmark::State &state) {
  RunSingleHeights(state, RollingFloor(), BenchPoints(), true);
}
BENCHMARK(BM_MemoizedHeight);

void BM_MemoizedHeightLocal(benchmark::State &state) {
  RunSingleHeights(state, RollingFloor(), LocalBenchPoints(), true);
}
BENCHMARK(BM_MemoizedHeightLocal);

void BM_DirectHeightRolling(benchmark::State &state) {
  RunSingleHeights(state, RollingFloor(), BenchPoints(), false);
}
BENCHMARK(BM_DirectHeightRolling);

void BM_DirectHeightFlat(benchmark::State &state) {
  RunSingleHeights(state, FlatFloor(), BenchPoints(), false);
}
BENCHMARK(BM_DirectHeightFlat);

// One batch: fill, answer, read back.
template <class TFloor> void RunBatch(benchmark::State &state, const TFloor &floor) {
  const std::vector<Vector4> &points = BenchPoints();
  TZQueryBatchForIA batch;
  for (auto _ : state) {
    batch.Clear();
    for (const Vector4 &p : points) {
      batch.AddPoint(Vector3{p.x, p.y, 0.0f});
    }
    floor.ProcessZQueryBatch(batch);
    batch.ResetReadCursor();
    float sum = 0.0f;
    Vector4 answered{};
    for (std::uint32_t i = 0; i < kPointCount; ++i) {
      batch.GetNextPoint(answered);
      sum += answered.z;
    }
    batch.EndBatch();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPointCount);
}

void BM_BatchRolling(benchmark::State &state) {
  RunBatch(state, RollingFloor());
}
BENCHMARK(BM_BatchRolling);

void BM_BatchFlat(benchmark::State &state) {
  RunBatch(state, FlatFloor());
}
BENCHMARK(BM_BatchFlat);

} // namespace
} // namespace Qelvane

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  Qelvane::RTTI::RegisterReflectionModule();
  Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
