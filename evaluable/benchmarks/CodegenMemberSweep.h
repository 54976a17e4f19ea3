// Times every registered generated member against the interpreted tree it replaces, over one
// batch, and summarises the ratios per catalogue group. Each member runs on the inputs its
// differential test makes for its shape (ordinary values, per-element parameters holding one
// value per element); the two sides are timed in alternation, several samples each, and the
// fastest sample of each side counts, so that a busy shared machine slows both alike rather than
// one of them.
#pragma once

#include "application/tasks/Variabilities.h"
#include "core/math/QelVector.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/EvaluationContext.h"
#include "evaluable/EvaluatorRandomGenerator.h"
#include "evaluable/FxMapLoaderManager.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/codegen/CodegenMemberTable.h"
#include "evaluable/codegen/tests/CodegenInputs.h"
#include "evaluable/codegen/tests/CodegenTreeBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::Evaluable::CodegenTesting {

// One member's times per evaluation, in nanoseconds (both 0 when it was skipped).
struct TCodegenMemberTiming {
  const TCodegenMemberRow *Row = nullptr;
  std::uint32_t Count = 0;
  double GeneratedNs = 0;
  double InterpretedNs = 0;
  std::string Skipped;

  // How many times faster the generated node is.
  double Speedup() const { return GeneratedNs > 0 ? InterpretedNs / GeneratedNs : 0; }
};

struct TCodegenSweepOptions {
  // Elements of one batch: enough that a member's gather and per-call costs weigh little.
  std::uint32_t Count = 100000;
  // Alternating samples of each side.
  std::uint32_t Samples = 7;
  // Shortest sample: one evaluation, or as many as take this long.
  double SampleNs = 200000;
  // Per-element parameters hand their values in place, as the particle fields that feed
  // generated nodes in the game do; otherwise both sides copy them into their result buffers.
  bool LeavesByReference = true;
  // Members whose key starts with one of these (all when empty).
  std::vector<std::string> Keys;
};

class TCodegenMemberSweep {
public:
  // The typing services the trees are built with; the caller has registered the thread's heaps
  // and made the result allocator and the variability levels.
  explicit TCodegenMemberSweep(TVariabilities &levels)
      : Levels(levels), Manager(std::make_unique<TFxMapLoaderManager>()),
        Registry(std::make_unique<TEvaluableOverloadRegistry>(
            TEvaluableOverloadRegistry::EContents::BuiltInOverloads)) {}

  // Every selected member's times, in registration order.
  std::vector<TCodegenMemberTiming> Run(const TCodegenSweepOptions &options) {
    std::vector<TCodegenMemberTiming> timings;
    for (const TCodegenMemberRow *row : GetCodegenMembers()) {
      if (Selected(*row, options)) {
        timings.push_back(Time(*row, options));
      }
    }
    return timings;
  }

