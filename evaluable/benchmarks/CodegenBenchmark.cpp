// Generated expression nodes over a million elements against what they replace and what a user
// would pick instead: the interpreted tree of operator nodes computing the same expression (one
// pass and one result buffer per node), and muparser's bulk mode evaluating the expression text
// over arrays of doubles. A generated node gathers its parameters once and computes the whole
// formula four elements at a time in one pass.
//
// After the benchmarks, every registered member is timed against its interpreted tree over a
// batch (CodegenMemberSweep.h) and the ratios are summarised. Options, before the benchmark
// library's own: --codegen_count=N elements per batch, --codegen_samples=N samples per side,
// --codegen_members=KEY,KEY... members whose key starts so, --codegen_by_reference=false for
// per-element leaves that copy their values, --codegen_list=true to list every member's times,
// --codegen_sweep=false to skip it.
#include "core/runtime/CoreStartup.h"
#include "core/runtime/NamedCallBackManager.h"
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/TypedBinaryEvaluableWithEvaluator.h"
#include "evaluable/codegen/CodegenExampleMembers.h"

#include "evaluable/benchmarks/CodegenMemberSweep.h"
#include "evaluable/benchmarks/EvaluatorBenchmarkSupport.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

// Elements of one batch: a large particle system's worth, many times over.
constexpr std::uint32_t CodegenBenchmarkCount = 1000000;

TBenchmarkServices &Services() {
  static TBenchmarkServices services(CodegenBenchmarkCount);
  return services;
}

std::vector<float> Floats(float scale, float offset) {
  std::vector<float> values(CodegenBenchmarkCount);
  for (std::uint32_t i = 0; i < CodegenBenchmarkCount; ++i) {
    values[i] = float(i % 1000) * scale + offset;
  }
  return values;
}

// A 16-byte aligned output array, as batch callers hand out.
template <class T> struct TCodegenBenchmarkOutput {
  explicit TCodegenBenchmarkOutput(std::uint32_t n) : Storage(n * sizeof(T) / 16 + 1) {}
  T *Data() { return reinterpret_cast<T *>(Storage.data()); }
  std::vector<Vector4> Storage;
};

using namespace CodegenExamples;

using TBinaryAdd = TTypedBinaryEvaluableWithEvaluator<TEvaluatorAdd<float, float>, 0>;
using TBinarySub = TTypedBinaryEvaluableWithEvaluator<TEvaluatorSub<float, float>, 0>;
using TBinaryMul = TTypedBinaryEvaluableWithEvaluator<TEvaluatorMul<float, float>, 0>;

// The leaves of both expressions: two one-value parameters and two per-element ones.
struct TCodegenBenchmarkLeaves {
  TCodegenBenchmarkLeaves()
      : A(Services().Level(TVariabilities::Frame), {1.75f}),
        B(Services().Level(TVariabilities::Frame), {-0.5f}),
        C(Services().Particle(), Floats(0.5f, 1.0f)), D(Services().Particle(), Floats(0.001f, 0)) {}
  TBenchmarkArrayLeaf<float> A, B, C, D;
};

// Keeps the nodes of an interpreted tree alive for the benchmark.
struct TTree {
  template <class N>
  TAbstractTypedEvaluable *Node(TAbstractTypedEvaluable *a, TAbstractTypedEvaluable *b) {
    TAbstractTypedEvaluable *children[] = {a, b};
    Nodes.emplace_back(N::Create(children, nullptr));
    return Nodes.back().get();
  }
  std::vector<std::unique_ptr<TAbstractTypedEvaluable>> Nodes;
};

