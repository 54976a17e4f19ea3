#include "ia/data/ClusterInitIAModuleNameBag.h"

#include "ia/data/IAModuleNameBag.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TClusterInitIAModuleNameBag, 0, nullptr)

void TClusterInitIAModuleNameBag::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  new TIAModuleNameBag();
  new TIAModuleNameBagKordane();
}

void TClusterInitIAModuleNameBag::DoCleanUp() {
  // The singletons' destructors clear the instance pointers.
  delete TIAModuleNameBagKordane::GetInstance();
  delete TIAModuleNameBag::GetInstance();
  TClusterInitialisationJustOneTime::DoCleanUp();
}

} // namespace Qelvane::IA
