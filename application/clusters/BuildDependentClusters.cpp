#include "application/clusters/BuildDependentClusters.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

namespace ClusterDetail {

void ReleaseClusterList(evector<refptr<TClusterInitialisation>> &list) {
  while (!list.empty()) {
    list.pop_back();
  }
}

void RunClusterListSilently(const evector<refptr<TClusterInitialisation>> &list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    TClusterInitialisation *cluster = list[i].Get();
    if (cluster != nullptr && !cluster->IsRunDone()) {
      cluster->Run();
    }
  }
}

void CleanUpClusterList(const evector<refptr<TClusterInitialisation>> &list) {
  for (std::size_t i = list.size(); i > 0; --i) {
    if (TClusterInitialisation *cluster = list[i - 1].Get()) {
      cluster->CleanUp();
    }
  }
}

} // namespace ClusterDetail

QEL_IMPLEMENT_CLASS(TClusterInitialisationWithSubClusters_ModeEditorDependant, 0,
                    &TClusterInitialisationWithSubClusters_ModeEditorDependant::RegisterProperties)

void TClusterInitialisationWithSubClusters_ModeEditorDependant::RegisterProperties(
    RTTI::TMetaClass *metaClass) {
  using Self = TClusterInitialisationWithSubClusters_ModeEditorDependant;
  ClusterDetail::RegisterClusterListField(metaClass, "SubClusterListModeEditor",
                                          &Self::SubClusterListModeEditor);
  ClusterDetail::RegisterClusterListField(metaClass, "SubClusterListModeNoEditor",
                                          &Self::SubClusterListModeNoEditor);
}

TClusterInitialisationWithSubClusters_ModeEditorDependant::
    ~TClusterInitialisationWithSubClusters_ModeEditorDependant() {
  ClusterDetail::ReleaseClusterList(SubClusterListModeEditor);
  ClusterDetail::ReleaseClusterList(SubClusterListModeNoEditor);
}

evector<refptr<TClusterInitialisation>> &
TClusterInitialisationWithSubClusters_ModeEditorDependant::ChosenList() {
  return EditorMode ? SubClusterListModeEditor : SubClusterListModeNoEditor;
}

void TClusterInitialisationWithSubClusters_ModeEditorDependant::Run() {
  ClusterDetail::ReleaseClusterList(EditorMode ? SubClusterListModeNoEditor
                                               : SubClusterListModeEditor);
  ClusterDetail::RunClusterListSilently(ChosenList());
}

void TClusterInitialisationWithSubClusters_ModeEditorDependant::CleanUp() {
  ClusterDetail::CleanUpClusterList(ChosenList());
}

QEL_IMPLEMENT_CLASS(TClusterInitialisationWithSubClusters_FinalDependant, 0,
                    &TClusterInitialisationWithSubClusters_FinalDependant::RegisterProperties)

void TClusterInitialisationWithSubClusters_FinalDependant::RegisterProperties(
    RTTI::TMetaClass *metaClass) {
  using Self = TClusterInitialisationWithSubClusters_FinalDependant;
  ClusterDetail::RegisterClusterListField(metaClass, "SubClusterListFinal",
                                          &Self::SubClusterListFinal);
  ClusterDetail::RegisterClusterListField(metaClass, "SubClusterListNoFinal",
                                          &Self::SubClusterListNoFinal);
  ClusterDetail::RegisterDroppedProperty<bool>(metaClass, "RunFinalSubClustersWhenGenerating");
}

TClusterInitialisationWithSubClusters_FinalDependant::
    ~TClusterInitialisationWithSubClusters_FinalDependant() {
  ClusterDetail::ReleaseClusterList(SubClusterListFinal);
  ClusterDetail::ReleaseClusterList(SubClusterListNoFinal);
}

void TClusterInitialisationWithSubClusters_FinalDependant::Run() {
  ClusterDetail::ReleaseClusterList(SubClusterListNoFinal);
  ClusterDetail::RunClusterListSilently(SubClusterListFinal);
}

void TClusterInitialisationWithSubClusters_FinalDependant::CleanUp() {
  ClusterDetail::CleanUpClusterList(SubClusterListFinal);
}

} // namespace Qelvane
