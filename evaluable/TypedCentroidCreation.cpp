#include "evaluable/TypedCentroidCreation.h"

#include "core/math/MatrixInverse.h"
#include "evaluable/ActionServices.h"
#include "evaluable/ChildBatchValues.h"
#include "evaluable/EvaluableOnceReport.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::Evaluable {

namespace {

void ReportCentroidProblem(const char *leaf, const char *what) {
  const std::string message = std::string(leaf) + " : " + what + "; the value is null";
  ReportEvaluableProblemOnce(leaf, TQelString<char>(what), TQelString<char>(message.c_str()));
}

// The sequencer's services, reported once when missing.
IActionSequencerServices *FindSequencerServices(const char *leaf) {
  IActionSequencerServices *services = GetActionSequencerServices();
  if (services == nullptr) {
    ReportCentroidProblem(leaf, "no action sequencer services are installed");
  }
  return services;
}

// The owner mobile of the evaluation's action, reported once when there is none.
IActionMobile *FindOwnerMobile(IActionSequencerServices &services,
                               const TEvaluationContext &context, const char *leaf) {
  void *action = context.GetActionInstance();
  if (action == nullptr) {
    ReportCentroidProblem(leaf, "the evaluation runs for no action instance");
    return nullptr;
  }
  IActionMobile *mobile = services.FindFirstMobileInChain(action);
  if (mobile == nullptr) {
    ReportCentroidProblem(leaf, "the action has no owner mobile");
  }
  return mobile;
}

// A key placed as the centroid given: its reference object, time server and placement.
TActionCentroidKey KeyPlacedAs(const IActionCentroid &centroid, const IActionMobile *mobile,
                               const QelVector<float, 3> &offset) {
  TActionCentroidKey key;
  key.Mobile = mobile;
  key.ReferenceObject = centroid.GetReferenceObject();
  key.TimeServer = centroid.GetTimeServer();
  key.Offset = offset;
  key.Placement[0] = centroid.GetPlacementParameter(0);
  key.Placement[1] = centroid.GetPlacementParameter(1);
  return key;
}

// A provider of a free centroid placed as the source, at the offset, carrying the source's
// following parameter.
TThreadSafeRefCountedValue ProvideMovedCentroid(IActionSequencerServices &services,
                                                const IActionCentroid &source,
                                                const QelVector<float, 3> &offset) {
  IActionCentroid *made = services.GetOrCreateCentroid(KeyPlacedAs(source, nullptr, offset));
  if (made == nullptr) {
    return {};
  }
  made->SetFollowingParameter(source.GetFollowingParameter());
  return services.CreateCentroidProvider(*made);
}

// c = a applied after b, frames with the translation in the fourth column.
Matrix3x4 ComposeFrames(const Matrix3x4 &a, const Matrix3x4 &b) {
  Matrix3x4 c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = j == 3 ? a.m[i][3] : 0.0f;
      for (int k = 0; k < 3; ++k) {
        sum += a.m[i][k] * b.m[k][j];
      }
      c.m[i][j] = sum;
    }
  }
  return c;
}

const TVariability *AlwaysLevel() { return GetVariabilityAt(TVariabilities::Always); }

} // namespace

Matrix3x4 ComputeColliderLocalFrame(const Matrix3x4 &world, const QelVector<float, 3> &position,
                                    const Matrix3x4 *parentWorld) {
  Matrix3x4 placed = world;
  placed.m[0][3] = position.x;
  placed.m[1][3] = position.y;
  placed.m[2][3] = position.z;
  return parentWorld != nullptr ? ComposeFrames(InvertAffineMatrix(*parentWorld), placed) : placed;
}

template <int FromOwnerMobile>
TTypedCreateCentroid<FromOwnerMobile>::TTypedCreateCentroid(
    TAbstractTypedEvaluable *const *children)
    : TBase(children, false, false, nullptr, AlwaysLevel()) {}

