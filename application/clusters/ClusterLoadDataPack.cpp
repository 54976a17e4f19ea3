#include "application/clusters/ClusterLoadDataPack.h"

#include "application/jobs/StreamLoadersWithLoadingTick.h"
#include "core/files/DataPackComponent.h"
#include "core/files/DataPackComponentInMemory.h"
#include "core/files/DataPackMounting.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/VirtualFileSystem.h"
#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>
#include <vector>

namespace Qelvane {

namespace {

// Read mode of packs opened with loading ticks: tolerant reads do not report critical errors.
constexpr int kLoadDataPackTolerantMode = FileOpenRead | FileOpenTolerant;

} // namespace

QEL_IMPLEMENT_CLASS(TClusterLoadDataPack, 0, &TClusterLoadDataPack::RegisterProperties)

void TClusterLoadDataPack::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterLoadDataPack;
  ClusterDetail::RegisterField(metaClass, "DataPackList", &Self::DataPackList);
  ClusterDetail::RegisterField(metaClass, "UseDataPackInMemory", &Self::UseDataPackInMemory);
  ClusterDetail::RegisterField(metaClass, "WithLoadingTick", &Self::WithLoadingTick);
  ClusterDetail::RegisterField(metaClass, "TolerantRead", &Self::TolerantRead);
}

TClusterLoadDataPack::~TClusterLoadDataPack() {
  RemovePacks();
}

std::unique_ptr<TAbstractFileSystemComponent>
TClusterLoadDataPack::OpenPack(const TFileName &name) const {
  // A missing pack is skipped without the file system's critical-error report.
  if (!VFS::FileExists(name)) {
    return nullptr;
  }
  if (WithLoadingTick) {
    const int mode = TolerantRead ? kLoadDataPackTolerantMode : FileOpenRead;
    if (UseDataPackInMemory) {
      return CreateDataPackInMemoryWithLoadingTick(name, false, mode);
    }
    return CreateDataPackFromFileWithLoadingTick(name, mode);
  }
  if (UseDataPackInMemory) {
    return OpenDataPackComponentInMemory(name, false);
  }
  return OpenDataPackComponent(name);
}

void TClusterLoadDataPack::BeforeSubClustersRun() {
  TClusterInitialisationWithSubClusters::BeforeSubClustersRun();
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  if (files == nullptr) {
    return;
  }
  // The list is a map: its aliases are taken in alias order, whatever the order of the data.
  std::vector<const TDataPackList::value_type *> entries;
  for (const auto &entry : DataPackList) {
    entries.push_back(&entry);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto *a, const auto *b) { return a->first < b->first; });
  for (const auto *entry : entries) {
    const TMountAliasToken alias = entry->first;
    for (const TFileName &listed : entry->second) {
      const TFileName name =
          listed.GetAlias().GetIndex() != 0 ? listed
                                            : listed.WithAlias(TVirtualFileSystem::GetProgDirAlias());
      std::unique_ptr<TAbstractFileSystemComponent> pack = OpenPack(name);
      if (!pack) {
        continue;
      }
      TAbstractFileSystemComponent *opened = pack.get();
      if (files->FindComponent(alias) == nullptr) {
        // A union of this step's own, mounted once its first pack has opened.
        auto *packs = new TFileSystemComponentUnion();
        packs->Add(pack.release());
        files->Mount(alias, packs);
        MountedAliases.push_back(alias);
      } else {
        AddComponentToAlias(alias, pack.release());
      }
      AddedPacks.push_back(
          {alias, dynamic_cast<TFileSystemComponentUnion *>(files->FindComponent(alias)), opened});
    }
  }
}

void TClusterLoadDataPack::RemovePacks() {
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  for (const TAddedPack &added : AddedPacks) {
    // A pack whose union is no longer mounted (or whose file system is gone) went with it.
    if (files == nullptr || added.Union == nullptr ||
        files->FindComponent(added.Alias) != added.Union) {
      continue;
    }
    bool removed;
    {
      TWriterLockGuard lock(files->GetLock());
      removed = added.Union->Remove(added.Pack);
    }
    if (removed) {
      delete added.Pack;
    }
  }
  AddedPacks.Clear();
  for (const TMountAliasToken alias : MountedAliases) {
    if (files != nullptr) {
      files->Unmount(alias);
    }
  }
  MountedAliases.Clear();
}

void TClusterLoadDataPack::AfterSubClustersRun() {
  TClusterInitialisationWithSubClusters::AfterSubClustersRun();
  RemovePacks();
}

} // namespace Qelvane
