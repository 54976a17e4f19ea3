#include "evaluable/IntrinsicCall.h"

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/Statification.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypingDriver.h"
#include "evaluable/TreeRelease.h"
#include "evaluable/TypingFrame.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

namespace {

// "Intrinsic", registered after the arguments.
template <class C> void RegisterCallIntrinsic(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TIntrinsic>>::Create(
          "Intrinsic", static_cast<refptr<TIntrinsic> C::*>(&C::Intrinsic))));
}

template <class C>
void RegisterCallParameter(RTTI::TMetaClass *metaClass, const char *name,
                           refptr<TEvaluable> C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TEvaluable>>::Create(name, member)));
}

} // namespace

TAbstractTypedEvaluable *TypeIntrinsicCall(TIntrinsic &intrinsic, TEvaluable *const *untyped,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) {
  if (frame == nullptr) {
    TTypingFrame local;
    return TypeIntrinsicCall(intrinsic, untyped, count, cache, context, &local);
  }
  if (count > MaxCachedArity) {
    throw EStatificationException();
  }
  TCacheKeySource key;
  key.Level = frame->GetContextVariability();
  // The intrinsic object only identifies the key; it is never read through this pointer.
  key.Source = reinterpret_cast<const TEvaluable *>(static_cast<const void *>(&intrinsic));
  key.RequestedType = NoExpectedType;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (untyped[i] == nullptr) {
      throw EStatificationException();
    }
    key.Children[i] =
        GetTypedEvaluable(*untyped[i], cache, context, frame, false, NoExpectedType);
  }
  key.ChildCount = count;
  if (TAbstractTypedEvaluable *held = cache.Lookup(key, false)) {
    return held;
  }
  frame->PushName(&intrinsic, intrinsic.GetMetaClass()->GetName().c_str());
  TAbstractTypedEvaluable *created =
      intrinsic.CreateTypedCall(untyped, key.Children, count, cache, context, frame);
  if (created == nullptr) {
    throw EStatificationException();
  }
  CheckCreatedHeight(created, cache);
  created = StatifyNode(created, cache, context, frame);
  TAbstractTypedEvaluable *result = cache.Insert(key, created);
  // Left on the stack when typing fails, so the report shows where.
  frame->PopName();
  return result;
}

QEL_IMPLEMENT_CLASS(TIntrinsicCallBase, 0, nullptr)
QEL_IMPLEMENT_CLASS(TIntrinsicCall_1Param, 0, &TIntrinsicCall_1Param::RegisterProperties)
QEL_IMPLEMENT_CLASS(TIntrinsicCall_2Param, 0, &TIntrinsicCall_2Param::RegisterProperties)
QEL_IMPLEMENT_CLASS(TIntrinsicCall_3Param, 0, &TIntrinsicCall_3Param::RegisterProperties)
QEL_IMPLEMENT_CLASS(TIntrinsicCall_NParam, 0, &TIntrinsicCall_NParam::RegisterProperties)

TIntrinsicCallBase::~TIntrinsicCallBase() { ReleaseWithoutRecursion(Intrinsic); }

TIntrinsicCall_1Param::~TIntrinsicCall_1Param() { ReleaseWithoutRecursion(Param); }

TIntrinsicCall_2Param::~TIntrinsicCall_2Param() {
  ReleaseWithoutRecursion(Param0);
  ReleaseWithoutRecursion(Param1);
}

TIntrinsicCall_3Param::~TIntrinsicCall_3Param() {
  ReleaseWithoutRecursion(Param0);
  ReleaseWithoutRecursion(Param1);
  ReleaseWithoutRecursion(Param2);
}

TIntrinsicCall_NParam::~TIntrinsicCall_NParam() { ReleaseAllWithoutRecursion(Params); }

void TIntrinsicCallBase::CollectRebindableDependencies(TDependencyCollector &collector) {
  TArgumentList arguments;
  GetArguments(arguments);
  for (TEvaluable *argument : arguments) {
    CollectChildDependencies(collector, argument);
  }
}

void TIntrinsicCallBase::VisitChildren(TEvaluableVisitor &visitor) {
  TArgumentList arguments;
  GetArguments(arguments);
  for (TEvaluable *argument : arguments) {
    VisitChild(visitor, argument);
  }
}

TAbstractTypedEvaluable *TIntrinsicCallBase::CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                                  const TEvaluationContext *context,
                                                                  TTypingFrame *frame) {
  if (Intrinsic == nullptr) {
    throw EStatificationException();
  }
  TArgumentList arguments;
  GetArguments(arguments);
  return TypeIntrinsicCall(*Intrinsic, arguments.data(), arguments.size(), cache, context, frame);
}

void TIntrinsicCall_1Param::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterCallParameter(metaClass, "Param", &TIntrinsicCall_1Param::Param);
  RegisterCallIntrinsic<TIntrinsicCall_1Param>(metaClass);
}

void TIntrinsicCall_1Param::GetArguments(TArgumentList &arguments) const {
  arguments.push_back(Param.Get());
}

void TIntrinsicCall_2Param::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterCallParameter(metaClass, "Param0", &TIntrinsicCall_2Param::Param0);
  RegisterCallParameter(metaClass, "Param1", &TIntrinsicCall_2Param::Param1);
  RegisterCallIntrinsic<TIntrinsicCall_2Param>(metaClass);
}

void TIntrinsicCall_2Param::GetArguments(TArgumentList &arguments) const {
  arguments.push_back(Param0.Get());
  arguments.push_back(Param1.Get());
}

void TIntrinsicCall_3Param::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterCallParameter(metaClass, "Param0", &TIntrinsicCall_3Param::Param0);
  RegisterCallParameter(metaClass, "Param1", &TIntrinsicCall_3Param::Param1);
  RegisterCallParameter(metaClass, "Param2", &TIntrinsicCall_3Param::Param2);
  RegisterCallIntrinsic<TIntrinsicCall_3Param>(metaClass);
}

void TIntrinsicCall_3Param::GetArguments(TArgumentList &arguments) const {
  arguments.push_back(Param0.Get());
  arguments.push_back(Param1.Get());
  arguments.push_back(Param2.Get());
}

void TIntrinsicCall_NParam::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TContiguousVectorWithInSituStorage<
          refptr<TEvaluable>, TIntrinsicCall_NParam::InPlaceParamCount>>::Create("Params",
                                                                   &TIntrinsicCall_NParam::Params)));
  RegisterCallIntrinsic<TIntrinsicCall_NParam>(metaClass);
}

void TIntrinsicCall_NParam::GetArguments(TArgumentList &arguments) const {
  for (const refptr<TEvaluable> &param : Params) {
    arguments.push_back(param.Get());
  }
}

} // namespace Qelvane::Evaluable
