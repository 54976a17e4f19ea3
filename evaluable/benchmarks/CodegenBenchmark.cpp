// Generated expression nodes over a million elements against what they replace and what a user
// would pick instead: the interpreted tree of operator nodes computing the same expression (one
// pass and one result buffer per node), and muparser's bulk mode evaluating the expression text
// over arrays of doubles. A generated node gathers its parameters once and computes the whole
// formula four elements at a time in one pass.
#include "evaluable/ArithmeticEvaluators.h"
#include "evaluable/TypedBinaryEvaluableWithEvaluator.h"
#include "evaluable/codegen/CodegenRegistration.h"

#include "evaluable/benchmarks/EvaluatorBenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <memory>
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

// p2 · (p0 - p1), p0 one value, p1 and p2 per element.
struct TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3 {
  static constexpr const char *Key = "6fbe142876642467cb99a79ef6b488a3";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<1, float, float, float>;
  static constexpr bool Random = false;
  static constexpr std::array<std::uint8_t, 3> Order = {0, 1, 2};
  static float Single(TCodegenDraws &, float p0, float p1, float p2) { return p2 * (p0 - p1); }
  static TFloat4 Wide(TCodegenDraws &, TFloat4 p0, TFloat4 p1, TFloat4 p2) {
    return p2 * (p0 - p1);
  }
};

// lerp(p0 · p2, p1 · p2, p3) · p0, p0 and p1 one value, p2 and p3 per element.
struct TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107 {
  static constexpr const char *Key = "041357fbd231b55f67c4426b5f55f107";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<2, float, float, float, float>;
  static constexpr bool Random = false;
  static constexpr std::array<std::uint8_t, 4> Order = {0, 1, 2, 3};
  template <class F> static F Formula(F p0, F p1, F p2, F p3) {
    return Lerp(p0 * p2, p1 * p2, p3) * p0;
  }
  static float Single(TCodegenDraws &, float p0, float p1, float p2, float p3) {
    return Formula(p0, p1, p2, p3);
  }
  static TFloat4 Wide(TCodegenDraws &, TFloat4 p0, TFloat4 p1, TFloat4 p2, TFloat4 p3) {
    return Formula(p0, p1, p2, p3);
  }
};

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
  TAbstractTypedEvaluable *list[] = {&leaves.A, &leaves.B, &leaves.C, &leaves.D};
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

BENCHMARK_MAIN();
