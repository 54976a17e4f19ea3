#include "evaluable/Select.h"

#include "evaluable/CommonValueType.h"
#include "evaluable/Evaluable.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedSelect.h"
#include "evaluable/TreeRelease.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

namespace {

// Where the clash box of selections is remembered for "Ignore always".
constexpr std::int32_t SelectClashLine = 211;
constexpr const char *SelectClashFormat =
    "un TSelect contient des données de deux types qui sont incompatibles (type 1 : \"%1\" type "
    "2 \"%2\")\nPlantage probable en perspective...";

} // namespace

TSelect::~TSelect() { ReleaseAllWithoutRecursion(Values); }

QEL_IMPLEMENT_CLASS(TSelect, 0, &TSelect::RegisterProperties)

void TSelect::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TEvaluable>>>::Create(
          "Values", &TSelect::Values)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(
          "IndexBetween0AndCountMinusOne", &TSelect::IndexBetween0AndCountMinusOne)));
}

TAbstractTypedEvaluable *TSelect::CreateTypedCall(TEvaluable *const *untyped,
                                                  TAbstractTypedEvaluable *const *,
                                                  std::uint32_t count,
                                                  TGlobalEvaluableCache &cache,
                                                  const TEvaluationContext *context,
                                                  TTypingFrame *frame) {
  if (count != 1 || Values.empty()) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *index =
      GetTypedEvaluable(*untyped[0], cache, context, frame, false, RTTI::TypeCode::Float);
  evector<TAbstractTypedEvaluable *> choices;
  TypeAll(Values.data(), Values.size(), std::uint32_t(sizeof(refptr<TEvaluable>)), cache, context,
          frame, choices);
  const TChoiceValueTypes fold =
      FoldChoiceValueTypes(choices.data(), choices.size(), index->GetVariability(),
                           {SelectClashLine, SelectClashFormat});
  const TSelectFactoryPair factories = SelectFactoryTable[fold.ValueType];
  const TSelectFactory factory = fold.AllConstant ? factories.FromConstants : factories.Typed;
  if (factory == nullptr) {
    throw EStatificationException(u"Pas de TSelect existant pour le type demandé");
  }
  return factory(fold.Variability, index, {choices.data(), choices.size()}, context,
                 IndexBetween0AndCountMinusOne);
}

} // namespace Qelvane::Evaluable
