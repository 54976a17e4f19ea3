#include "application/clusters/ClusterLoadingTimeProfiler.h"

#include "core/platform/Clock.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TLoadingTimePerClusterContainer, 0, nullptr)

QEL_IMPLEMENT_CLASS(TClusterLoadingTimeProfiler, 0,
                    &TClusterLoadingTimeProfiler::RegisterProperties)

void TClusterLoadingTimeProfiler::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterLoadingTimeProfiler;
  ClusterDetail::RegisterField(metaClass, "ClusterName", &Self::ClusterName);
  ClusterDetail::RegisterField(metaClass, "ClusterSectionName", &Self::ClusterSectionName);
  ClusterDetail::RegisterField(metaClass, "LoadingTimeContainerName",
                               &Self::LoadingTimeContainerName);
}

void TClusterLoadingTimeProfiler::QelLoaded(RTTI::TQelLoadedContext *context) {
  TClusterInitialisationWithSubClusters::QelLoaded(context);
  const TNdfName name(LoadingTimeContainerName);
  refptr<TLoadingTimePerClusterContainer> found;
  if (TNdfDatabase::GetObjectAs(name, found) && found) {
    Container = found;
  } else {
    Container = new TLoadingTimePerClusterContainer();
    // The name then designates the new container: another object under it is replaced.
    if (TNdfDatabase *database = TNdfDatabase::GetInstance(); database != nullptr && !name.empty()) {
      database->Add(name, Container.Get());
    }
  }
  if (ClusterSectionName.empty()) {
    ClusterSectionName = TQelString<char16_t>(DefaultSection);
  }
}

void TClusterLoadingTimeProfiler::BeforeSubClustersRun() {
  TClusterInitialisationWithSubClusters::BeforeSubClustersRun();
  StartTime = Platform::PerformanceCounter();
}

void TClusterLoadingTimeProfiler::AfterSubClustersRun() {
  TClusterInitialisationWithSubClusters::AfterSubClustersRun();
  const double seconds = static_cast<double>(Platform::PerformanceCounter() - StartTime) /
                         static_cast<double>(Platform::kPerformanceFrequency);
  if (Container) {
    Container->AddTime(ClusterSectionName + u"/" + ClusterName, seconds);
  }
}

} // namespace Qelvane
