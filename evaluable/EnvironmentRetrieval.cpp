#include "evaluable/EnvironmentRetrieval.h"

#include "evaluable/EnvironmentServices.h"
#include "evaluable/EvaluableOnceReport.h"
#include "evaluable/PerformanceRelativeManager.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <limits>

namespace Qelvane::Evaluable {

// The members QEL_DECLARE_CLASS declares, for the template: each instance is its own reflected
// class, named by its environment class.
template <class X, class T>
RTTI::TMetaClass *TBaseEvaluableForEnvironmentRetrieval<X, T>::StaticMetaClass() {
  static RTTI::TMetaClass *const metaClass =
      RTTI::Detail::CreateStaticMetaClass<TBaseEvaluableForEnvironmentRetrieval>(
          TEvaluable::StaticMetaClass(), X::BaseClassName);
  return metaClass;
}
template <class X, class T>
void TBaseEvaluableForEnvironmentRetrieval<X, T>::EnsureMetaClassRegistered(
    std::uint32_t flags, Domain::TMemoryDomainTag *domain) {
  RTTI::Detail::EnsureClassRegistered<TBaseEvaluableForEnvironmentRetrieval>(nullptr, flags,
                                                                             domain);
}
template <class X, class T>
RTTI::TBaseClass *TBaseEvaluableForEnvironmentRetrieval<X, T>::CreateInstanceOfClass() {
  return RTTI::Detail::CreateInstanceOf<TBaseEvaluableForEnvironmentRetrieval>();
}
template <class X, class T>
RTTI::TMetaClass *TBaseEvaluableForEnvironmentRetrieval<X, T>::GetMetaClass() const {
  return StaticMetaClass();
}
template <class X, class T>
void *TBaseEvaluableForEnvironmentRetrieval<X, T>::operator new(std::size_t size) {
  return StaticMetaClass()->AllocateInstance(size);
}
template <class X, class T>
void TBaseEvaluableForEnvironmentRetrieval<X, T>::operator delete(void *block) noexcept {
  StaticMetaClass()->FreeInstance(block);
}

template class TBaseEvaluableForEnvironmentRetrieval<TGetMousePosition, QelVector<float, 3>>;
template class TBaseEvaluableForEnvironmentRetrieval<TGetCameraPosition, QelVector<float, 3>>;
template class TBaseEvaluableForEnvironmentRetrieval<TGetCameraDirection, QelVector<float, 3>>;
template class TBaseEvaluableForEnvironmentRetrieval<TGetVisibilityRangeAltitudeRelative, float>;
template class TBaseEvaluableForEnvironmentRetrieval<TGetPerformanceRelative, float>;
template class TBaseEvaluableForEnvironmentRetrieval<TIsInFinal, bool>;

namespace {

// The farthest a mouse pick ray reaches: the largest finite float.
constexpr float MousePickRayLength = std::numeric_limits<float>::max();

void ReportEnvironmentServiceMissing(const char *leaf, const char *what) {
  const std::string message = std::string(leaf) + " : " + what + "; the zero vector is used";
  ReportEvaluableProblemOnce(leaf, TQelString<char>(what), TQelString<char>(message.c_str()));
}

template <class X> TAbstractTypedEvaluable *CreateEnvironmentLeaf(const X *source) {
  return new TMinimalistTypedEvaluableForEnvironmentRetrieval<X>(source);
}

template <class X> void RegisterEnvironmentObjectProperty(RTTI::TMetaClass *metaClass,
                                                          const char *name,
                                                          refptr<RTTI::TBaseClass> X::*field) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<RTTI::TBaseClass>>::Create(name, field)));
}

// The camera leaves' shared read: the snapshot's position or direction, the zero vector and one
// report without a snapshot.
QelVector<float, 3> ReadFxCamera(const char *leaf, const RTTI::TBaseClass *camera,
                                 bool direction) {
  const IFxCameraData *data = AsFxCameraData(camera);
  if (data == nullptr) {
    ReportEnvironmentServiceMissing(leaf, "its \"Camera\" is not a camera snapshot for effects");
    return {};
  }
  return direction ? data->GetCameraDirection() : data->GetCameraPosition();
}

} // namespace

