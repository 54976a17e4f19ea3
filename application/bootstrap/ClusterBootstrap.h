#pragma once
// The root of the start-up tree. The program entry builds exactly one bootstrap, runs it, cleans
// it up and destroys it:
//
//   TClusterBootstrap bootstrap(files, filesFromCommandLine, replay ? 3 : 0);
//   bootstrap.Run();      // returns when the player has quit (the frame loop runs inside)
//   bootstrap.CleanUp();
//   // destruction stops the engine modules
//
// Construction starts every engine module in the fixed order of the module hooks and creates the
// named-callback registries. Run builds the built-in steps (profile, file system, NDF database,
// class registration) and then loads the bootstrap NDF transaction, whose object
// "ClusterBootstrap/ClusterBootstrap" is the data-described tree that brings up everything else.
// CleanUp and destruction undo it all in reverse. Main thread only; the engine's core must be
// started before construction and stopped after destruction.
#include "application/clusters/ClusterInitialisationWithSubClusters.h"
#include "core/runtime/FileName.h"

#include <cstdint>

namespace Qelvane {

class TClusterBootstrap : public TClusterInitialisationWithSubClusters {
  QEL_DECLARE_CLASS(TClusterBootstrap, TClusterInitialisationWithSubClusters)

  // The define that selects this game's data while the bootstrap runs.
  static constexpr const char *GameDefine = "WITH_KORDANE";
  // Namespace and object of the data-described tree.
  static constexpr const char *BootstrapNamespace = "ClusterBootstrap";
  static constexpr const char *BootstrapObjectName = "ClusterBootstrap/ClusterBootstrap";
  // Folder put before the first file's base name to name the bootstrap transaction.
  static constexpr const char *TransactionFolder = "NonPatchable/";
  // Directory-manager modes.
  static constexpr std::int32_t NormalMode = 0;
  static constexpr std::int32_t ReplayMode = 3;

  // Starts the engine modules and creates the registries. The files make up the bootstrap
  // transaction (the first names it); the program folder is the file system's "ProgDir" (empty:
  // the executable's folder).
  TClusterBootstrap(const evector<TFileName> &bootstrapFiles, bool filesFromCommandLine,
                    std::int32_t directoryManagerMode,
                    const TQelString<char> &programDirectory = {});
  // Deletes the registries, then stops the modules in reverse.
  ~TClusterBootstrap() override;

  // Builds the built-in steps at the start of Run.
  void BeforeSubClustersRun() override { BuildSubClusters(); }
  // Empties the defines and releases every built-in step.
  void AfterSubClustersCleanUp() override;

  // Sets the defines to the game's and appends the five built-in steps.
  void BuildSubClusters();

  // "NonPatchable/" and the first file's name without folder and extension.
  TFileName GetTransactionName() const;

private:
  evector<TFileName> BootstrapFiles;
  bool FilesFromCommandLine;
  std::int32_t DirectoryManagerMode;
  TQelString<char> ProgramDirectory;
};

} // namespace Qelvane
