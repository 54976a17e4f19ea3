#include "evaluable/BinaryFunctionEvaluatorCatalogue.h"

#include "evaluable/BinaryFunctionEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

using TBinaryFunctionCatalogueFloat3 = QelVector<float, 3>;

template <class E> constexpr TEvaluatorFactoryEntry BinaryFunctionEntry() {
  return MakeBinaryEvaluatorEntry<TTypedBinaryEvaluableWithEvaluator, E>();
}
template <template <class, class> class Policy>
constexpr TEvaluatorFactoryEntry BinaryFunctionEntryOnFloat3() {
  return BinaryFunctionEntry<
      Policy<TBinaryFunctionCatalogueFloat3, TBinaryFunctionCatalogueFloat3>>();
}

} // namespace

TListView<TEvaluatorFactoryEntry> GetBinaryFunctionEvaluatorFactories() {
  static const TEvaluatorFactoryEntry entries[] = {
      BinaryFunctionEntry<TEvaluatorDistance<float, float>>(),
      BinaryFunctionEntryOnFloat3<TEvaluatorDistance>(),
      BinaryFunctionEntry<TEvaluatorDistance<std::int32_t, std::int32_t>>(),
      BinaryFunctionEntry<TEvaluatorPow<float, float>>(),
      BinaryFunctionEntry<TEvaluatorShr<std::uint32_t, std::uint32_t>>(),
      BinaryFunctionEntry<TEvaluatorShr<std::int32_t, std::uint32_t>>(),
      BinaryFunctionEntry<TEvaluatorShl<std::uint32_t, std::uint32_t>>(),
      BinaryFunctionEntry<TEvaluatorShl<std::int32_t, std::uint32_t>>(),
      BinaryFunctionEntry<TEvaluatorMod<float, float>>(),
      BinaryFunctionEntry<
          TEvaluatorMod<TBinaryFunctionCatalogueFloat3, TBinaryFunctionCatalogueFloat3>>(),
      BinaryFunctionEntry<TEvaluatorMod<std::int32_t, std::int32_t>>(),
      BinaryFunctionEntry<TEvaluatorMin<float, float>>(),
      BinaryFunctionEntryOnFloat3<TEvaluatorMin>(),
      BinaryFunctionEntry<TEvaluatorMin<std::int32_t, std::int32_t>>(),
      BinaryFunctionEntry<TEvaluatorMax<float, float>>(),
      BinaryFunctionEntryOnFloat3<TEvaluatorMax>(),
      BinaryFunctionEntry<TEvaluatorMax<std::int32_t, std::int32_t>>(),
      BinaryFunctionEntry<TEvaluatorRandomRange<float, float>>(),
      BinaryFunctionEntryOnFloat3<TEvaluatorRandomRange>(),
      BinaryFunctionEntry<TEvaluatorRandomRange<std::int32_t, std::int32_t>>(),
      BinaryFunctionEntry<TEvaluatorDot>(),
      BinaryFunctionEntry<TEvaluatorCross>(),
      BinaryFunctionEntry<TEvaluatorAttackDecay>(),
      BinaryFunctionEntry<TEvaluatorAttack>(),
      BinaryFunctionEntry<TEvaluatorDecay>()};
  return {entries, sizeof entries / sizeof entries[0]};
}

} // namespace Qelvane::Evaluable
