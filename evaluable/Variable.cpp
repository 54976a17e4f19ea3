#include "evaluable/Variable.h"

#include "application/tasks/Variabilities.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/TypedEvaluableVariable.h"
#include "evaluable/VariabilityIndex.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

namespace {

// The level given, or the default one while the levels exist (data compiled without a running
// expression module keeps none).
const TVariability *VariableLevelOr(const TVariability *given, TVariabilities::ELevel fallback) {
  if (given != nullptr || TVariabilities::GetInstance() == nullptr) {
    return given;
  }
  return GetVariabilityAt(fallback);
}

template <class T, class S>
TAbstractTypedEvaluable *VariableOf(RTTI::TBaseClass *object,
                                    const RTTI::IAbstractProperty &property,
                                    const TVariability *variability) {
  const auto *typed = dynamic_cast<const RTTI::ITypedProperty<S> *>(&property);
  return typed != nullptr ? new TTypedEvaluableVariable<T, S>(object, typed, variability) : nullptr;
}

} // namespace

TAbstractTypedEvaluable *CreateTypedVariable(RTTI::TBaseClass *object,
                                             const RTTI::IAbstractProperty &property,
                                             const TVariability *variability) {
  namespace Code = RTTI::TypeCode;
  switch (property.GetTypeCode()) {
  case Code::Float:
    return VariableOf<float, float>(object, property, variability);
  case Code::Int:
    return VariableOf<std::int32_t, std::int32_t>(object, property, variability);
  case Code::Unsigned:
    return VariableOf<std::uint32_t, std::uint32_t>(object, property, variability);
  case Code::FileName:
    return VariableOf<TFileName, TFileName>(object, property, variability);
  case Code::String:
    return VariableOf<TQelString<char>, TQelString<char>>(object, property, variability);
  case Code::WideString:
    return VariableOf<TQelString<char16_t>, TQelString<char16_t>>(object, property, variability);
  case Code::Float2:
    return VariableOf<QelVector<float, 2>, QelVector<float, 2>>(object, property, variability);
  case Code::Float3:
    return VariableOf<QelVector<float, 3>, QelVector<float, 3>>(object, property, variability);
  case Code::Float4:
    return VariableOf<QelVector<float, 4>, QelVector<float, 4>>(object, property, variability);
  case Code::Bool:
    return VariableOf<bool, bool>(object, property, variability);
  case Code::Int2:
    return VariableOf<QelVector<int, 2>, QelVector<int, 2>>(object, property, variability);
  case Code::Int3:
    return VariableOf<QelVector<int, 3>, QelVector<int, 3>>(object, property, variability);
  case Code::Int4:
    return VariableOf<QelVector<int, 4>, QelVector<int, 4>>(object, property, variability);
  case Code::LocalisationToken:
    return VariableOf<TLocalisationToken, TLocalisationToken>(object, property, variability);
  case Code::Double:
    return VariableOf<float, double>(object, property, variability);
  default:
    return nullptr;
  }
}

QEL_IMPLEMENT_CLASS(TVariable, 0, &TVariable::RegisterProperties)
QEL_IMPLEMENT_CLASS(TObjectEvaluable, 0, &TObjectEvaluable::RegisterProperties)

void TVariable::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<const RTTI::TBaseClass>>::Create(
          "Object", &TVariable::Object)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<RTTI::TPropertyNameToken>::Create(
          "PropertyName", &TVariable::PropertyName)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<const TVariability *>::Create(
          "Variability", &TVariable::Variability)));
}

void TVariable::QelLoaded(RTTI::TQelLoadedContext *context) {
  TEvaluable::QelLoaded(context);
  Variability = VariableLevelOr(Variability, TVariabilities::Always);
}

TAbstractTypedEvaluable *TVariable::CreateTypedEvaluable(TGlobalEvaluableCache &,
                                                         const TEvaluationContext *,
                                                         TTypingFrame *) {
  Variability = VariableLevelOr(Variability, TVariabilities::Always);
  if (Object == nullptr) {
    throw EStatificationException();
  }
  auto *object = const_cast<RTTI::TBaseClass *>(Object.Get());
  ResolvedProperty = object->GetMetaClass()->FindProperty(PropertyName);
  if (ResolvedProperty == nullptr) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *node = CreateTypedVariable(object, *ResolvedProperty, Variability);
  if (node == nullptr) {
    throw EStatificationException();
  }
  return node;
}

void TObjectEvaluable::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<const RTTI::TBaseClass>>::Create(
          "Object", &TObjectEvaluable::Object)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<const TVariability *>::Create(
          "Variability", &TObjectEvaluable::Variability)));
}

void TObjectEvaluable::QelLoaded(RTTI::TQelLoadedContext *context) {
  TEvaluable::QelLoaded(context);
  Variability = VariableLevelOr(Variability, TVariabilities::Constant);
}

TAbstractTypedEvaluable *TObjectEvaluable::CreateTypedEvaluable(TGlobalEvaluableCache &,
                                                                const TEvaluationContext *,
                                                                TTypingFrame *) {
  Variability = VariableLevelOr(Variability, TVariabilities::Constant);
  return new TTypedObjectEvaluable<RTTI::TBaseClass>(const_cast<RTTI::TBaseClass *>(Object.Get()),
                                                     Variability);
}

} // namespace Qelvane::Evaluable
