#include "application/clusters/ClusterInitDatabase.h"

#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClassRegistration.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TClusterInitDatabase, 0, nullptr)

void TClusterInitDatabase::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  new TNdfDatabase();
}

void TClusterInitDatabase::DoCleanUp() {
  delete TNdfDatabase::GetInstance();
  TClusterInitialisationJustOneTime::DoCleanUp();
}

QEL_IMPLEMENT_CLASS(TClusterClassRegistration, 0, nullptr)

void TClusterClassRegistration::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  RTTI::RegisterClassesOfList(0);
  RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
}

} // namespace Qelvane
