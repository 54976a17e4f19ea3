#pragma once
// The step that builds the virtual file system: the program folder as "ProgDir", the installed
// data packs of the build's revision ("Plovar", "ZZ", "GameData"), the empty "DataDir" that the
// data-pack steps fill later, and the maps folder. Every later step reads its files through what
// this step mounts, so the bootstrap runs it second and cleans it up second to last.
#include "application/clusters/ClusterInitialisation.h"

#include <cstdint>

namespace Qelvane {

class TClusterInitialisationDirectoryManager : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationDirectoryManager, TClusterInitialisation)

  // The directory-manager mode (0 normally, 3 for a replay run; stored for the data) and the
  // program folder: empty for the executable's folder, relative to it, or absolute.
  explicit TClusterInitialisationDirectoryManager(std::int32_t mode,
                                                  const TQelString<char> &programDirectory = {});

  // Creates the file system and mounts every alias.
  void DoRun() override;
  // Unmounts "ZZ", "DataDir", "Plovar" and "ProgDir", then deletes the file system.
  void DoCleanUp() override;

  std::int32_t GetMode() const { return Mode; }
  // The folder mounted as "ProgDir".
  TQelString<char> GetProgramDirectory() const;

private:
  std::int32_t Mode;
  TQelString<char> ProgramDirectory;
};

// Whether the data directories are mounted (set by the step's Run, cleared by its CleanUp).
bool AreDataDirectoriesMounted();

} // namespace Qelvane
