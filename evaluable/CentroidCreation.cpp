#include "evaluable/CentroidCreation.h"

#include "evaluable/StatificationException.h"
#include "evaluable/TypedCentroidCreation.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::Evaluable {

namespace {

// The argument typed again as a float3 (through its implicit conversion when it is another type).
TAbstractTypedEvaluable *TypePosition(TEvaluable &argument, TGlobalEvaluableCache &cache,
                                      const TEvaluationContext *context, TTypingFrame *frame) {
  return GetTypedEvaluable(argument, cache, context, frame, false, RTTI::TypeCode::Float3);
}

} // namespace

QEL_IMPLEMENT_CLASS(TCreateCentroidFromPosition, 0, &TCreateCentroidFromPosition::RegisterProperties)
QEL_IMPLEMENT_CLASS(TCreateCentroidFromNearestMobile, 0, nullptr)
QEL_IMPLEMENT_CLASS(TCloneCentroidAndSetPosition, 0, nullptr)
QEL_IMPLEMENT_CLASS(TCreateColliderAtPosition, 0, &TCreateColliderAtPosition::RegisterProperties)

void TCreateCentroidFromPosition::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(
          "UseNearestMobile", &TCreateCentroidFromPosition::UseNearestMobile)));
}

void TCreateColliderAtPosition::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<RTTI::TBaseClass>>::Create(
          "ProjectileColliderFactory", &TCreateColliderAtPosition::ProjectileColliderFactory)));
}

TAbstractTypedEvaluable *TCreateCentroidFromPosition::CreateTypedCall(
    TEvaluable *const *untyped, TAbstractTypedEvaluable *const *, std::uint32_t count,
    TGlobalEvaluableCache &cache, const TEvaluationContext *context, TTypingFrame *frame) {
  if (count != 1) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *children[] = {TypePosition(*untyped[0], cache, context, frame)};
  return new TTypedCreateCentroid<0>(children);
}

TAbstractTypedEvaluable *TCreateCentroidFromNearestMobile::CreateTypedEvaluable(
    TGlobalEvaluableCache &, const TEvaluationContext *, TTypingFrame *) {
  return new TTypedCreateCentroid<1>(nullptr);
}

TAbstractTypedEvaluable *TCloneCentroidAndSetPosition::CreateTypedCall(
    TEvaluable *const *untyped, TAbstractTypedEvaluable *const *typed, std::uint32_t count,
    TGlobalEvaluableCache &cache, const TEvaluationContext *context, TTypingFrame *frame) {
  if (count != 2 || typed == nullptr || typed[0] == nullptr ||
      typed[0]->GetValueType() != RTTI::TypeCode::ClassWithoutVirtualDestructorPointer) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *children[] = {typed[0],
                                         TypePosition(*untyped[1], cache, context, frame)};
  return new TTypedCloneCentroidAndSetPosition(children);
}

TAbstractTypedEvaluable *TCreateColliderAtPosition::CreateTypedCall(
    TEvaluable *const *untyped, TAbstractTypedEvaluable *const *, std::uint32_t count,
    TGlobalEvaluableCache &cache, const TEvaluationContext *context, TTypingFrame *frame) {
  if (count != 1) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *children[] = {TypePosition(*untyped[0], cache, context, frame)};
  return new TTypedCreateCollider(children, ProjectileColliderFactory);
}

} // namespace Qelvane::Evaluable
