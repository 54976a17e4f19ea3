// The start-up step of the tactical game's simulation services: it makes the terrain registry,
// which must exist before the terrain types' data loads (each type registers itself from its load
// hook), and deletes it at clean-up, which clears the published instance.
#pragma once

#include "application/clusters/ClusterInitialisation.h"

namespace Qelvane::IA {

class TClusterInitialisationIAKordane : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationIAKordane, TClusterInitialisation)

  // Creates the terrain registry (keeps one that already exists).
  void DoRun() override;
  // Deletes the registry this step created.
  void DoCleanUp() override;

private:
  bool CreatedRegistry = false;
};

} // namespace Qelvane::IA
