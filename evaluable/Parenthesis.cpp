#include "evaluable/Parenthesis.h"

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TreeRelease.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

namespace {

template <class C> void RegisterParenthesisProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TEvaluable>>::Create("Code", &C::Code)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::uint32_t>::Create("TimeRepCount",
                                                                      &C::TimeRepCount)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("DebugValue", &C::DebugValue)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("TraceValue", &C::TraceValue)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("ShowStatification",
                                                             &C::ShowStatification)));
}

} // namespace

QEL_IMPLEMENT_CLASS(TParenthesis, 0, &TParenthesis::RegisterProperties)
QEL_IMPLEMENT_CLASS(TParenthesisToBeStrippedAtNDFCompileTimeIFP, 0,
                    &TParenthesisToBeStrippedAtNDFCompileTimeIFP::RegisterProperties)
QEL_IMPLEMENT_CLASS(TParenthesisProxy, 0, &TParenthesisProxy::RegisterProperties)

void TParenthesis::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterParenthesisProperties<TParenthesis>(metaClass);
}

void TParenthesisToBeStrippedAtNDFCompileTimeIFP::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterParenthesisProperties<TParenthesisToBeStrippedAtNDFCompileTimeIFP>(metaClass);
}

void TParenthesis::CollectRebindableDependencies(TDependencyCollector &collector) {
  CollectChildDependencies(collector, Code.Get());
}

void TParenthesis::VisitChildren(TEvaluableVisitor &visitor) { VisitChild(visitor, Code.Get()); }

TAbstractTypedEvaluable *TParenthesis::CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                            const TEvaluationContext *context,
                                                            TTypingFrame *frame) {
  if (Code == nullptr) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *typed =
      GetTypedEvaluable(*Code, cache, context, frame, false, NoExpectedType);
  if (ShowStatification) {
    typed->Mark();
  }
  return typed;
}

void TParenthesisProxy::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TEvaluable>>::Create(
          "Code", &TParenthesisProxy::Code)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TParenthesis>>::Create(
          "Parenthesis", &TParenthesisProxy::Parenthesis)));
}

void TParenthesisProxy::QelLoaded(RTTI::TQelLoadedContext *context) {
  TBaseClass::QelLoaded(context);
  if (Parenthesis == nullptr) {
    return;
  }
  if (!Patched) {
    SavedCode = Parenthesis->Code;
    Patched = true;
  }
  Parenthesis->Code = Code;
}

TParenthesisProxy::~TParenthesisProxy() {
  if (Patched && Parenthesis != nullptr) {
    Parenthesis->Code = SavedCode;
  }
  ReleaseWithoutRecursion(SavedCode);
  ReleaseWithoutRecursion(Parenthesis);
  ReleaseWithoutRecursion(Code);
}

TParenthesis::~TParenthesis() { ReleaseWithoutRecursion(Code); }

TParenthesisToBeStrippedAtNDFCompileTimeIFP::~TParenthesisToBeStrippedAtNDFCompileTimeIFP() {
  ReleaseWithoutRecursion(Code);
}

} // namespace Qelvane::Evaluable
