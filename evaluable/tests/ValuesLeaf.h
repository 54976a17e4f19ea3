// A test leaf of the expression system: a typed node at a chosen level that answers set values,
// one per element of a batch, and counts its evaluations. The operator node tests, the generated
// nodes' tests and their benchmark build their parameter leaves from it; it needs no test
// framework.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

// A leaf at a level answering values[i] for element i (the list repeated when shorter), counting
// its evaluations: a child that must not run (a random draw, a failing check) shows up there.
// A leaf made by reference hands its list to a consumer's temporary result instead of copying
// it, as the engine's per-element readers (particle fields bound as memory views) do.
template <class T> class TValuesLeaf final : public TAparametricTypedEvaluable<T> {
public:
  TValuesLeaf(const TVariability *level, std::vector<T> values, bool byReference = false)
      : TAparametricTypedEvaluable<T>(level, false, false), Values(std::move(values)) {
    if (byReference) {
      this->MarkResultsByReference();
    }
  }

  void Evaluate(void *out, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &) const override {
    ++Evaluations;
    if constexpr (!std::is_same_v<T, bool>) {
      if (result != nullptr && this->HasFlag(TAbstractTypedEvaluable::FlagResultsByReference) &&
          static_cast<TTypedFunctionResult<T> *>(result)->AttachView(
              {Values.data(), std::uint32_t(Values.size())}, true)) {
        return;
      }
    }
    auto *typed = static_cast<T *>(out);
    // One value, as consumers of one value ask, without the copy routine.
    if (count == 1 && !Values.empty()) {
      typed[0] = Values[0];
      return;
    }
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

  mutable std::vector<T> Values;
  mutable std::uint32_t Evaluations = 0;
};

} // namespace Qelvane::Evaluable::TestSupport
