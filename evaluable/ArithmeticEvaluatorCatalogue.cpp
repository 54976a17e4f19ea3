#include "evaluable/ArithmeticEvaluatorCatalogue.h"

#include "evaluable/ArithmeticEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

template <class A, class B> struct TArithmeticOperandPair {
  using TFirst = A;
  using TSecond = B;
};

// The numeric operand pairs of the four operators, in their table order.
template <template <class, class> class Policy, class... Pairs>
constexpr void AppendArithmeticEntries(TEvaluatorFactoryEntry *&at) {
  ((*at++ = MakeBinaryEvaluatorEntry<TTypedBinaryEvaluableWithEvaluator,
                                     Policy<typename Pairs::TFirst, typename Pairs::TSecond>>()),
   ...);
}

template <template <class, class> class Policy>
constexpr void AppendArithmeticOperator(TEvaluatorFactoryEntry *&at) {
  AppendArithmeticEntries<
      Policy, TArithmeticOperandPair<float, float>, TArithmeticOperandPair<Vector2, Vector2>,
      TArithmeticOperandPair<Vector3, Vector3>, TArithmeticOperandPair<Vector4, Vector4>,
      TArithmeticOperandPair<Vector3, float>, TArithmeticOperandPair<float, Vector3>,
      TArithmeticOperandPair<std::int32_t, std::int32_t>,
      TArithmeticOperandPair<std::uint32_t, std::uint32_t>, TArithmeticOperandPair<Int2, Int2>,
      TArithmeticOperandPair<Int3, Int3>, TArithmeticOperandPair<Int4, Int4>>(at);
}

// Operand pairs per operator, times the four operators, and the four text joins.
constexpr std::uint32_t ArithmeticEntryCount = 11 * 4 + 4;

struct TArithmeticEntries {
  TEvaluatorFactoryEntry Entries[ArithmeticEntryCount] = {};
  TArithmeticEntries() {
    TEvaluatorFactoryEntry *at = Entries;
    AppendArithmeticOperator<TEvaluatorAdd>(at);
    AppendArithmeticOperator<TEvaluatorSub>(at);
    AppendArithmeticOperator<TEvaluatorMul>(at);
    AppendArithmeticOperator<TEvaluatorDiv>(at);
    using TNarrow = TQelString<char>;
    using TWide = TQelString<char16_t>;
    AppendArithmeticEntries<TEvaluatorAdd, TArithmeticOperandPair<TNarrow, TNarrow>,
                            TArithmeticOperandPair<TWide, TWide>,
                            TArithmeticOperandPair<TNarrow, TWide>,
                            TArithmeticOperandPair<TWide, TNarrow>>(at);
  }
};

} // namespace

TListView<TEvaluatorFactoryEntry> GetArithmeticEvaluatorFactories() {
  static const TArithmeticEntries table;
  return {table.Entries, ArithmeticEntryCount};
}

} // namespace Qelvane::Evaluable