template <int FromOwnerMobile>
void TTypedCreateCentroid<FromOwnerMobile>::Evaluate(void *values, std::uint32_t count,
                                                     TAbstractFunctionResult *,
                                                     const TEvaluationContext &context) const {
  if (count == 0) {
    return;
  }
  auto *out = static_cast<TThreadSafeRefCountedValue *>(values);
  constexpr const char *leaf = FromOwnerMobile != 0 ? "TCreateCentroidFromNearestMobile"
                                                    : "TCreateCentroidFromPosition";
  IActionSequencerServices *services = FindSequencerServices(leaf);
  IActionMobile *mobile = services != nullptr ? FindOwnerMobile(*services, context, leaf) : nullptr;
  IActionCentroid *owner = mobile != nullptr ? mobile->GetCentroid() : nullptr;
  if (owner == nullptr) {
    if (mobile != nullptr) {
      ReportCentroidProblem(leaf, "the owner mobile has no centroid");
    }
    out[0] = TThreadSafeRefCountedValue();
    return;
  }
  if constexpr (FromOwnerMobile != 0) {
    IActionCentroid *made = services->GetOrCreateCentroid(KeyPlacedAs(*owner, mobile, {}));
    out[0] = made != nullptr ? services->CreateCentroidProvider(*made)
                             : TThreadSafeRefCountedValue();
  } else {
    TChildBatchValues<QelVector<float, 3>> positions(*this->GetChild(0), context);
    positions.Fill(*this->GetChild(0), context);
    out[0] = ProvideMovedCentroid(*services, *owner, positions.At(0, 1));
  }
}

template class TTypedCreateCentroid<0>;
template class TTypedCreateCentroid<1>;

TTypedCloneCentroidAndSetPosition::TTypedCloneCentroidAndSetPosition(
    TAbstractTypedEvaluable *const *children)
    : TFixedArityTypedEvaluableWithInplaceValues(children, false, false, nullptr, nullptr) {}

void TTypedCloneCentroidAndSetPosition::Evaluate(void *values, std::uint32_t count,
                                                 TAbstractFunctionResult *,
                                                 const TEvaluationContext &context) const {
  auto *out = static_cast<TThreadSafeRefCountedValue *>(values);
  IActionSequencerServices *services = FindSequencerServices("TCloneCentroidAndSetPosition");
  TChildBatchValues<TCentroidPointer> centroids(*GetChild(0), context);
  TChildBatchValues<QelVector<float, 3>> positions(*GetChild(1), context);
  centroids.Fill(*GetChild(0), context);
  positions.Fill(*GetChild(1), context);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto *source = reinterpret_cast<const IActionCentroid *>(centroids.At(i, count));
    if (services == nullptr || source == nullptr) {
      if (services != nullptr) {
        ReportCentroidProblem("TCloneCentroidAndSetPosition", "a centroid to clone is null");
      }
      out[i] = TThreadSafeRefCountedValue();
      continue;
    }
    out[i] = ProvideMovedCentroid(*services, *source, positions.At(i, count));
  }
}

TTypedCreateCollider::TTypedCreateCollider(TAbstractTypedEvaluable *const *children,
                                           const refptr<RTTI::TBaseClass> &factory)
    : TFixedArityTypedEvaluableWithInplaceValues(children, false, false, nullptr, AlwaysLevel()),
      Factory(factory) {}

void TTypedCreateCollider::Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                                    const TEvaluationContext &context) const {
  if (count == 0) {
    return;
  }
  auto *out = static_cast<refptr<RTTI::TBaseClass> *>(values);
  auto *factory = dynamic_cast<IProjectileColliderFactory *>(Factory.Get());
  if (factory == nullptr) {
    ReportCentroidProblem("TCreateColliderAtPosition",
                          "its \"ProjectileColliderFactory\" is not a collider factory");
    out[0] = refptr<RTTI::TBaseClass>();
    return;
  }
  TChildBatchValues<QelVector<float, 3>> positions(*GetChild(0), context);
  positions.Fill(*GetChild(0), context);
  refptr<RTTI::TBaseClass> collider = factory->CreateCollider();
  auto *placed = dynamic_cast<IProjectileCollider *>(collider.Get());
  IActionMobile *mobile = placed != nullptr ? placed->GetMobile(context.GetActionInstance()) : nullptr;
  if (mobile == nullptr) {
    ReportCentroidProblem("TCreateColliderAtPosition", "the collider made has no mobile");
  } else {
    const IActionMobile *parent = mobile->GetParent();
    const Matrix3x4 parentWorld = parent != nullptr ? parent->GetWorldFrame() : Matrix3x4{};
    mobile->SetLocalFrame(ComputeColliderLocalFrame(mobile->GetWorldFrame(), positions.At(0, 1),
                                                    parent != nullptr ? &parentWorld : nullptr));
  }
  out[0] = collider;
}

} // namespace Qelvane::Evaluable
