#include "application/bootstrap/GameBootstrap.h"

#include "application/bootstrap/ClusterBootstrap.h"
#include "application/clusters/ClusterNdfTransaction.h"
#include "core/runtime/ProjectType.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"

namespace Qelvane {

namespace {

// Whether the data-described tree is loaded and has run; asked before the clean-up unloads it.
bool GameBootstrapTreeRan() {
  refptr<TClusterInitialisation> tree;
  return TNdfDatabase::GetInstance() != nullptr &&
         TNdfDatabase::GetObjectAs(TNdfName(TClusterBootstrap::BootstrapObjectName), tree) &&
         tree && tree->IsRunDone();
}

// Unloads the transaction of a transaction step that loaded it and could not clean up.
void GameBootstrapUnloadLeftTransaction(TClusterInitialisation *step) {
  auto *transaction = dynamic_cast<TClusterNdfTransaction *>(step);
  if (transaction != nullptr && transaction->IsLoadedByMe() && transaction->NdfTransaction &&
      transaction->NdfTransaction->IsLoaded()) {
    transaction->NdfTransaction->Unload();
  }
}

// After a step failed (its wrapper has reported it): the steps that ran are cleaned up in
// reverse and a transaction that a failed step loaded is unloaded, so that the services and data
// of a half-done start do not outlive the bootstrap. A failed clean-up leaves its step marked as
// run: that step, the last one still marked, is not cleaned up a second time.
void GameBootstrapUndoFailure(TClusterBootstrap &bootstrap, bool cleanUpFailed) {
  const evector<refptr<TClusterInitialisation>> steps = bootstrap.SubClusterList;
  bool skipFailedCleanUp = cleanUpFailed;
  for (std::size_t i = steps.size(); i > 0; --i) {
    TClusterInitialisation *step = steps[i - 1].Get();
    if (step == nullptr) {
      continue;
    }
    if (!step->IsRunDone() || skipFailedCleanUp) {
      skipFailedCleanUp = skipFailedCleanUp && !step->IsRunDone();
      GameBootstrapUnloadLeftTransaction(step);
      continue;
    }
    try {
      step->CleanUp();
    } catch (...) {
      // Reported by the step's wrapper; the steps before it still undo theirs.
      GameBootstrapUnloadLeftTransaction(step);
    }
  }
  bootstrap.AfterSubClustersCleanUp();
}

} // namespace

TFileName GetDefaultBootstrapFile() {
  return TFileName(TMountAliasToken(GetCommonDataAlias()),
                   TFileName::FromPath(DefaultBootstrapFilePath));
}

bool RunGameBootstrap(const evector<TFileName> &files, bool filesFromCommandLine, std::int32_t mode,
                      const TQelString<char> &programFolder) {
  evector<TFileName> bootstrapFiles = files;
  if (bootstrapFiles.empty()) {
    bootstrapFiles.push_back(GetDefaultBootstrapFile());
    filesFromCommandLine = false;
  }
  TClusterBootstrap bootstrap(bootstrapFiles, filesFromCommandLine, mode, programFolder);
  try {
    bootstrap.Run();
  } catch (...) {
    GameBootstrapUndoFailure(bootstrap, false);
    return false;
  }
  const bool treeRan = GameBootstrapTreeRan();
  try {
    bootstrap.CleanUp();
  } catch (...) {
    GameBootstrapUndoFailure(bootstrap, true);
    return false;
  }
  return treeRan;
}

} // namespace Qelvane
