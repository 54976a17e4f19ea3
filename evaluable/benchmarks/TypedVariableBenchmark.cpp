// A data variable read by an expression, against what a programmer would write instead: a
// std::function bound to the field. The typed variable reads the field in place once its offset
// is known, checking through its weak reference that the object still lives; a computed property
// goes through the property's accessor.
#include "core/runtime/CoreStartup.h"
#include "evaluable/TypedEvaluableVariable.h"
#include "evaluable/benchmarks/EvaluatorBenchmarkSupport.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/QelBValues.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace Qelvane::Evaluable {
namespace {

// One batch of per-element values.
constexpr std::uint32_t VariableBatchCount = 16;

struct TVariableBenchmarkServices {
  TVariableBenchmarkServices() : Services(VariableBatchCount) {
    QelCoreStartup();
    RTTI::RegisterReflectionModule();
    RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
    Cell = refptr<TQelBFloat>(new TQelBFloat(1.5f));
    const RTTI::IAbstractProperty *value = TQelBFloat::StaticMetaClass()->FindProperty("Value");
    Property = dynamic_cast<const RTTI::ITypedProperty<float> *>(value);
  }
  TBenchmarkServices Services;
  refptr<TQelBFloat> Cell;
  const RTTI::ITypedProperty<float> *Property = nullptr;
};

TVariableBenchmarkServices &VariableServices() {
  static TVariableBenchmarkServices services;
  return services;
}

void BM_TypedVariableReadsTheField(benchmark::State &state) {
  TVariableBenchmarkServices &services = VariableServices();
  TTypedEvaluableVariable<float, float> variable(
      services.Cell.Get(), services.Property,
      services.Services.Level(TVariabilities::Always));
  float value = 0.0f;
  for (auto _ : state) {
    variable.Evaluate(&value, 1, nullptr, services.Services.Context);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_TypedVariableReadsTheField);

void BM_StdFunctionReadsTheField(benchmark::State &state) {
  TVariableBenchmarkServices &services = VariableServices();
  TQelBFloat *cell = services.Cell.Get();
  const std::function<float()> read = [cell] { return cell->GetValue(); };
  float value = 0.0f;
  for (auto _ : state) {
    value = read();
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_StdFunctionReadsTheField);

void BM_TypedVariableSpreadsABatch(benchmark::State &state) {
  TVariableBenchmarkServices &services = VariableServices();
  TTypedEvaluableVariable<float, float> variable(
      services.Cell.Get(), services.Property, services.Services.Particle());
  float values[VariableBatchCount] = {};
  for (auto _ : state) {
    variable.Evaluate(values, VariableBatchCount, nullptr, services.Services.Context);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_TypedVariableSpreadsABatch);

void BM_StdFunctionFillsABatch(benchmark::State &state) {
  TVariableBenchmarkServices &services = VariableServices();
  TQelBFloat *cell = services.Cell.Get();
  const std::function<float()> read = [cell] { return cell->GetValue(); };
  float values[VariableBatchCount] = {};
  for (auto _ : state) {
    std::fill(values, values + VariableBatchCount, read());
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_StdFunctionFillsABatch);

} // namespace
} // namespace Qelvane::Evaluable

BENCHMARK_MAIN();
