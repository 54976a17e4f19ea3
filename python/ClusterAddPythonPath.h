// The start-up step that makes the game's scripts importable: its Run puts a compiled-script
// importer over the data's "DirectoryList" (the script roots, searched in order) into the
// interpreter's meta path; its CleanUp unloads every module that importer loaded, takes it out of
// the meta path and collects. It runs once however often the tree names it, with the interpreter
// lock held for the whole of Run and of CleanUp, and needs the running script host.
#pragma once

#include "application/clusters/ClusterInitialisationJustOneTime.h"
#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"

// The interpreter's object type, declared as the interpreter declares it.
struct _object;

namespace Qelvane {

class TClusterAddPythonPath : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterAddPythonPath, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterAddPythonPath();
  ~TClusterAddPythonPath() override;

  // Installs the importer; interpreter errors are printed through the exception hook. Throws
  // EException when no script host runs.
  void DoRun() override;
  // Unloads, removes and releases the importer, then collects.
  void DoCleanUp() override;

  // The importer while the step is run (borrowed), or null.
  _object *GetImporter() const { return Importer; }

  evector<TFileName> DirectoryList;

private:
  _object *Importer = nullptr;
};

} // namespace Qelvane
