#pragma once
// The steps that bring an NDF build transaction's objects into the NDF database for the time a
// part of the start-up tree needs them. The step loads its transaction at its first run when the
// build should load it, runs its unloading callbacks at its last clean-up, and unloads only what it
// loaded. Variants tie the load to the kind of build; the engine is a final build without editor,
// without the in-house window control and without the cloud-gaming service.
#include "application/clusters/ClusterInitialisationJustOneTime.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfName.h"

namespace Qelvane {

class TClusterNdfTransaction : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterNdfTransaction, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterNdfTransaction() = default;
  // A new transaction over the files, with its file name (the base name of its generated data),
  // its namespace and the two flags of the bootstrap.
  TClusterNdfTransaction(const evector<TFileName> &files, const TFileName &transactionFileName,
                         const TNdfName &nameSpace, bool filesFromCommandLine, bool secondFlag);

  // Whether this build loads the transaction.
  virtual bool ShouldLoad() const { return true; }

  // Remembers ShouldLoad and loads the transaction when it should and is not loaded yet.
  void DoRun() override;
  // Calls the unloading callbacks in order, then unloads the transaction when this step's
  // ShouldLoad was true.
  void DoCleanUp() override;

  bool IsLoadedByMe() const { return LoadedByMe; }
  bool AreFilesFromCommandLine() const { return FilesFromCommandLine; }

  refptr<TNDFTransaction> NdfTransaction;
  evector<TQelString<char>> UnloadingCallbacks;
  bool _AllowNoTransaction = false;

private:
  bool LoadedByMe = false;
  bool FilesFromCommandLine = false;
  bool SecondFlag = false;
};

// Editor data: never loaded by the game.
class TClusterNdfTransactionForEditor : public TClusterNdfTransaction {
  QEL_DECLARE_CLASS(TClusterNdfTransactionForEditor, TClusterNdfTransaction)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  bool ShouldLoad() const override { return false; }

  bool LoadItIfInGenerateAll = false;
};

// Simulation debugging data: never loaded by the game.
class TClusterNdfTransactionForIADebug : public TClusterNdfTransaction {
  QEL_DECLARE_CLASS(TClusterNdfTransactionForIADebug, TClusterNdfTransaction)
  bool ShouldLoad() const override { return false; }
};

// Data for some kinds of build: loaded when the flags describe this build ("Final",
// "NotWithEditor", "NotQelWinControl" and "NotWithOnlive" all set; the other four are not asked).
class TClusterNdfTransactionCompilationDependent : public TClusterNdfTransaction {
  QEL_DECLARE_CLASS(TClusterNdfTransactionCompilationDependent, TClusterNdfTransaction)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  bool ShouldLoad() const override {
    return Final && NotWithEditor && NotQelWinControl && NotWithOnlive;
  }

  bool Final = false;
  bool NotFinal = false;
  bool WithEditor = false;
  bool NotWithEditor = false;
  bool QelWinControl = false;
  bool NotQelWinControl = false;
  bool WithOnlive = false;
  bool NotWithOnlive = false;
};

// A transaction whose data holds the cluster to run next: after loading it, the step runs the
// cluster named "SubClusterName" and cleans it up before unloading.
class TClusterWithNDFLoadedSubCluster : public TClusterNdfTransaction {
  QEL_DECLARE_CLASS(TClusterWithNDFLoadedSubCluster, TClusterNdfTransaction)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterWithNDFLoadedSubCluster() = default;
  TClusterWithNDFLoadedSubCluster(const evector<TFileName> &files,
                                  const TFileName &transactionFileName, const TNdfName &nameSpace,
                                  const TNdfName &subClusterName, bool filesFromCommandLine,
                                  bool secondFlag, bool allowNoSubCluster);

  // Loads, then runs the named cluster; a missing one is reported unless allowed.
  void DoRun() override;
  // Cleans the named cluster up (when found), then the transaction's clean-up.
  void DoCleanUp() override;

  TNdfName SubClusterName;
  bool AllowNoSubCluster = false;

private:
  refptr<TClusterInitialisation> FindSubCluster() const;
};

} // namespace Qelvane
