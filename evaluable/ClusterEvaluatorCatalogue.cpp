#include "evaluable/ClusterEvaluatorCatalogue.h"

#include "evaluable/TypedUnaryEvaluableWithBatchAwareness.h"

namespace Qelvane::Evaluable {
namespace {

template <class E> TEvaluatorFactoryEntry ClusterEntry() {
  return {E::ScriptName(),
          {TFunctionResultValueTraits<std::int32_t>::Code, 0},
          1,
          TFunctionResultValueTraits<typename E::TResult>::Code,
          &TTypedUnaryEvaluableWithBatchAwareness<E>::Create};
}

// The two flags of one shape.
#define QEL_CLUSTER_SHAPE_ENTRIES(H, R)                                                            \
  ClusterEntry<TEvaluatorRandomVectorCluster<H, 1, R>>(),                                          \
      ClusterEntry<TEvaluatorRandomVectorCluster<H, 0, R>>()

} // namespace

TListView<TEvaluatorFactoryEntry> GetClusterEvaluatorFactories() {
  static const TEvaluatorFactoryEntry entries[] = {
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomCircleEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomDiscEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomCylinderSurfaceEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomCylinderVolumeEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomSphereSurfaceEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomSphereVolumeEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomHemisphereSurfaceEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomHemisphereVolumeEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomBoxVolumeEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TRandomBoxSurfaceEvaluatorHelper, Vector3),
      QEL_CLUSTER_SHAPE_ENTRIES(TUnitRandomEvaluatorHelper, float),
      ClusterEntry<TEvaluatorHomogeneousClusterUnit>(),
  };
  return {entries, sizeof entries / sizeof entries[0]};
}

#undef QEL_CLUSTER_SHAPE_ENTRIES

} // namespace Qelvane::Evaluable
