#pragma once
// The step that makes data packs available while its sub-clusters run: before them it opens the
// packs listed per mount alias (the aliases in alias order) and puts each in front of the alias's
// union (a pack listed later is searched first); after them it takes its packs out again and
// unmounts the aliases it mounted itself. An alias already mounted keeps its component.
#include "application/clusters/ClusterInitialisationWithSubClusters.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"

#include <memory>

namespace Qelvane {

class TAbstractFileSystemComponent;
class TFileSystemComponentUnion;

class TClusterLoadDataPack : public TClusterInitialisationWithSubClusters {
  QEL_DECLARE_CLASS(TClusterLoadDataPack, TClusterInitialisationWithSubClusters)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  using TDataPackList = evector<QelPair<TMountAliasToken, evector<TFileName>>>;

  TClusterLoadDataPack() = default;
  // Takes out whatever packs are still in (after a failed run of the sub-clusters).
  ~TClusterLoadDataPack() override;

  // Opens and adds the packs; packs that do not open are skipped silently.
  void BeforeSubClustersRun() override;
  // Removes and deletes the packs, then unmounts the aliases this step mounted.
  void AfterSubClustersRun() override;

  // Mount alias -> packs; a map, read in alias order.
  TDataPackList DataPackList;
  bool UseDataPackInMemory = false;
  bool WithLoadingTick = false;
  bool TolerantRead = false;

private:
  // A pack opened by the chosen opener, or null.
  std::unique_ptr<TAbstractFileSystemComponent> OpenPack(const TFileName &name) const;
  void RemovePacks();

  struct TAddedPack {
    TMountAliasToken Alias;
    TFileSystemComponentUnion *Union;
    TAbstractFileSystemComponent *Pack;
  };
  evector<TAddedPack> AddedPacks;
  evector<TMountAliasToken> MountedAliases;
};

} // namespace Qelvane
