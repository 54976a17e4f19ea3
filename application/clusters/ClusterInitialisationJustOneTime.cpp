#include "application/clusters/ClusterInitialisationJustOneTime.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TClusterInitialisationJustOneTime, 0, nullptr)

void TClusterInitialisationJustOneTime::Run() {
  if (RunCount == 0) {
    TClusterInitialisation::Run();
  }
  ++RunCount;
}

void TClusterInitialisationJustOneTime::CleanUp() {
  // A clean-up without a user has nothing to undo.
  if (RunCount == 0) {
    return;
  }
  if (--RunCount == 0) {
    TClusterInitialisation::CleanUp();
  }
}

} // namespace Qelvane
