// The start-up step that creates the module name bags (the base bag, then the war game's). Every
// start-up tree that needs module names runs it; the bags are made for the first user and deleted
// when the last user has cleaned the step up.
#pragma once

#include "application/clusters/ClusterInitialisationJustOneTime.h"

namespace Qelvane::IA {

class TClusterInitIAModuleNameBag : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterInitIAModuleNameBag, TClusterInitialisationJustOneTime)

  // Creates the base bag, then the war game's bag.
  void DoRun() override;
  // Deletes the war game's bag, then the base bag; both instances become null.
  void DoCleanUp() override;
};

} // namespace Qelvane::IA
