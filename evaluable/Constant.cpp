#include "evaluable/Constant.h"

#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/QelBValues.h"

namespace Qelvane::Evaluable {

namespace {

template <class C>
TAbstractTypedEvaluable *ConstantOfCell(const TQelBBase &cell, TGlobalEvaluableCache &cache,
                                        TTypingFrame *frame) {
  const auto *typed = dynamic_cast<const C *>(&cell);
  if (typed == nullptr) {
    throw EStatificationException();
  }
  return CreateTypedConstant(typed->GetValue(), cache, frame);
}

} // namespace

QEL_IMPLEMENT_CLASS(TConstant, 0, &TConstant::RegisterProperties)
QEL_IMPLEMENT_CLASS(TAparametricFunction, 0, &TAparametricFunction::RegisterProperties)

void TConstant::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TQelBBase>>::Create("Value",
                                                                          &TConstant::Value)));
}

TAbstractTypedEvaluable *TConstant::CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                         const TEvaluationContext *,
                                                         TTypingFrame *frame) {
  if (Value == nullptr) {
    throw EStatificationException();
  }
  const TQelBBase &cell = *Value;
  const auto *kind = static_cast<const TQelBBase::TInScopeMetaClass *>(cell.GetMetaClass());
  namespace Code = RTTI::TypeCode;
  switch (kind->GetValueTypeCode()) {
  case Code::Bool:
    return ConstantOfCell<TQelBBoolean>(cell, cache, frame);
  case Code::Int:
    return ConstantOfCell<TQelBInteger>(cell, cache, frame);
  case Code::Unsigned:
    return ConstantOfCell<TQelBUnsigned>(cell, cache, frame);
  case Code::Float:
    return ConstantOfCell<TQelBFloat>(cell, cache, frame);
  case Code::Double: {
    const auto *typed = dynamic_cast<const TQelBDouble *>(&cell);
    if (typed == nullptr) {
      throw EStatificationException();
    }
    return CreateTypedConstant(static_cast<float>(typed->GetValue()), cache, frame);
  }
  case Code::String:
    return ConstantOfCell<TQelBString>(cell, cache, frame);
  case Code::WideString:
    return ConstantOfCell<TQelBWideString>(cell, cache, frame);
  case Code::Float2:
    return ConstantOfCell<TQelBFloat2>(cell, cache, frame);
  case Code::Float3:
    return ConstantOfCell<TQelBFloat3>(cell, cache, frame);
  case Code::Float4: {
    // Colours of four floats share the code of the float vector.
    Vector4 value;
    if (const auto *vector = dynamic_cast<const TQelBFloat4 *>(&cell)) {
      value = vector->GetValue();
    } else if (const auto *rgba = dynamic_cast<const TQelBRGBA *>(&cell)) {
      value = rgba->GetValue();
    } else if (const auto *rgb = dynamic_cast<const TQelBRGB *>(&cell)) {
      value = rgb->GetValue();
    } else {
      throw EStatificationException();
    }
    return CreateTypedConstant(value, cache, frame);
  }
  case Code::Int2:
    return ConstantOfCell<TQelBInt2>(cell, cache, frame);
  case Code::Int3:
    return ConstantOfCell<TQelBInt3>(cell, cache, frame);
  case Code::Int4:
    return ConstantOfCell<TQelBInt4>(cell, cache, frame);
  case Code::FileName:
    return ConstantOfCell<TQelBFileName>(cell, cache, frame);
  case Code::Object: {
    const auto *typed = dynamic_cast<const TQelBPBaseClass *>(&cell);
    if (typed == nullptr) {
      throw EStatificationException();
    }
    RTTI::TBaseClass *object = typed->GetValue().Get();
    return CreateTypedConstant(object, cache, frame);
  }
  default:
    throw EStatificationException();
  }
}

void TAparametricFunction::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TFastToken0>::Create(
          "Function", &TAparametricFunction::Function)));
}

TAbstractTypedEvaluable *TAparametricFunction::CreateTypedEvaluable(TGlobalEvaluableCache &,
                                                                    const TEvaluationContext *,
                                                                    TTypingFrame *frame) {
  const TEvaluableOverloadRegistry *registry = TEvaluableOverloadRegistry::GetInstance();
  if (registry == nullptr) {
    throw EStatificationException();
  }
  return registry->CreateExact(Function, nullptr, 0, frame);
}

} // namespace Qelvane::Evaluable
