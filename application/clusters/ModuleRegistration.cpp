#include "application/clusters/ModuleRegistration.h"

#include "application/clusters/ClusterInitialisationJustOneTime.h"
#include "application/clusters/ClusterInitialisationWithOptionalCluster.h"
#include "application/clusters/ClusterInitialisationWithSubClusters.h"
#include "application/clusters/SaveChunkCarac.h"
#include "application/tasks/Counter.h"
#include "application/tasks/MainTaskController.h"
#include "application/tasks/SharablePauseLock.h"
#include "application/tasks/TaskController.h"
#include "application/tasks/Variability.h"
#include "reflection/ndf/FileDependency.h"
#include "reflection/ndf/FileDependencyList.h"

namespace Qelvane {

void RegisterModuleClasses() {
  // The default flags and memory domain of the classes' own records.
  TSharablePauseLock::EnsureMetaClassRegistered(0, nullptr);
  Evaluable::TVariability::EnsureMetaClassRegistered(0, nullptr);
  TClusterInitialisation::EnsureMetaClassRegistered(0, nullptr);
  TClusterInitialisationJustOneTime::EnsureMetaClassRegistered(0, nullptr);
  TClusterInitialisationWithOptionalCluster::EnsureMetaClassRegistered(0, nullptr);
  TClusterInitialisationWithSubClusters::EnsureMetaClassRegistered(0, nullptr);
  TTaskController::EnsureMetaClassRegistered(0, nullptr);
  TMainTaskController::EnsureMetaClassRegistered(0, nullptr);
  TCounter::EnsureMetaClassRegistered(0, nullptr);
  TObjectCounter::EnsureMetaClassRegistered(0, nullptr);
  TAccumulationCounter::EnsureMetaClassRegistered(0, nullptr);
  TFileDependency::EnsureMetaClassRegistered(0, nullptr);
  TFileDependencyList::EnsureMetaClassRegistered(0, nullptr);
  TSaveChunkCarac::EnsureMetaClassRegistered(0, nullptr);
}

} // namespace Qelvane
