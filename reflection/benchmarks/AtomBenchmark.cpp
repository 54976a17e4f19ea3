// Atoms against what a user would otherwise pick to carry a value of a type known only at run
// time: std::any (type-erased, heap beyond a pointer's size) and std::variant (closed set, in
// place). Creation and drop, copy, and a conversion from int to float.
#include "core/math/QelVector.h"
#include "core/runtime/CoreStartup.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/AtomConversion.h"

#include <benchmark/benchmark.h>

#include <any>
#include <cstdint>
#include <variant>

namespace {

using namespace Qelvane;
using namespace Qelvane::RTTI;

using TBenchVariant = std::variant<bool, std::int32_t, float, double, Vector3, Vector4>;

void BM_CreateIntAtom(benchmark::State &state) {
  std::int32_t value = 1;
  for (auto _ : state) {
    TAtomRef atom = MakeAtom(value++);
    benchmark::DoNotOptimize(atom.Get());
  }
}
BENCHMARK(BM_CreateIntAtom);

void BM_CreateIntAny(benchmark::State &state) {
  std::int32_t value = 1;
  for (auto _ : state) {
    std::any any(value++);
    benchmark::DoNotOptimize(&any);
  }
}
BENCHMARK(BM_CreateIntAny);

void BM_CreateVector4Atom(benchmark::State &state) {
  float x = 1.0f;
  for (auto _ : state) {
    TAtomRef atom = MakeAtom(Vector4{x, 2.0f, 3.0f, 4.0f});
    x += 1.0f;
    benchmark::DoNotOptimize(atom.Get());
  }
}
BENCHMARK(BM_CreateVector4Atom);

void BM_CreateVector4Any(benchmark::State &state) {
  float x = 1.0f;
  for (auto _ : state) {
    std::any any(Vector4{x, 2.0f, 3.0f, 4.0f});
    x += 1.0f;
    benchmark::DoNotOptimize(&any);
  }
}
BENCHMARK(BM_CreateVector4Any);

void BM_CreateVector4Variant(benchmark::State &state) {
  float x = 1.0f;
  for (auto _ : state) {
    TBenchVariant variant(Vector4{x, 2.0f, 3.0f, 4.0f});
    x += 1.0f;
    benchmark::DoNotOptimize(&variant);
  }
}
BENCHMARK(BM_CreateVector4Variant);

void BM_CloneVector4Atom(benchmark::State &state) {
  const TAtomRef source = MakeAtom(Vector4{1.0f, 2.0f, 3.0f, 4.0f});
  for (auto _ : state) {
    TAtomRef copy(source->Clone());
    benchmark::DoNotOptimize(copy.Get());
  }
}
BENCHMARK(BM_CloneVector4Atom);

void BM_CopyVector4Any(benchmark::State &state) {
  const std::any source(Vector4{1.0f, 2.0f, 3.0f, 4.0f});
  for (auto _ : state) {
    std::any copy(source);
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_CopyVector4Any);

void BM_CastIntAtomToFloat(benchmark::State &state) {
  const TAtomRef source = MakeAtom(7);
  for (auto _ : state) {
    TAtomRef converted = CastAtom(source, TypeCode::Float);
    benchmark::DoNotOptimize(converted.Get());
  }
}
BENCHMARK(BM_CastIntAtomToFloat);

void BM_CastAnyIntToFloat(benchmark::State &state) {
  const std::any source(std::int32_t(7));
  for (auto _ : state) {
    std::any converted;
    if (const auto *value = std::any_cast<std::int32_t>(&source)) {
      converted = static_cast<float>(*value);
    }
    benchmark::DoNotOptimize(&converted);
  }
}
BENCHMARK(BM_CastAnyIntToFloat);

void BM_CastVariantIntToFloat(benchmark::State &state) {
  const TBenchVariant source(std::int32_t(7));
  for (auto _ : state) {
    TBenchVariant converted = std::visit(
        [](const auto &value) -> TBenchVariant {
          if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>) {
            return static_cast<float>(value);
          } else {
            return 0.0f;
          }
        },
        source);
    benchmark::DoNotOptimize(&converted);
  }
}
BENCHMARK(BM_CastVariantIntToFloat);

void BM_CastAtomToItsOwnCode(benchmark::State &state) {
  const TAtomRef source = MakeAtom(7);
  for (auto _ : state) {
    TAtomRef same = CastAtom(source, TypeCode::Int);
    benchmark::DoNotOptimize(same.Get());
  }
}
BENCHMARK(BM_CastAtomToItsOwnCode);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::QelCoreCleanup();
  return 0;
}
