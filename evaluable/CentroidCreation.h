// The data side's centroid and collider intrinsics: "TCreateCentroidFromPosition",
// "TCreateCentroidFromNearestMobile", "TCloneCentroidAndSetPosition" and
// "TCreateColliderAtPosition". Action data uses them to anchor effects and to place projectile
// colliders while the action runs; typing builds the executable leaves of
// TypedCentroidCreation.h, positions typed as float3.
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/Evaluable.h"
#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TCreateCentroidFromPosition final : public TUnaryIntrinsic {
  QEL_DECLARE_CLASS(TCreateCentroidFromPosition, TUnaryIntrinsic)
  // "UseNearestMobile".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A free centroid at the one position argument; EStatificationException for another count.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;

  // Read from data, not consulted: the centroid is always placed as the owner mobile's.
  bool UseNearestMobile = false;
};

class TCreateCentroidFromNearestMobile final : public TEvaluable {
  QEL_DECLARE_CLASS(TCreateCentroidFromNearestMobile, TEvaluable)

  // A centroid following the owner mobile; the arguments are not consulted.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;
};

class TCloneCentroidAndSetPosition final : public TBinaryIntrinsic {
  QEL_DECLARE_CLASS(TCloneCentroidAndSetPosition, TBinaryIntrinsic)

  // Copies of the centroid argument (centroid pointers) at the position argument;
  // EStatificationException for another count or a first argument that is no centroid pointer.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;
};

class TCreateColliderAtPosition final : public TUnaryIntrinsic {
  QEL_DECLARE_CLASS(TCreateColliderAtPosition, TUnaryIntrinsic)
  // "ProjectileColliderFactory".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A collider placed at the one position argument; EStatificationException for another count.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;

  // The factory of the colliders (a projectile collider factory of the sequencer).
  refptr<RTTI::TBaseClass> ProjectileColliderFactory;
};

} // namespace Qelvane::Evaluable
