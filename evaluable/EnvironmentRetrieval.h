// The environment leaves of the expression language: parameterless reads of a fact of the running
// program rather than of the data: the 3D point under the mouse, the camera position and view
// direction, the altitude ratio of the visibility range that slows the current effect, the
// relative performance level of the effect system, and whether the program is the final build.
// Each is a data class of its own; typing builds a small executable leaf that keeps a pointer to
// its data object (which outlives it) and asks it for the value at every evaluation, at the fixed
// type and variability of the class. The services they read are installed by the subsystems that
// own them (EnvironmentServices.h); a missing one yields the zero vector and one report.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/Evaluable.h"
#include "evaluable/EvaluableHeapAllocation.h"

namespace Qelvane::Evaluable {

// The abstract reflected base of one environment class X of value type T; it adds nothing but its
// own meta-class, named by X::BaseClassName ("TBaseEvaluableForEnvironmentRetrieval_dummy1"...).
template <class X, class T> class TBaseEvaluableForEnvironmentRetrieval : public TEvaluable {
  QEL_DECLARE_CLASS(TBaseEvaluableForEnvironmentRetrieval, TEvaluable)
  using TValue = T;
};

// The executable leaf of an environment class X: X's value type, X::Level as variability, no
// children; asks its data object for the value.
template <class X>
class TMinimalistTypedEvaluableForEnvironmentRetrieval final
    : public TAparametricTypedEvaluable<typename X::TValue> {
public:
  explicit TMinimalistTypedEvaluableForEnvironmentRetrieval(const X *source)
      : TAparametricTypedEvaluable<typename X::TValue>(GetVariabilityAt(X::Level), false, false),
        Source(source) {}

  // Writes the data object's value into the first output value (none when count is 0).
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    if (count != 0) {
      *static_cast<typename X::TValue *>(values) = Source->Retrieve(context);
    }
  }
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;
  const X *GetSource() const { return Source; }

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  const X *Source;
};

class TGetMousePosition;
class TGetCameraPosition;
class TGetCameraDirection;
class TGetVisibilityRangeAltitudeRelative;
class TGetPerformanceRelative;
class TIsInFinal;

using TBaseEvaluableForEnvironmentRetrieval_dummy1 =
    TBaseEvaluableForEnvironmentRetrieval<TGetMousePosition, QelVector<float, 3>>;
using TBaseEvaluableForEnvironmentRetrieval_dummy2 =
    TBaseEvaluableForEnvironmentRetrieval<TGetCameraPosition, QelVector<float, 3>>;
using TBaseEvaluableForEnvironmentRetrieval_dummy4 =
    TBaseEvaluableForEnvironmentRetrieval<TGetCameraDirection, QelVector<float, 3>>;
using TBaseEvaluableForEnvironmentRetrieval_dummy3 =
    TBaseEvaluableForEnvironmentRetrieval<TGetVisibilityRangeAltitudeRelative, float>;
using TBaseEvaluableForEnvironmentRetrieval_dummy5 =
    TBaseEvaluableForEnvironmentRetrieval<TGetPerformanceRelative, float>;
using TBaseEvaluableForEnvironmentRetrieval_dummy6 =
    TBaseEvaluableForEnvironmentRetrieval<TIsInFinal, bool>;

// Declares what each environment class shares: its reflection, its executable leaf and its value.
#define QEL_DECLARE_ENVIRONMENT_RETRIEVAL(Class, Base, LevelName)                                  \
  QEL_DECLARE_CLASS(Class, Base)                                                                   \
  static constexpr const char *BaseClassName = #Base;                                              \
  static constexpr TVariabilities::ELevel Level = TVariabilities::LevelName;                       \
  /* A new executable leaf reading this object; the arguments are not consulted. */                \
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,                      \
                                                const TEvaluationContext *context,                 \
                                                TTypingFrame *frame) override;                     \
  /* The value at this evaluation. */                                                              \
  TValue Retrieve(const TEvaluationContext &context) const;

class TGetMousePosition final : public TBaseEvaluableForEnvironmentRetrieval_dummy1 {
  QEL_DECLARE_ENVIRONMENT_RETRIEVAL(TGetMousePosition, TBaseEvaluableForEnvironmentRetrieval_dummy1,
                                    Frame)
  // "World".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  // The world whose scene the pick ray is cast into (an ISceneRayCaster).
  refptr<RTTI::TBaseClass> World;
};

class TGetCameraPosition final : public TBaseEvaluableForEnvironmentRetrieval_dummy2 {
  QEL_DECLARE_ENVIRONMENT_RETRIEVAL(TGetCameraPosition,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy2, Frame)
  // "Camera".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  // The camera snapshot for effects (an IFxCameraData).
  refptr<RTTI::TBaseClass> Camera;
};

class TGetCameraDirection final : public TBaseEvaluableForEnvironmentRetrieval_dummy4 {
  QEL_DECLARE_ENVIRONMENT_RETRIEVAL(TGetCameraDirection,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy4, Frame)
  // "Camera".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  refptr<RTTI::TBaseClass> Camera;
};

class TGetVisibilityRangeAltitudeRelative final
    : public TBaseEvaluableForEnvironmentRetrieval_dummy3 {
  QEL_DECLARE_ENVIRONMENT_RETRIEVAL(TGetVisibilityRangeAltitudeRelative,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy3, Fx)
};

class TGetPerformanceRelative final : public TBaseEvaluableForEnvironmentRetrieval_dummy5 {
  QEL_DECLARE_ENVIRONMENT_RETRIEVAL(TGetPerformanceRelative,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy5, Frame)
};

class TIsInFinal final : public TBaseEvaluableForEnvironmentRetrieval_dummy6 {
  QEL_DECLARE_ENVIRONMENT_RETRIEVAL(TIsInFinal, TBaseEvaluableForEnvironmentRetrieval_dummy6,
                                    Constant)
};

#undef QEL_DECLARE_ENVIRONMENT_RETRIEVAL

extern template class TBaseEvaluableForEnvironmentRetrieval<TGetMousePosition, QelVector<float, 3>>;
extern template class TBaseEvaluableForEnvironmentRetrieval<TGetCameraPosition, QelVector<float, 3>>;
extern template class TBaseEvaluableForEnvironmentRetrieval<TGetCameraDirection, QelVector<float, 3>>;
extern template class TBaseEvaluableForEnvironmentRetrieval<TGetVisibilityRangeAltitudeRelative,
                                                            float>;
extern template class TBaseEvaluableForEnvironmentRetrieval<TGetPerformanceRelative, float>;
extern template class TBaseEvaluableForEnvironmentRetrieval<TIsInFinal, bool>;

} // namespace Qelvane::Evaluable
