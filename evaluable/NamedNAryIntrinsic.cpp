#include "evaluable/NamedNAryIntrinsic.h"

#include "evaluable/StatificationException.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

QEL_IMPLEMENT_CLASS(TNamedNAryIntrinsic, 0, &TNamedNAryIntrinsic::RegisterProperties)
QEL_IMPLEMENT_CLASS(TNamedUnaryIntrinsic, 0, nullptr)
QEL_IMPLEMENT_CLASS(TNamedBinaryIntrinsic, 0, nullptr)
QEL_IMPLEMENT_CLASS(TFloat3, 0, nullptr)
QEL_IMPLEMENT_CLASS(TFloat4, 0, nullptr)

const TEvaluableOverloadRegistry &GetTypingRegistry() {
  const TEvaluableOverloadRegistry *registry = TEvaluableOverloadRegistry::GetInstance();
  if (registry == nullptr) {
    throw EStatificationException();
  }
  return *registry;
}

void TNamedNAryIntrinsic::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TIntrinsicNameToken>::Create(
          "Operator", &TNamedNAryIntrinsic::Operator)));
}

void DefaultOperatorToShortName(TIntrinsicNameToken &op, const TFastToken10 &shortName) {
  if (op.GetIndex() == 0) {
    op = TIntrinsicNameToken(shortName.c_str());
  }
}

void TNamedNAryIntrinsic::QelLoaded(RTTI::TQelLoadedContext *context) {
  TIntrinsic::QelLoaded(context);
  DefaultOperatorToShortName(Operator, _ShortDatabaseName);
}

TAbstractTypedEvaluable *TNamedNAryIntrinsic::CreateTypedCall(
    TEvaluable *const *untyped, TAbstractTypedEvaluable *const *typed, std::uint32_t count,
    TGlobalEvaluableCache &cache, const TEvaluationContext *context, TTypingFrame *frame) {
  return GetTypingRegistry().CreateTypedOverload(Operator, typed, untyped, count, cache, context,
                                                 frame);
}

TAbstractTypedEvaluable *TFloat3::CreateTypedCall(TEvaluable *const *untyped,
                                                  TAbstractTypedEvaluable *const *typed,
                                                  std::uint32_t count,
                                                  TGlobalEvaluableCache &cache,
                                                  const TEvaluationContext *context,
                                                  TTypingFrame *frame) {
  static const TIntrinsicNameToken name("ToFloat3");
  return GetTypingRegistry().CreateTypedOverload(name, typed, untyped, count, cache, context,
                                                 frame);
}

TAbstractTypedEvaluable *TFloat4::CreateTypedCall(TEvaluable *const *untyped,
                                                  TAbstractTypedEvaluable *const *typed,
                                                  std::uint32_t count,
                                                  TGlobalEvaluableCache &cache,
                                                  const TEvaluationContext *context,
                                                  TTypingFrame *frame) {
  static const TIntrinsicNameToken name("ToFloat4");
  return GetTypingRegistry().CreateTypedOverload(name, typed, untyped, count, cache, context,
                                                 frame);
}

} // namespace Qelvane::Evaluable
