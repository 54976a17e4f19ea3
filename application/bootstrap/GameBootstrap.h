#pragma once
// The program's start-up as one call: the entry point hands over the bootstrap files from the
// command line, the replay mode and the program folder, and gets back whether the game started,
// ran and shut down without a failing step. Everything the game does happens inside: the
// bootstrap starts the engine modules, mounts the program folder and its packs, loads the
// bootstrap transaction from the not-patchable pack and runs its tree; then it undoes it all.
// Main thread only; the engine's core must be started before the call and stopped after it.
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

// The bootstrap file of the game: the data-described tree is the transaction named after it.
inline constexpr const char *DefaultBootstrapFilePath =
    "Clusters\\Bootstraps\\ClusterBootstrapGame.ndf";

// "CommonData:Clusters\Bootstraps\ClusterBootstrapGame.ndf", the file the game boots from when
// the command line names none.
TFileName GetDefaultBootstrapFile();

// Builds the bootstrap over the files (the default file when the list is empty), runs it, cleans
// it up and destroys it. The mode is the directory manager's (0, or 3 for a replay); the program
// folder becomes "ProgDir" (empty: the executable's folder). Answers true when the tree
// "ClusterBootstrap/ClusterBootstrap" was found and ran and no step failed; after a failed step
// the steps that had run are cleaned up all the same.
bool RunGameBootstrap(const evector<TFileName> &files, bool filesFromCommandLine, std::int32_t mode,
                      const TQelString<char> &programFolder = {});

} // namespace Qelvane
