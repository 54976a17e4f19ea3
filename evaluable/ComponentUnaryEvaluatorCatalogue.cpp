#include "evaluable/ComponentUnaryEvaluatorCatalogue.h"

#include "evaluable/ComponentUnaryEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

// Functions times the three operand types.
constexpr std::uint32_t ComponentUnaryEntryCount = 6 * 3;

template <template <class, class> class Policy>
void AppendComponentUnaryFunction(TEvaluatorFactoryEntry *&at) {
  *at++ = MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator, Policy<float, float>>();
  *at++ = MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator,
                                  Policy<std::int32_t, std::int32_t>>();
  *at++ = MakeUnaryEvaluatorEntry<TTypedUnaryEvaluableWithEvaluator, Policy<Vector3, Vector3>>();
}

struct TComponentUnaryEntries {
  TEvaluatorFactoryEntry Entries[ComponentUnaryEntryCount] = {};
  TComponentUnaryEntries() {
    TEvaluatorFactoryEntry *at = Entries;
    AppendComponentUnaryFunction<TEvaluator_abs>(at);
    AppendComponentUnaryFunction<TEvaluatorNeg>(at);
    AppendComponentUnaryFunction<TEvaluatorSigne>(at);
    AppendComponentUnaryFunction<TEvaluator_sqr>(at);
    AppendComponentUnaryFunction<TEvaluator_saturate>(at);
    AppendComponentUnaryFunction<TEvaluator_PositiveClamp>(at);
  }
};

} // namespace

TListView<TEvaluatorFactoryEntry> GetComponentUnaryEvaluatorFactories() {
  static const TComponentUnaryEntries table;
  return {table.Entries, ComponentUnaryEntryCount};
}

} // namespace Qelvane::Evaluable
