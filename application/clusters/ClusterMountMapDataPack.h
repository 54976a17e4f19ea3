#pragma once
// The step that mounts a map's data: a union of the map's patch packs for the build's revision,
// followed by the map pack itself, under "MountingPoint" from its run to its clean-up. A map
// pack that cannot be opened is reported, and the union is mounted all the same.
#include "application/clusters/ClusterInitialisation.h"
#include "core/runtime/FileName.h"

namespace Qelvane {

class TClusterMountMapDataPack : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterMountMapDataPack, TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Mounts the union of the patches and the map pack.
  void DoRun() override;
  // Unmounts "MountingPoint" (deleting the union).
  void DoCleanUp() override;

  // "MountingPoint" as text, and set from text.
  TQelString<char> GetMountingPointName() const;
  void SetMountingPointName(const TQelString<char> &name);
  TMountAliasToken GetMountingPoint() const { return MountingPoint; }

  TFileName DataPack;
  TFileName MapDirectory;
  TQelString<char> LevelBuildDirectory;
  TFileName PatchDirectory;

private:
  TMountAliasToken MountingPoint;
};

} // namespace Qelvane
