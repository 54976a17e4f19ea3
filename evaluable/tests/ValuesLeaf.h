// A test leaf of the expression system: a typed node at a chosen level that answers set values,
// one per element of a batch, and counts its evaluations. The operator node tests, the generated
// nodes' tests and their benchmark build their parameter leaves from it; it needs no test
// framework.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

// A leaf at a level answering values[i] for element i (the list repeated when shorter), counting
// its evaluations: a child that must not run (a random draw, a failing check) shows up there.
template <class T> class TValuesLeaf final : public TAparametricTypedEvaluable<T> {
public:
  TValuesLeaf(const TVariability *level, std::vector<T> values)
      : TAparametricTypedEvaluable<T>(level, false, false), Values(std::move(values)) {}

  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    ++Evaluations;
    auto *typed = static_cast<T *>(out);
    // A list as long as the batch is copied whole: benchmarks feed leaves of a million values,
    // where a per-element remainder would cost more than the nodes above them.
    if (count <= Values.size()) {
      std::copy_n(Values.begin(), count, typed);
      return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      typed[i] = Values[i % Values.size()];
    }
  }

  // Test leaves are larger than the node size classes: they come from the heap.
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

  std::vector<T> Values;
  mutable std::uint32_t Evaluations = 0;
};

} // namespace Qelvane::Evaluable::TestSupport