  // The summary: per catalogue group the median, least and greatest speedup, then by shape, of the
  // members typing substitutes; then the members that keep their trees; then every substituted
  // member whose generated node is slower than its tree (every one when listAll is set).
  static void Print(const std::vector<TCodegenMemberTiming> &timings, std::FILE *out,
                    bool listAll = false) {
    std::map<std::uint32_t, std::vector<double>> groups;
    std::map<std::string, std::vector<double>> shapes;
    std::vector<double> all;
    std::vector<const TCodegenMemberTiming *> slower;
    std::vector<const TCodegenMemberTiming *> kept;
    for (const TCodegenMemberTiming &timing : timings) {
      if (!timing.Skipped.empty()) {
        std::fprintf(out, "skipped %s: %s\n", timing.Row->Name + 7, timing.Skipped.c_str());
        continue;
      }
      // Typing keeps these members' trees: their compiled forms are timed but substitute nothing.
      if (timing.Row->KeptTree != nullptr) {
        kept.push_back(&timing);
        continue;
      }
      groups[timing.Row->Group].push_back(timing.Speedup());
      shapes[ShapeName(*timing.Row)].push_back(timing.Speedup());
      all.push_back(timing.Speedup());
      if (listAll || timing.Speedup() < 1.0) {
        slower.push_back(&timing);
      }
    }
    std::fprintf(out, "\nGenerated members against their interpreted trees (speedup = tree time / "
                      "generated time)\n");
    std::fprintf(out, "%-24s %7s %8s %8s %8s %7s\n", "group", "members", "median", "min", "max",
                 "slower");
    for (const auto &[group, ratios] : groups) {
      PrintRow(out, "group " + std::to_string(group), ratios);
    }
    for (const auto &[shape, ratios] : shapes) {
      PrintRow(out, shape, ratios);
    }
    PrintRow(out, "all", all);
    std::sort(slower.begin(), slower.end(), [](const auto *a, const auto *b) {
      return a->Speedup() < b->Speedup();
    });
    std::fprintf(out, "\nMembers that keep their trees (%zu), not counted above:\n", kept.size());
    for (const TCodegenMemberTiming *timing : kept) {
      std::fprintf(out, "%-32s %5u %7.2f  %s\n", timing->Row->Name + 7, timing->Row->Group,
                   timing->Speedup(), timing->Row->KeptTree);
    }
    std::fprintf(out,
                 listAll ? "\nEvery substituted member (%zu):\n"
                         : "\nGenerated slower than the tree (%zu):\n",
                 slower.size());
    std::fprintf(out, "%-32s %5s %-14s %-28s %7s %12s %12s %7s\n", "key", "group", "shape",
                 "parameters", "count", "generated ns", "tree ns", "speedup");
    for (const TCodegenMemberTiming *timing : slower) {
      const TCodegenMemberRow &row = *timing->Row;
      std::fprintf(out, "%-32s %5u %-14s %-28s %7u %12.1f %12.1f %7.2f%s\n", row.Name + 7,
                   row.Group, ShapeName(row).c_str(), ParameterText(row).c_str(), timing->Count,
                   timing->GeneratedNs, timing->InterpretedNs, timing->Speedup(),
                   row.DigestNote != nullptr ? " (tree stands in)" : "");
    }
  }

private:
  using TClock = std::chrono::steady_clock;

  static bool Selected(const TCodegenMemberRow &row, const TCodegenSweepOptions &options) {
    if (options.Keys.empty()) {
      return true;
    }
    const std::string key = row.Name + 7;
    return std::any_of(options.Keys.begin(), options.Keys.end(),
                       [&](const std::string &prefix) { return key.rfind(prefix, 0) == 0; });
  }

  static std::string ShapeName(const TCodegenMemberRow &row) {
    if (row.Shape == TCodegenMemberRow::ShapeOneValue) {
      return "one value";
    }
    if (row.Shape == TCodegenMemberRow::ShapeAllSinglePerElement ||
        row.Shape == TCodegenMemberRow::NoShape) {
      return "per-elem draws";
    }
    return "K=" + std::to_string(row.Shape) + (row.Random ? " rand" : "");
  }

  static std::string ParameterText(const TCodegenMemberRow &row) {
    std::string text;
    for (std::uint32_t i = 0; i < row.ParameterCount; ++i) {
      const std::int32_t code = row.ParameterTypes[i];
      text += i == 0 ? "" : " ";
      text += code == CodegenTypeBool          ? "b"
              : code == CodegenTypeInt         ? "i"
              : code == CodegenTypeUnsignedInt ? "u"
              : code == CodegenTypeFloat       ? "f"
              : code == CodegenTypeFloat3      ? "f3"
              : code == CodegenTypeInt2        ? "i2"
                                               : "f2";
    }
    return text.empty() ? "-" : text;
  }

