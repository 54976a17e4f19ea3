// Batch evaluation of operator node trees over a million elements against the plain loops a
// programmer would write over the same arrays, and the deterministic estimates against the
// processor's estimate instructions. The trees pay for their flexibility with one copy of every
// leaf into a result buffer and one pass per node; the loops show what that costs.
#include "core/math/ReciprocalEstimate.h"
#include "core/memory/StackBasedAllocator.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"
#include "evaluable/SineCosineEvaluators.h"
#include "evaluable/TypedTable.h"
#include "evaluable/VectorLengthEvaluators.h"

#include "evaluable/benchmarks/EvaluatorBenchmarkSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <xmmintrin.h>

namespace Qelvane::Evaluable {
namespace {

// Elements of one batch: a large particle system's worth, many times over.
constexpr std::uint32_t BenchmarkElementCount = 1000000;


TBenchmarkServices &Services() {
  static TBenchmarkServices services(BenchmarkElementCount);
  return services;
}

std::vector<float> BenchmarkFloats(float scale, float offset) {
  std::vector<float> values(BenchmarkElementCount);
  for (std::uint32_t i = 0; i < BenchmarkElementCount; ++i) {
    values[i] = float(i % 1000) * scale + offset;
  }
  return values;
}

std::vector<Vector3> BenchmarkFloat3s() {
  std::vector<Vector3> values(BenchmarkElementCount);
  for (std::uint32_t i = 0; i < BenchmarkElementCount; ++i) {
    values[i] = {float(i % 97) - 48.0f, float(i % 13) * 0.5f, float(i % 7) + 0.25f};
  }
  return values;
}

// A 16-byte aligned output array, as batch callers hand out.
template <class T> struct TBenchmarkOutput {
  explicit TBenchmarkOutput(std::uint32_t n) : Storage(n * sizeof(T) / 16 + 1) {}
  T *Data() { return reinterpret_cast<T *>(Storage.data()); }
  std::vector<Vector4> Storage;
};

// Evaluates the root over the whole batch once per iteration.
void RunTreeBenchmark(benchmark::State &state, const TAbstractTypedEvaluable &root) {
  TBenchmarkOutput<float> out(BenchmarkElementCount);
  for (auto _ : state) {
    root.Evaluate(out.Data(), BenchmarkElementCount, nullptr, Services().Context);
    benchmark::DoNotOptimize(out.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * BenchmarkElementCount);
}

// Runs the loop body over the whole batch once per iteration.
template <class Body> void RunLoopBenchmark(benchmark::State &state, Body &&body) {
  std::vector<float> out(BenchmarkElementCount);
  for (auto _ : state) {
    body(out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * BenchmarkElementCount);
}

// a·b + c through a tree of two batch nodes.
void BM_TreeMulAdd(benchmark::State &state) {
  TBenchmarkServices &services = Services();
  TBenchmarkArrayLeaf<float> a(services.Particle(), BenchmarkFloats(0.5f, 1.0f));
  TBenchmarkArrayLeaf<float> b(services.Particle(), BenchmarkFloats(-0.25f, 3.0f));
  TBenchmarkArrayLeaf<float> c(services.Particle(), BenchmarkFloats(2.0f, -7.0f));
  TAbstractTypedEvaluable *product[] = {&a, &b};
  std::unique_ptr<TAbstractTypedEvaluable> mul(
      TTypedBinaryEvaluableWithEvaluator<TEvaluatorMul<float, float>, 0>::Create(product, nullptr));
  TAbstractTypedEvaluable *sum[] = {mul.get(), &c};
  std::unique_ptr<TAbstractTypedEvaluable> add(
      TTypedBinaryEvaluableWithEvaluator<TEvaluatorAdd<float, float>, 0>::Create(sum, nullptr));
  RunTreeBenchmark(state, *add);
}
BENCHMARK(BM_TreeMulAdd)->Unit(benchmark::kMicrosecond);

// a·b + c by a plain loop over the arrays.
void BM_LoopMulAdd(benchmark::State &state) {
  const std::vector<float> a = BenchmarkFloats(0.5f, 1.0f), b = BenchmarkFloats(-0.25f, 3.0f),
                           c = BenchmarkFloats(2.0f, -7.0f);
  RunLoopBenchmark(state, [&](float *out) {
    for (std::uint32_t i = 0; i < BenchmarkElementCount; ++i) {
      out[i] = a[i] * b[i] + c[i];
    }
  });
}
BENCHMARK(BM_LoopMulAdd)->Unit(benchmark::kMicrosecond);

// "length" of float3 through its batch node.
void BM_TreeLength(benchmark::State &state) {
  TBenchmarkServices &services = Services();
  TBenchmarkArrayLeaf<Vector3> v(services.Particle(), BenchmarkFloat3s());
  TAbstractTypedEvaluable *child[] = {&v};
  std::unique_ptr<TAbstractTypedEvaluable> length(
      TTypedUnaryEvaluableWithEvaluator<TEvaluatorLength<float, Vector3>, 0>::Create(child,
                                                                                     nullptr));
  RunTreeBenchmark(state, *length);
}
BENCHMARK(BM_TreeLength)->Unit(benchmark::kMicrosecond);

// The length by std::sqrt in a plain loop.
void BM_LoopLength(benchmark::State &state) {
  const std::vector<Vector3> v = BenchmarkFloat3s();
  RunLoopBenchmark(state, [&](float *out) {
    for (std::uint32_t i = 0; i < BenchmarkElementCount; ++i) {
      out[i] = std::sqrt(v[i].x * v[i].x + v[i].y * v[i].y + v[i].z * v[i].z);
    }
  });
}
BENCHMARK(BM_LoopLength)->Unit(benchmark::kMicrosecond);

// "sin" through its batch node.
void BM_TreeSine(benchmark::State &state) {
  TBenchmarkServices &services = Services();
  TBenchmarkArrayLeaf<float> x(services.Particle(), BenchmarkFloats(0.037f, -18.0f));
  TAbstractTypedEvaluable *child[] = {&x};
  std::unique_ptr<TAbstractTypedEvaluable> sine(
      TTypedUnaryEvaluableWithEvaluator<TEvaluator_sin<float, float>, 0>::Create(child, nullptr));
  RunTreeBenchmark(state, *sine);
}
BENCHMARK(BM_TreeSine)->Unit(benchmark::kMicrosecond);

// std::sin in a plain loop.
void BM_LoopSine(benchmark::State &state) {
  const std::vector<float> x = BenchmarkFloats(0.037f, -18.0f);
  RunLoopBenchmark(state, [&](float *out) {
    std::transform(x.begin(), x.end(), out, [](float v) { return std::sin(v); });
  });
}
BENCHMARK(BM_LoopSine)->Unit(benchmark::kMicrosecond);

// Four lanes at a time over an array, by the deterministic routine or the processor's
// instruction.
template <__m128 (*Estimate)(__m128)> void BM_Estimate4(benchmark::State &state) {
  const std::vector<float> x = BenchmarkFloats(0.37f, 0.5f);
  RunLoopBenchmark(state, [&](float *out) {
    for (std::uint32_t i = 0; i < BenchmarkElementCount; i += 4) {
      _mm_storeu_ps(out + i, Estimate(_mm_loadu_ps(x.data() + i)));
    }
  });
}
__m128 HardwareReciprocalSqrt(__m128 x) {
  return _mm_rsqrt_ps(x);
}
__m128 HardwareReciprocal(__m128 x) {
  return _mm_rcp_ps(x);
}
BENCHMARK(BM_Estimate4<&ReciprocalSqrtEstimate4>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Estimate4<&HardwareReciprocalSqrt>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Estimate4<&ReciprocalEstimate4>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Estimate4<&HardwareReciprocal>)->Unit(benchmark::kMicrosecond);

// Keys spread over a lookup table and a little past its end, as particle ages are.
constexpr float BenchmarkTableKeyScale = 0.0012f;
constexpr float BenchmarkTableValues[] = {0,  3,  4,  9,  12, 12, 15, 20,
                                          21, 27, 30, 31, 35, 36, 40, 48};
constexpr std::uint32_t BenchmarkTableCount = 16;

// An interpolated float table read for every element.
void BM_TreeTable(benchmark::State &state) {
  TBenchmarkServices &services = Services();
  TBenchmarkArrayLeaf<float> keys(services.Particle(), BenchmarkFloats(BenchmarkTableKeyScale, 0));
  std::unique_ptr<TAbstractTypedEvaluable> table(
      CreateTypedFloatTable(&keys, BenchmarkTableValues, BenchmarkTableCount, true, false));
  RunTreeBenchmark(state, *table);
}
BENCHMARK(BM_TreeTable)->Unit(benchmark::kMicrosecond);

// The same lookup by a plain loop over a std::vector of values.
void BM_LoopTable(benchmark::State &state) {
  const std::vector<float> keys = BenchmarkFloats(BenchmarkTableKeyScale, 0);
  const std::vector<float> values(BenchmarkTableValues, BenchmarkTableValues + BenchmarkTableCount);
  RunLoopBenchmark(state, [&](float *out) {
    const float last = float(values.size() - 1);
    for (std::uint32_t i = 0; i < BenchmarkElementCount; ++i) {
      const float t = std::min(std::max(keys[i], 0.0f) * last, last);
      const std::size_t e = std::size_t(t);
      const float next = values[std::min(e + 1, values.size() - 1)];
      out[i] = values[e] + (t - float(e)) * (next - values[e]);
    }
  });
}
BENCHMARK(BM_LoopTable)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Qelvane::Evaluable

BENCHMARK_MAIN();
