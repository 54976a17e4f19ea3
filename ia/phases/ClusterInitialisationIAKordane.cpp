#include "ia/phases/ClusterInitialisationIAKordane.h"

#include "ia/phases/KordaneTerrainsManager.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TClusterInitialisationIAKordane, 0, nullptr)

void TClusterInitialisationIAKordane::DoRun() {
  TClusterInitialisation::DoRun();
  if (TKordaneTerrainsManager::GetInstance() == nullptr) {
    new TKordaneTerrainsManager();
    CreatedRegistry = true;
  }
}

void TClusterInitialisationIAKordane::DoCleanUp() {
  if (CreatedRegistry) {
    // The destructor unpublishes the instance.
    delete TKordaneTerrainsManager::GetInstance();
    CreatedRegistry = false;
  }
  TClusterInitialisation::DoCleanUp();
}

} // namespace Qelvane::IA
