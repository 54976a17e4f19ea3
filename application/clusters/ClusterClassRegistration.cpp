#include "application/clusters/ClusterClassRegistration.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClassRegistration.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TClusterClassRegistration, 0, nullptr)

void TClusterClassRegistration::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  RTTI::RegisterClassesOfList(0);
  RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
}

} // namespace Qelvane
