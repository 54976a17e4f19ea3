#include "application/clusters/ClusterFXLoader.h"

#include "reflection/ndf/NDFTransactionDirectory.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TClusterFXLoader, 0, &TClusterFXLoader::RegisterProperties)

void TClusterFXLoader::RegisterProperties(RTTI::TMetaClass *metaClass) {
  ClusterDetail::RegisterField(metaClass, "NdfTransactions", &TClusterFXLoader::NdfTransactions);
  ClusterDetail::RegisterField(metaClass, "LoadDefaultFX", &TClusterFXLoader::LoadDefaultFX);
}

void TClusterFXLoader::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  const TFileName templates = TFileName::FromPath("test/Action_Templates");
  refptr<TNDFTransactionDirectory> directory(new TNDFTransactionDirectory(templates, false));
  for (const refptr<TNDFTransaction> &transaction : NdfTransactions) {
    if (!transaction) {
      continue;
    }
    // A second run of the step (after its clean-up) must not list the folder twice.
    if (!transaction->ContainsDirectory(templates)) {
      transaction->NdfTransactionFileListList.push_back(
          refptr<TNDFAbstractTransactionFileList>(directory));
    }
    transaction->Load();
  }
}

void TClusterFXLoader::DoCleanUp() {
  for (const refptr<TNDFTransaction> &transaction : NdfTransactions) {
    if (transaction) {
      transaction->Unload();
    }
  }
  TClusterInitialisationJustOneTime::DoCleanUp();
}

} // namespace Qelvane
