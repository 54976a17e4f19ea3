#include "application/clusters/ClusterInitialisationWithSubClusters.h"

#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

namespace {

// Position of the already-run report in the ignore-always memory.
constexpr std::int32_t kSubClusterAlreadyRunLine = 3;

} // namespace

QEL_IMPLEMENT_CLASS(TClusterInitialisationWithSubClusters, 0,
                    &TClusterInitialisationWithSubClusters::RegisterProperties)

void TClusterInitialisationWithSubClusters::RegisterProperties(RTTI::TMetaClass *metaClass) {
  ClusterDetail::RegisterClusterListField(metaClass, "SubClusterList",
                                          &TClusterInitialisationWithSubClusters::SubClusterList);
  ClusterDetail::RegisterBoolField(metaClass, "DisableSubCluster",
                                   &TClusterInitialisationWithSubClusters::DisableSubCluster);
}

TClusterInitialisationWithSubClusters::~TClusterInitialisationWithSubClusters() {
  ClearSubClusters();
}

void TClusterInitialisationWithSubClusters::AddSubCluster(TClusterInitialisation *cluster) {
  SubClusterList.push_back(refptr<TClusterInitialisation>(cluster));
}

void TClusterInitialisationWithSubClusters::ClearSubClusters() {
  while (!SubClusterList.empty()) {
    SubClusterList.pop_back();
  }
}

void TClusterInitialisationWithSubClusters::RunSubCluster(TClusterInitialisation *cluster,
                                                          std::size_t position) {
  if (!cluster->IsRunDone()) {
    cluster->Run();
    return;
  }
  const TMessageBoxDescription box = ClusterDetail::ClusterErrorBox(kSubClusterAlreadyRunLine);
  const int number = static_cast<int>(position);
  const TQelString<char> name = GetDebugName();
  const TStringStreamableImpl<int> p1(number);
  const TStringStreamableImpl<TQelString<char>> p2(name);
  const TStringStreamable *parameters[] = {&p1, &p2};
  box.Show("Le %1 ème sous-cluster dans le cluster \"%2\" est déjà en RunDone!", parameters, 2);
}

void TClusterInitialisationWithSubClusters::Run() {
  BeforeSubClustersRun();
  if (!DisableSubCluster) {
    // Entries are held by position: a sub-cluster's run does not change the list.
    for (std::size_t i = 0; i < SubClusterList.size(); ++i) {
      if (TClusterInitialisation *cluster = SubClusterList[i].Get()) {
        RunSubCluster(cluster, i + 1);
      }
    }
  }
  AfterSubClustersRun();
  TClusterInitialisation::Run();
}

void TClusterInitialisationWithSubClusters::CleanUp() {
  if (!IsRunDone() || IsCleanedUp()) {
    return;
  }
  TClusterInitialisation::CleanUp();
  BeforeSubClustersCleanUp();
  if (!DisableSubCluster) {
    for (std::size_t i = SubClusterList.size(); i > 0; --i) {
      if (TClusterInitialisation *cluster = SubClusterList[i - 1].Get()) {
        cluster->CleanUp();
      }
    }
  }
  AfterSubClustersCleanUp();
}

} // namespace Qelvane