  static void PrintRow(std::FILE *out, const std::string &name, std::vector<double> ratios) {
    if (ratios.empty()) {
      return;
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t half = ratios.size() / 2;
    const double median =
        ratios.size() % 2 == 1 ? ratios[half] : (ratios[half - 1] + ratios[half]) / 2;
    const auto slower = std::count_if(ratios.begin(), ratios.end(), [](double r) { return r < 1; });
    std::fprintf(out, "%-24s %7zu %8.2f %8.2f %8.2f %7td\n", name.c_str(), ratios.size(), median,
                 ratios.front(), ratios.back(), slower);
  }

  // One evaluation's time of the node for n values, as the fastest of the samples.
  struct TSide {
    const TAbstractTypedEvaluable *Node = nullptr;
    std::uint32_t Calls = 1;
    double BestNs = 0;
  };
  double Sample(const TSide &side, void *out, std::uint32_t n) const {
    const TClock::time_point start = TClock::now();
    for (std::uint32_t c = 0; c < side.Calls; ++c) {
      side.Node->Evaluate(out, n, nullptr, Context);
      asm volatile("" : : "r"(out) : "memory");
    }
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(TClock::now() - start)
                      .count()) /
           side.Calls;
  }

  void SetBatchSize(std::uint32_t n) {
    for (auto level :
         {TVariabilities::Spawner, TVariabilities::Particle, TVariabilities::ParticleAlways}) {
      Context.SetVariabilityState(level, 1, std::int32_t(n));
    }
  }

  TCodegenMemberTiming Time(const TCodegenMemberRow &row, const TCodegenSweepOptions &options) {
    TCodegenMemberTiming timing;
    timing.Row = &row;
    if (row.Tree == nullptr || row.Record->Factory == &CreateCodegenMemberWithoutBody) {
      timing.Skipped = "no compiled body";
      return timing;
    }
    // A member of one value computes one whatever is asked: both sides are asked for one.
    const bool oneValue = row.Shape == TCodegenMemberRow::ShapeOneValue;
    const std::uint32_t n = oneValue ? 1 : options.Count;
    timing.Count = n;
    const TCodegenInputs inputs(row, 0, n);
    std::vector<std::unique_ptr<TAbstractTypedEvaluable>> owned;
    const std::vector<TAbstractTypedEvaluable *> leaves =
        MakeCodegenInputLeaves(row, inputs, Levels, -1, options.LeavesByReference);
    for (TAbstractTypedEvaluable *leaf : leaves) {
      owned.emplace_back(leaf);
    }
    // The cache owns the tree's nodes; it goes before the leaves they point at.
    auto cache = std::make_unique<TGlobalEvaluableCache>();
    const std::unique_ptr<TAbstractTypedEvaluable> generated = CreateCodegenMemberNode(row, leaves);
    if (generated == nullptr) {
      timing.Skipped = "the factory built no node";
      return timing;
    }
    const TAbstractTypedEvaluable *tree = nullptr;
    try {
      tree = TCodegenTreeBuilder(*Registry, *cache, leaves, CodegenDrawLevel(row)).Build(row.Tree);
    } catch (const std::exception &error) {
      timing.Skipped = error.what();
      return timing;
    }
    SetBatchSize(n);
    GetEvaluatorRandomGenerator(Context).SetWords(inputs.Words.data());
    std::vector<QelVector<float, 4>> storage(std::size_t(n) * CodegenValueSize(row.ResultType) / 16 +
                                             2);
    void *out = storage.data();

    TSide sides[2] = {{generated.get()}, {tree}};
    for (TSide &side : sides) {
      Sample(side, out, n); // warms the caches and grows the stack allocator's chunks
      const double once = std::max(Sample(side, out, n), 1.0);
      side.Calls = std::max<std::uint32_t>(1, std::uint32_t(options.SampleNs / once));
      side.BestNs = 1e300;
    }
    for (std::uint32_t s = 0; s < options.Samples; ++s) {
      // Alternate which side goes first, so neither always meets the other's cache leftovers.
      for (std::uint32_t k = 0; k < 2; ++k) {
        TSide &side = sides[(s + k) % 2];
        side.BestNs = std::min(side.BestNs, Sample(side, out, n));
      }
    }
    timing.GeneratedNs = sides[0].BestNs;
    timing.InterpretedNs = sides[1].BestNs;
    return timing;
  }

  TVariabilities &Levels;
  // The caches listen to the effects-map loader.
  std::unique_ptr<TFxMapLoaderManager> Manager;
  std::unique_ptr<TEvaluableOverloadRegistry> Registry;
  TEvaluationContext Context;
};

} // namespace Qelvane::Evaluable::CodegenTesting