void RunNode(benchmark::State &state, const TAbstractTypedEvaluable &root) {
  TCodegenBenchmarkOutput<float> out(CodegenBenchmarkCount);
  for (auto _ : state) {
    root.Evaluate(out.Data(), CodegenBenchmarkCount, nullptr, Services().Context);
    benchmark::DoNotOptimize(out.Data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CodegenBenchmarkCount);
}

// muparser's bulk evaluation of the text over double arrays (a and b one value, spread).
void RunMuparser(benchmark::State &state, const char *text) {
  const std::vector<float> c = Floats(0.5f, 1.0f), d = Floats(0.001f, 0);
  std::vector<double> a(CodegenBenchmarkCount, 1.75), b(CodegenBenchmarkCount, -0.5),
      cd(c.begin(), c.end()), dd(d.begin(), d.end()), out(CodegenBenchmarkCount);
  mu::Parser parser;
  parser.DefineVar("a", a.data());
  parser.DefineVar("b", b.data());
  parser.DefineVar("c", cd.data());
  parser.DefineVar("d", dd.data());
  parser.SetExpr(text);
  for (auto _ : state) {
    parser.Eval(out.data(), int(CodegenBenchmarkCount));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CodegenBenchmarkCount);
}

// c · (a - b).
void BM_Generated_6fbe1428(benchmark::State &state) {
  TCodegenBenchmarkLeaves leaves;
  TAbstractTypedEvaluable *list[] = {&leaves.A, &leaves.B, &leaves.C};
  std::unique_ptr<TAbstractTypedEvaluable> node(
      TTypedNAryEvaluableWithEvaluatorForCodegen<
          TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3>::Create(list, 3, nullptr));
  RunNode(state, *node);
}
BENCHMARK(BM_Generated_6fbe1428)->Unit(benchmark::kMicrosecond);

void BM_Interpreted_6fbe1428(benchmark::State &state) {
  TCodegenBenchmarkLeaves leaves;
  TTree tree;
  TAbstractTypedEvaluable *root =
      tree.Node<TBinaryMul>(&leaves.C, tree.Node<TBinarySub>(&leaves.A, &leaves.B));
  RunNode(state, *root);
}
BENCHMARK(BM_Interpreted_6fbe1428)->Unit(benchmark::kMicrosecond);

void BM_Muparser_6fbe1428(benchmark::State &state) {
  RunMuparser(state, "c*(a-b)");
}
BENCHMARK(BM_Muparser_6fbe1428)->Unit(benchmark::kMicrosecond);

// (a·c + (b·c - a·c)·d) · a.
void BM_Generated_041357fb(benchmark::State &state) {
  TCodegenBenchmarkLeaves leaves;
  // The member's order table (1 3 0 2) takes p0 = A, p1 = B, p2 = C and p3 = D from these.
  TAbstractTypedEvaluable *list[] = {&leaves.C, &leaves.A, &leaves.D, &leaves.B};
  std::unique_ptr<TAbstractTypedEvaluable> node(
      TTypedNAryEvaluableWithEvaluatorForCodegen<
          TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107>::Create(list, 4, nullptr));
  RunNode(state, *node);
}
BENCHMARK(BM_Generated_041357fb)->Unit(benchmark::kMicrosecond);

void BM_Interpreted_041357fb(benchmark::State &state) {
  TCodegenBenchmarkLeaves leaves;
  TTree tree;
  TAbstractTypedEvaluable *ac = tree.Node<TBinaryMul>(&leaves.A, &leaves.C);
  TAbstractTypedEvaluable *bc = tree.Node<TBinaryMul>(&leaves.B, &leaves.C);
  TAbstractTypedEvaluable *step = tree.Node<TBinaryMul>(tree.Node<TBinarySub>(bc, ac), &leaves.D);
  TAbstractTypedEvaluable *root = tree.Node<TBinaryMul>(tree.Node<TBinaryAdd>(ac, step), &leaves.A);
  RunNode(state, *root);
}
BENCHMARK(BM_Interpreted_041357fb)->Unit(benchmark::kMicrosecond);

void BM_Muparser_041357fb(benchmark::State &state) {
  RunMuparser(state, "(a*c+(b*c-a*c)*d)*a");
}
BENCHMARK(BM_Muparser_041357fb)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Qelvane::Evaluable

namespace {

// The value of "--name=value" in argument, or null.
const char *CodegenOption(const char *argument, const char *name) {
  const std::size_t length = std::strlen(name);
  return std::strncmp(argument, name, length) == 0 && argument[length] == '='
             ? argument + length + 1
             : nullptr;
}

} // namespace

int main(int argc, char **argv) {
  using namespace Qelvane::Evaluable;
  CodegenTesting::TCodegenSweepOptions options;
  bool sweep = true;
  bool list = false;
  std::vector<char *> rest;
  for (int i = 0; i < argc; ++i) {
    if (const char *value = CodegenOption(argv[i], "--codegen_count")) {
      options.Count = std::uint32_t(std::strtoul(value, nullptr, 10));
    } else if (const char *value = CodegenOption(argv[i], "--codegen_samples")) {
      options.Samples = std::max(1u, std::uint32_t(std::strtoul(value, nullptr, 10)));
    } else if (const char *value = CodegenOption(argv[i], "--codegen_members")) {
      std::istringstream keys(value);
      for (std::string key; std::getline(keys, key, ',');) {
        options.Keys.push_back(key);
      }
    } else if (const char *value = CodegenOption(argv[i], "--codegen_by_reference")) {
      options.LeavesByReference = std::strcmp(value, "false") != 0 && std::strcmp(value, "0") != 0;
    } else if (const char *value = CodegenOption(argv[i], "--codegen_list")) {
      list = std::strcmp(value, "false") != 0 && std::strcmp(value, "0") != 0;
    } else if (const char *value = CodegenOption(argv[i], "--codegen_sweep")) {
      sweep = std::strcmp(value, "false") != 0 && std::strcmp(value, "0") != 0;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = int(rest.size());
  rest.push_back(nullptr);
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (sweep) {
    // The trees are typed as the program types them: after the core's start-up, with the
    // reflected classes and the named callbacks the expression cache publishes into.
    Qelvane::QelCoreStartup();
    Qelvane::RTTI::RegisterReflectionModule();
    Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
    {
      Qelvane::TNamedCallBackManager callbacks;
      CodegenTesting::TCodegenMemberSweep members(*Services().Levels);
      CodegenTesting::TCodegenMemberSweep::Print(members.Run(options), stdout, list);
    }
  }
  return 0;
}
