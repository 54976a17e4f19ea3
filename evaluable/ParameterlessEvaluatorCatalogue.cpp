#include "evaluable/ParameterlessEvaluatorCatalogue.h"

#include "evaluable/ParameterlessEvaluators.h"
#include "evaluable/TypedAparametricEvaluableWithEvaluator.h"

namespace Qelvane::Evaluable {
namespace {

template <class E> constexpr TEvaluatorFactoryEntry ParameterlessEntry(const char *scriptName) {
  return {scriptName,
          {0},
          0,
          TFunctionResultValueTraits<typename E::TResult>::Code,
          &TTypedAparametricEvaluableWithEvaluator<E>::Create};
}

template <class H> constexpr TEvaluatorFactoryEntry ShapeEntry(const char *scriptName, bool f) {
  return f ? ParameterlessEntry<TEvaluatorRandomVector<H, true>>(scriptName)
           : ParameterlessEntry<TEvaluatorRandomVector<H, false>>(scriptName);
}

template <class H> constexpr TEvaluatorFactoryEntry LayoutEntry(const char *scriptName, bool f) {
  return f ? ParameterlessEntry<TEvaluatorHomogeneousVector<H, true>>(scriptName)
           : ParameterlessEntry<TEvaluatorHomogeneousVector<H, false>>(scriptName);
}

} // namespace

TListView<TEvaluatorFactoryEntry> GetParameterlessEvaluatorFactories() {
  static const TEvaluatorFactoryEntry entries[] = {
      ParameterlessEntry<TEvaluatorUnitRand>("UnitRand"),
      ShapeEntry<TRandomCircleEvaluatorHelper>("PositiveUnitRandomCircle", true),
      ShapeEntry<TRandomCircleEvaluatorHelper>("MinusOneToOneRandomCircle", false),
      ShapeEntry<TRandomDiscEvaluatorHelper>("PositiveUnitRandomDisc", true),
      ShapeEntry<TRandomDiscEvaluatorHelper>("MinusOneToOneRandomDisc", false),
      ShapeEntry<TRandomCylinderSurfaceEvaluatorHelper>("PositiveUnitRandomCylinderSurface", true),
      ShapeEntry<TRandomCylinderSurfaceEvaluatorHelper>("MinusOneToOneRandomCylinderSurface",
                                                        false),
      ShapeEntry<TRandomCylinderVolumeEvaluatorHelper>("PositiveUnitRandomCylinderVolume", true),
      ShapeEntry<TRandomCylinderVolumeEvaluatorHelper>("MinusOneToOneRandomCylinderVolume", false),
      ShapeEntry<TRandomSphereSurfaceEvaluatorHelper>("PositiveUnitRandomSphereSurface", true),
      ShapeEntry<TRandomSphereSurfaceEvaluatorHelper>("MinusOneToOneRandomSphereSurface", false),
      ShapeEntry<TRandomSphereVolumeEvaluatorHelper>("PositiveUnitRandomSphereVolume", true),
      ShapeEntry<TRandomSphereVolumeEvaluatorHelper>("MinusOneToOneRandomSphereVolume", false),
      ShapeEntry<TRandomHemisphereSurfaceEvaluatorHelper>("PositiveUnitRandomHemisphereSurface",
                                                          true),
      ShapeEntry<TRandomHemisphereSurfaceEvaluatorHelper>("MinusOneToOneRandomHemisphereSurface",
                                                          false),
      ShapeEntry<TRandomHemisphereVolumeEvaluatorHelper>("PositiveUnitRandomHemisphereVolume",
                                                         true),
      ShapeEntry<TRandomHemisphereVolumeEvaluatorHelper>("MinusOneToOneRandomHemisphereVolume",
                                                         false),
      ShapeEntry<TRandomBoxVolumeEvaluatorHelper>("PositiveUnitRandomBoxVolume", true),
      ShapeEntry<TRandomBoxVolumeEvaluatorHelper>("MinusOneToOneRandomBoxVolume", false),
      ShapeEntry<TRandomBoxSurfaceEvaluatorHelper>("PositiveUnitRandomBoxSurface", true),
      ShapeEntry<TRandomBoxSurfaceEvaluatorHelper>("MinusOneToOneRandomBoxSurface", false),
      ParameterlessEntry<TEvaluatorHomogeneousUnit>("HomogeneousUnit"),
      LayoutEntry<THomogeneousCircleHelper>("HomogeneousPositiveUnitCircle", true),
      LayoutEntry<THomogeneousCircleHelper>("HomogeneousMinusOneToOneCircle", false),
      LayoutEntry<THomogeneousClosedCircleHelper>("HomogeneousPositiveUnitClosedCircle", true),
      LayoutEntry<THomogeneousClosedCircleHelper>("HomogeneousMinusOneToOneClosedCircle", false),
      LayoutEntry<THomogeneousPlaneHelper>("HomogeneousPositiveUnitPlane", true),
      LayoutEntry<THomogeneousPlaneHelper>("HomogeneousMinusOneToOnePlane", false),
  };
  return {entries, sizeof entries / sizeof entries[0]};
}

} // namespace Qelvane::Evaluable
