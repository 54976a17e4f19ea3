#pragma once
// A step with one sub-cluster that data can switch off at run time through a shared boolean cell
// ("DynamicDisableCluster"). The choice is made at each Run and kept for the matching CleanUp, so
// a switch changed in between does not change what is cleaned up.
#include "application/clusters/ClusterInitialisation.h"
#include "core/memory/RefPtr.h"
#include "reflection/rtti/QelBValues.h"

namespace Qelvane {

class TClusterInitialisationWithOptionalCluster : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationWithOptionalCluster, TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Decides whether the sub-cluster is disabled, runs it unless so (an already run one is
  // reported and skipped), then this one.
  void Run() override;
  // Cleans up the sub-cluster (unless disabled at Run), then this one.
  void CleanUp() override;
  bool IsDisabled() const { return Disabled; }

  refptr<TClusterInitialisation> SubCluster;
  refptr<TQelBMutableBoolean> DynamicDisableCluster;

private:
  bool Disabled = false;
};

} // namespace Qelvane
