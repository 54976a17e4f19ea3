#include "evaluable/ComparisonEvaluatorCatalogue.h"

#include "evaluable/ComparisonEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

template <template <class, class> class Policy, class... Types>
void AppendComparisonEntries(TEvaluatorFactoryEntry *&at) {
  ((*at++ = MakeBinaryEvaluatorEntry<TTypedBinaryEvaluableWithEvaluator, Policy<Types, Types>>()),
   ...);
}

template <template <class, class> class Policy>
void AppendComparisonOperator(TEvaluatorFactoryEntry *&at) {
  AppendComparisonEntries<Policy, float, Vector2, Vector3, Vector4, std::int32_t, std::uint32_t,
                          Int2, Int3, Int4, TQelString<char>>(at);
}

// Operand types times the four operators.
constexpr std::uint32_t ComparisonEntryCount = 10 * 4;

struct TComparisonEntries {
  TEvaluatorFactoryEntry Entries[ComparisonEntryCount] = {};
  TComparisonEntries() {
    TEvaluatorFactoryEntry *at = Entries;
    AppendComparisonOperator<TEvaluatorInf>(at);
    AppendComparisonOperator<TEvaluatorInfEq>(at);
    AppendComparisonOperator<TEvaluatorSup>(at);
    AppendComparisonOperator<TEvaluatorSupEq>(at);
  }
};

} // namespace

TListView<TEvaluatorFactoryEntry> GetComparisonEvaluatorFactories() {
  static const TComparisonEntries table;
  return {table.Entries, ComparisonEntryCount};
}

} // namespace Qelvane::Evaluable
