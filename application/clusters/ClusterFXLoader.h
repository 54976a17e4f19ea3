#pragma once
// The step that loads the effect transactions, each over the shared action templates folder as
// well as its own sources, and unloads them when the start-up is undone.
#include "application/clusters/ClusterInitialisationJustOneTime.h"
#include "reflection/ndf/NDFTransaction.h"

namespace Qelvane {

class TClusterFXLoader : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterFXLoader, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Adds the templates folder to each transaction's sources (once) and loads it, in list order.
  void DoRun() override;
  // Unloads each transaction in list order.
  void DoCleanUp() override;

  evector<refptr<TNDFTransaction>> NdfTransactions;
  bool LoadDefaultFX = false;
};

} // namespace Qelvane
