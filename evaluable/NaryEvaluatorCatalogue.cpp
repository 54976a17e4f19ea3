#include "evaluable/NaryEvaluatorCatalogue.h"

#include "evaluable/NaryEvaluators.h"

namespace Qelvane::Evaluable {
namespace {

template <class T, std::uint32_t N> constexpr TEvaluatorFactoryEntry ToVectorEntry() {
  using E = TEvaluatorToVector<T, N>;
  constexpr std::int32_t code = TFunctionResultValueTraits<T>::Code;
  return {E::ScriptName,
          {code, code, N >= 3 ? code : 0, N >= 4 ? code : 0},
          N,
          TFunctionResultValueTraits<typename E::TResult>::Code,
          &TTypedNAryEvaluableWithEvaluator<E>::Create};
}

} // namespace

TListView<TEvaluatorFactoryEntry> GetNaryEvaluatorFactories() {
  constexpr std::int32_t floatCode = TFunctionResultValueTraits<float>::Code;
  static const TEvaluatorFactoryEntry entries[] = {
      {TEvaluatorGenFloat3::ScriptName,
       {floatCode, floatCode, floatCode, 0},
       3,
       TFunctionResultValueTraits<TEvaluatorGenFloat3::TResult>::Code,
       &TTypedTernaryEvaluableWithEvaluator<TEvaluatorGenFloat3, 1>::Create},
      ToVectorEntry<float, 2>(),
      ToVectorEntry<float, 3>(),
      ToVectorEntry<float, 4>(),
      ToVectorEntry<std::int32_t, 2>(),
      ToVectorEntry<std::int32_t, 3>(),
      ToVectorEntry<std::int32_t, 4>()};
  return {entries, sizeof entries / sizeof entries[0]};
}

} // namespace Qelvane::Evaluable
