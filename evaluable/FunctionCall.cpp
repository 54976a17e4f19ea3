#include "evaluable/FunctionCall.h"

#include "evaluable/IntrinsicCall.h"
#include "evaluable/PropertyTraitsTraitsManager.h"
#include "evaluable/SourcePositionProperties.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TreeRelease.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/PropertyTraits.h"

namespace Qelvane::Evaluable {

namespace {

// Ends the bindings of a call however its body's typing ends.
class TFunctionBindingGuard {
public:
  TFunctionBindingGuard(TFunctionDeclaration &declaration, TEvaluable *const *arguments,
                        std::uint32_t count)
      : Declaration(declaration) {
    Declaration.BindParams(arguments, count);
  }
  ~TFunctionBindingGuard() { Declaration.UnbindParams(); }
  TFunctionBindingGuard(const TFunctionBindingGuard &) = delete;
  TFunctionBindingGuard &operator=(const TFunctionBindingGuard &) = delete;

private:
  TFunctionDeclaration &Declaration;
};

} // namespace

QEL_IMPLEMENT_CLASS(TAlias, 0, &TAlias::RegisterProperties)
QEL_IMPLEMENT_CLASS(TFunctionDeclaration, 0, &TFunctionDeclaration::RegisterProperties)
QEL_IMPLEMENT_CLASS(TFunctionCall, 0, &TFunctionCall::RegisterProperties)

void TAlias::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<RTTI::TAbstractPropertyTraits *>::Create(
          "ExpectedType", &TAlias::ExpectedType)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("NoImplicitCast",
                                                             &TAlias::NoImplicitCast)));
}

void TAlias::CollectRebindableDependencies(TDependencyCollector &collector) {
  collector.AddList(GetDependencyList());
}

TAbstractTypedEvaluable *TAlias::CreateBoundTypedEvaluable(std::int32_t expectedType,
                                                           bool statify,
                                                           TGlobalEvaluableCache &cache,
                                                           const TEvaluationContext *context,
                                                           TTypingFrame *frame) {
  if (Bindings.empty() || Bindings.back() == nullptr) {
    throw EStatificationException();
  }
  TEvaluable &target = *Bindings.back();
  const std::int32_t declared =
      ExpectedType != nullptr ? ExpectedType->GetTypeCode() : NoExpectedType;
  if (expectedType == NoExpectedType && !NoImplicitCast) {
    expectedType = declared;
  }
  return GetTypedEvaluable(target, cache, context, frame, statify, expectedType);
}

void TFunctionDeclaration::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TFastToken10>::Create(
          "_ShortDatabaseName", &TFunctionDeclaration::_ShortDatabaseName)));
  RegisterSourcePositionProperties<TFunctionDeclaration>(metaClass);
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TEvaluable>>::Create(
          "Code", &TFunctionDeclaration::Code)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TIntrinsic>>::Create(
          "Intrinsic", &TFunctionDeclaration::Intrinsic)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TAlias>>>::Create(
          "Params", &TFunctionDeclaration::Params)));
  metaClass->RegisterPropertyAlias(RTTI::TPropertyNameToken("InParameters"),
                                   RTTI::TPropertyNameToken("Params"));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<RTTI::TAbstractPropertyTraits *>::Create(
          "ForceResultType", &TFunctionDeclaration::ForceResultType)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(
          "NoImplicitCast", &TFunctionDeclaration::NoImplicitCast)));
}

void TFunctionDeclaration::BindParams(TEvaluable *const *arguments, std::uint32_t count) {
  if (count != Params.size()) {
    throw EStatificationException();
  }
  for (const refptr<TAlias> &param : Params) {
    if (param == nullptr) {
      throw EStatificationException();
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    Params[i]->Bind(arguments[i]);
  }
}

void TFunctionDeclaration::UnbindParams() {
  for (const refptr<TAlias> &param : Params) {
    param->Unbind();
  }
}

void TFunctionCall::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TEvaluable>>>::Create(
          "EffectiveParams", &TFunctionCall::EffectiveParams)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TFunctionDeclaration>>::Create(
          "Function", &TFunctionCall::Function)));
}

TFunctionDeclaration::~TFunctionDeclaration() {
  ReleaseWithoutRecursion(Code);
  ReleaseWithoutRecursion(Intrinsic);
  ReleaseAllWithoutRecursion(Params);
}

TFunctionCall::~TFunctionCall() {
  ReleaseAllWithoutRecursion(EffectiveParams);
  ReleaseWithoutRecursion(Function);
}

void TFunctionCall::CollectRebindableDependencies(TDependencyCollector &collector) {
  for (const refptr<TEvaluable> &argument : EffectiveParams) {
    CollectChildDependencies(collector, argument.Get());
  }
}

void TFunctionCall::VisitChildren(TEvaluableVisitor &visitor) {
  if (Function != nullptr) {
    VisitChild(visitor, Function->Code.Get());
  }
  for (const refptr<TEvaluable> &argument : EffectiveParams) {
    VisitChild(visitor, argument.Get());
  }
}

TAbstractTypedEvaluable *TFunctionCall::CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                             const TEvaluationContext *context,
                                                             TTypingFrame *frame) {
  if (Function == nullptr) {
    throw EStatificationException();
  }
  evector<TEvaluable *> arguments;
  for (const refptr<TEvaluable> &argument : EffectiveParams) {
    if (argument == nullptr) {
      throw EStatificationException();
    }
    arguments.push_back(argument.Get());
  }
  if (Function->Intrinsic != nullptr) {
    return TypeIntrinsicCall(*Function->Intrinsic, arguments.data(), arguments.size(), cache,
                             context, frame);
  }
  if (Function->Code == nullptr) {
    throw EStatificationException();
  }
  // Keeps the declaration alive while its parameters hold the arguments.
  const refptr<TFunctionDeclaration> declaration = Function;
  TFunctionBindingGuard bound(*declaration, arguments.data(), arguments.size());
  return GetTypedEvaluable(*declaration->Code, cache, context, frame, false, NoExpectedType);
}

} // namespace Qelvane::Evaluable
