// A context getter reading one named float out of an action's evaluation context (a few entries
// of its own inside an enclosing action context), against the hash-map lookup by name a programmer
// would otherwise keep beside the evaluation (std::unordered_map of std::string). Both find the
// name among the same number of entries.
#include "core/runtime/CoreStartup.h"
#include "evaluable/TypedEvaluableGetFromContext.h"
#include "reflection/rtti/TypeCodes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace Qelvane::Evaluable {
namespace {

// The names an action context typically binds; the read one is bound last, in the outer context.
const char *const ContextBenchmarkNames[] = {"Speed", "Range", "Target", "Owner", "Damage",
                                              "Delay"};
constexpr int ContextBenchmarkNameCount = 6;

void BM_ContextGetter(benchmark::State &state) {
  TVariabilities levels;
  float values[ContextBenchmarkNameCount] = {1, 2, 3, 4, 5, 6};
  TEvaluationContext action(nullptr);
  TEvaluationContext evaluation(nullptr);
  evaluation.SetEnclosing(&action);
  for (int i = 0; i < ContextBenchmarkNameCount; ++i) {
    TEvaluationContext &holder = i < 3 ? evaluation : action;
    holder.AddEntry(TQelString<char>(ContextBenchmarkNames[i]), RTTI::TypeCode::Float, &values[i]);
  }
  TTypedEvaluableGetFromContext<float, 0> getter(levels.Get(TVariabilities::Frame),
                                                 TContextNameToken("Delay"));
  for (auto _ : state) {
    float out = 0.0f;
    getter.Evaluate(&out, 1, nullptr, evaluation);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ContextGetter);

void BM_StdUnorderedMapByName(benchmark::State &state) {
  std::unordered_map<std::string, float> evaluation;
  std::unordered_map<std::string, float> action;
  for (int i = 0; i < ContextBenchmarkNameCount; ++i) {
    (i < 3 ? evaluation : action)[ContextBenchmarkNames[i]] = float(i + 1);
  }
  const std::string name("Delay");
  for (auto _ : state) {
    float out = 0.0f;
    auto found = evaluation.find(name);
    if (found != evaluation.end()) {
      out = found->second;
    } else if ((found = action.find(name)) != action.end()) {
      out = found->second;
    }
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_StdUnorderedMapByName);

} // namespace
} // namespace Qelvane::Evaluable

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::QelCoreCleanup();
  return 0;
}
