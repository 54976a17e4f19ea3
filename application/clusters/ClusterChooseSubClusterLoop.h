#pragma once
// The loop that alternates the front end and the battle: it runs one of its sub-clusters at a
// time, the one at "SubClusterIndex", cleans it up when its frame loop ends and runs the one the
// index names then, until the quit request. Leaving a battle sets the index to the front end and
// raises the window's restart request.
#include "application/clusters/ClusterInitialisation.h"

#include <cstdint>

namespace Qelvane {

class TClusterChooseSubClusterLoop : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterChooseSubClusterLoop, TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterChooseSubClusterLoop() = default;
  ~TClusterChooseSubClusterLoop() override;

  // "TClusterChooseSubClusterLoop".
  TQelString<char> GetTypeName() const override;
  // Registers the loop as the current one, then runs the chosen sub-cluster and cleans it up
  // until the quit request; nothing without a window or with the quit request raised. An index
  // past the list or an empty entry is reported and ends the loop.
  void DoRun() override;
  // Clears the current-loop pointer.
  void DoCleanUp() override;

  // The loop running now, or null.
  static TClusterChooseSubClusterLoop *GetCurrent();

  std::uint32_t SubClusterIndex = 0;
  evector<refptr<TClusterInitialisation>> SubClusters;
};

// Sets "SubClusterIndex" of the running loop (any index; nothing when no loop runs).
void SetCurrentSubClusterIndex(std::uint32_t index);

} // namespace Qelvane
