// Throughput of the transforms every frame leans on: 4x4 products, inverses and batch point
// transforms.
#include "core/math/MatrixBuilders.h"
#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"
#include "core/math/VectorOperations.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace Qelvane {
namespace {

const Matrix4x4 kAffine =
    Multiply(Multiply(MakeScalingMatrix(2, 0.5f, 3), MakeRotationFromEuler(0.3f, 1.1f, -0.4f)),
             MakeTranslationMatrix({4, -5, 6}));
const Matrix4x4 kGeneral{{{2, 1, 0, 0.5f}, {0, 3, 1, 0}, {1, 0, 4, 1}, {0.5f, 2, 0, 5}}};

void BM_Multiply4x4(benchmark::State &state) {
  Matrix4x4 a = kAffine;
  const Matrix4x4 b = kGeneral;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    Matrix4x4 r = Multiply(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Multiply4x4);

void BM_InvertMatrixAffine(benchmark::State &state) {
  Matrix4x4 m = kAffine;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    Matrix4x4 r = InvertMatrix(m);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_InvertMatrixAffine);

void BM_InvertMatrixGeneral(benchmark::State &state) {
  Matrix4x4 m = kGeneral;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    Matrix4x4 r = InvertMatrix(m);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_InvertMatrixGeneral);

void BM_InvertMatrixCofactor(benchmark::State &state) {
  Matrix4x4 m = kGeneral;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    Matrix4x4 r = InvertMatrixCofactor(m);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_InvertMatrixCofactor);

void BM_TransformMillionPoints(benchmark::State &state) {
  const std::size_t count = 1000000;
  std::vector<Vector4> points(count), out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float f = static_cast<float>(i);
    points[i] = {f * 0.001f, -f * 0.002f, f * 0.003f, 1.0f};
  }
  const Matrix4x4 m = kAffine;
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = Transform(points[i], m);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_TransformMillionPoints)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Qelvane

BENCHMARK_MAIN();
