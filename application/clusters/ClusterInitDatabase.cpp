#include "application/clusters/ClusterInitDatabase.h"

#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/ClassImplementation.h"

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

} // namespace Qelvane
