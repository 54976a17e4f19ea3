#pragma once
// Steps whose sub-clusters depend on the build: data names both variants and the step runs the one
// that applies, dropping the other for good. The engine runs as a final build without the editor.
// These steps involve neither their own work nor their own run state: they only pass runs and
// clean-ups on to the chosen sub-clusters, skipping silently those already run.
#include "application/clusters/ClusterInitialisation.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"

namespace Qelvane {

class TClusterInitialisationWithSubClusters_ModeEditorDependant : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationWithSubClusters_ModeEditorDependant,
                    TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterInitialisationWithSubClusters_ModeEditorDependant() = default;
  ~TClusterInitialisationWithSubClusters_ModeEditorDependant() override;

  // Releases the list of the other mode, then runs the chosen list's sub-clusters not yet run.
  void Run() override;
  // Cleans up the chosen list from the last to the first.
  void CleanUp() override;

  evector<refptr<TClusterInitialisation>> SubClusterListModeEditor;
  evector<refptr<TClusterInitialisation>> SubClusterListModeNoEditor;

private:
  evector<refptr<TClusterInitialisation>> &ChosenList();

  bool EditorMode = false;
};

class TClusterInitialisationWithSubClusters_FinalDependant : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationWithSubClusters_FinalDependant, TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterInitialisationWithSubClusters_FinalDependant() = default;
  ~TClusterInitialisationWithSubClusters_FinalDependant() override;

  // Releases the non-final list, then runs the final list's sub-clusters not yet run.
  void Run() override;
  // Cleans up the final list from the last to the first.
  void CleanUp() override;

  evector<refptr<TClusterInitialisation>> SubClusterListFinal;
  evector<refptr<TClusterInitialisation>> SubClusterListNoFinal;
};

namespace ClusterDetail {

// Releases the references from the last to the first and empties the list.
void ReleaseClusterList(evector<refptr<TClusterInitialisation>> &list);
// Runs each non-empty entry in order unless it is already run; nothing is reported.
void RunClusterListSilently(const evector<refptr<TClusterInitialisation>> &list);
// Cleans up each non-empty entry from the last to the first.
void CleanUpClusterList(const evector<refptr<TClusterInitialisation>> &list);
} // namespace ClusterDetail

} // namespace Qelvane