#define QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL(Class, Base, RegisterPropertiesFunction)               \
  QEL_CLASS_RECORD(Base, ::Qelvane::RTTI::TMetaClassRegistration::DefaultList, 0)                  \
  QEL_IMPLEMENT_CLASS(Class, 0, RegisterPropertiesFunction)                                        \
  TAbstractTypedEvaluable *Class::CreateTypedEvaluable(TGlobalEvaluableCache &,                    \
                                                       const TEvaluationContext *,                 \
                                                       TTypingFrame *) {                           \
    return CreateEnvironmentLeaf(this);                                                            \
  }

QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL(TGetMousePosition, TBaseEvaluableForEnvironmentRetrieval_dummy1,
                                    &TGetMousePosition::RegisterProperties)
QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL(TGetCameraPosition,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy2,
                                    &TGetCameraPosition::RegisterProperties)
QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL(TGetCameraDirection,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy4,
                                    &TGetCameraDirection::RegisterProperties)
QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL(TGetVisibilityRangeAltitudeRelative,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy3, nullptr)
QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL(TGetPerformanceRelative,
                                    TBaseEvaluableForEnvironmentRetrieval_dummy5, nullptr)
QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL(TIsInFinal, TBaseEvaluableForEnvironmentRetrieval_dummy6,
                                    nullptr)

#undef QEL_IMPLEMENT_ENVIRONMENT_RETRIEVAL

void TGetMousePosition::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterEnvironmentObjectProperty(metaClass, "World", &TGetMousePosition::World);
}
void TGetCameraPosition::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterEnvironmentObjectProperty(metaClass, "Camera", &TGetCameraPosition::Camera);
}
void TGetCameraDirection::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterEnvironmentObjectProperty(metaClass, "Camera", &TGetCameraDirection::Camera);
}

QelVector<float, 3> TGetMousePosition::Retrieve(const TEvaluationContext &) const {
  IVisualDebugInfoHandler *handler = GetVisualDebugInfoHandler();
  IDynamicRenderToolBox *toolBox = handler != nullptr ? handler->GetDebugRenderToolBox() : nullptr;
  if (toolBox == nullptr) {
    ReportEnvironmentServiceMissing("TGetMousePosition", "no debug render toolbox is installed");
    return {};
  }
  ISceneRayCaster *scene = AsSceneRayCaster(World.Get());
  if (scene == nullptr) {
    ReportEnvironmentServiceMissing("TGetMousePosition", "its \"World\" has no scene to cast into");
    return {};
  }
  QelVector<float, 3> origin{};
  QelVector<float, 3> direction{};
  toolBox->ComputePickRay(origin, direction);
  QelVector<float, 3> hit{};
  if (!scene->CastRay(origin, direction, MousePickRayLength, hit)) {
    return {};
  }
  return hit;
}

QelVector<float, 3> TGetCameraPosition::Retrieve(const TEvaluationContext &) const {
  return ReadFxCamera("TGetCameraPosition", Camera.Get(), false);
}

QelVector<float, 3> TGetCameraDirection::Retrieve(const TEvaluationContext &) const {
  return ReadFxCamera("TGetCameraDirection", Camera.Get(), true);
}

float TGetVisibilityRangeAltitudeRelative::Retrieve(const TEvaluationContext &context) const {
  TTimeServer *timeServer = context.GetTimeServer();
  if (timeServer == nullptr) {
    if (const TParticleSliceTimeServerHook hook = GetParticleSliceTimeServerHook()) {
      timeServer = hook(context);
    }
  }
  const IVisibilityRangeManager *manager = GetVisibilityRangeManager();
  return manager != nullptr ? manager->GetAltitudeRatio(timeServer) : 1.0f;
}

float TGetPerformanceRelative::Retrieve(const TEvaluationContext &) const {
  const TPerformanceRelativeManager *manager = TPerformanceRelativeManager::GetInstance();
  return manager != nullptr ? manager->GetLevel() : 1.0f;
}

bool TIsInFinal::Retrieve(const TEvaluationContext &) const { return true; }

} // namespace Qelvane::Evaluable
