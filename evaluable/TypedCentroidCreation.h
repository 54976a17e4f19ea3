// The executable centroid and collider leaves: while an action's expressions are evaluated they
// create run-time objects for the action sequencer: a centroid on the owner mobile of the action
// or at a position (TTypedCreateCentroid<1> and <0>), a copy of a centroid moved to a new position
// per element (TTypedCloneCentroidAndSetPosition), and a projectile collider placed at a position
// (TTypedCreateCollider). Every evaluation creates (or fetches) anew; nothing is cached. Values are
// counted references handed to the action that asked. Without an action instance, an owner
// mobile, a centroid or the sequencer's services the value is null and the fault is reported once.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/memory/RefPtr.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/EvaluableHeapAllocation.h"

namespace Qelvane::RTTI {
class TBaseClass;
}

namespace Qelvane::Evaluable {

class IProjectileColliderFactory;

// Centroid pointers as the expression language hands them around (type code 36).
using TCentroidPointer = RTTI::TClassWithoutVirtualDestructor *;

// FromOwnerMobile 1: a centroid following the owner mobile, placed as its own centroid, no child.
// FromOwnerMobile 0: a free centroid at the first value of the position child, placed as the
// owner mobile's centroid. Level "Always" at least.
template <int FromOwnerMobile>
class TTypedCreateCentroid final
    : public TFixedArityTypedEvaluableWithInplaceValues<TThreadSafeRefCountedValue,
                                                        FromOwnerMobile != 0 ? 0 : 1> {
  using TBase = TFixedArityTypedEvaluableWithInplaceValues<TThreadSafeRefCountedValue,
                                                           FromOwnerMobile != 0 ? 0 : 1>;

public:
  // children: the float3 position for the free centroid, none for the following one.
  explicit TTypedCreateCentroid(TAbstractTypedEvaluable *const *children);

  // Writes a new provider (or null) into the first output value.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &context) const override;
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;

  QEL_EVALUABLE_HEAP_ALLOCATION
};

// Element i: a free centroid placed as centroid value i, at position value i.
class TTypedCloneCentroidAndSetPosition final
    : public TFixedArityTypedEvaluableWithInplaceValues<TThreadSafeRefCountedValue, 2> {
public:
  // children: the centroid pointers (code 36), then the float3 positions; level from them.
  explicit TTypedCloneCentroidAndSetPosition(TAbstractTypedEvaluable *const *children);

  // Writes count providers; a child holding fewer values than count gives its first value.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &context) const override;
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;

  QEL_EVALUABLE_HEAP_ALLOCATION
};

// A collider from the factory, its mobile moved to the first position value (rotation kept),
// expressed in its parent's frame. Level "Always" at least.
class TTypedCreateCollider final
    : public TFixedArityTypedEvaluableWithInplaceValues<refptr<RTTI::TBaseClass>, 1> {
public:
  // children: the float3 position; factory: the data's factory object (an
  // IProjectileColliderFactory), a reference kept for the node's life.
  TTypedCreateCollider(TAbstractTypedEvaluable *const *children,
                       const refptr<RTTI::TBaseClass> &factory);

  // Writes the new collider (or null) into the first output value.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &context) const override;
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  refptr<RTTI::TBaseClass> Factory;
};

// The new world frame of a placed collider expressed in its parent's frame: the rotation of the
// current world frame with the translation replaced by the position, then the inverse of the
// parent's world frame applied (no parent: the world frame itself).
Matrix3x4 ComputeColliderLocalFrame(const Matrix3x4 &world, const QelVector<float, 3> &position,
                                    const Matrix3x4 *parentWorld);

extern template class TTypedCreateCentroid<0>;
extern template class TTypedCreateCentroid<1>;

} // namespace Qelvane::Evaluable
