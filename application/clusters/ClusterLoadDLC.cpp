#include "application/clusters/ClusterLoadDLC.h"

#include "core/files/DataPackComponent.h"
#include "core/files/DataPackMounting.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FileSystemConstants.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

namespace {

// "dat" among the common data extensions.
constexpr std::size_t kLoadDLCPackExtensionIndex = 10;

// A pack over the file's native stream, or null when the file is missing or not a pack.
std::unique_ptr<TDataPackComponent> LoadDLCOpenPack(const TFileName &name) {
  if (!VFS::FileExists(name)) {
    return nullptr;
  }
  return OpenDataPackComponent(name);
}

} // namespace

QEL_IMPLEMENT_CLASS(TClusterLoadDLC, 0, &TClusterLoadDLC::RegisterProperties)

void TClusterLoadDLC::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterLoadDLC;
  ClusterDetail::RegisterField(metaClass, "AdditionalPackDescriptorSection",
                               &Self::AdditionalPackDescriptorSection);
  ClusterDetail::RegisterField(metaClass, "UnmoutSpecificFilesCommand",
                               &Self::UnmoutSpecificFilesCommand);
  ClusterDetail::RegisterField(metaClass, "VersionDLCReleasedName", &Self::VersionDLCReleasedName);
}

TClusterLoadDLC::TClusterLoadDLC() = default;

TClusterLoadDLC::~TClusterLoadDLC() = default;

void TClusterLoadDLC::DoRun() {
  TClusterInitialisation::DoRun();
  if (!UnmoutSpecificFilesCommand.empty()) {
    UnmountCommand.reset();
    UnmountCommand = std::make_unique<
        TNamedCallbackItem<TClusterLoadDLC, &TClusterLoadDLC::UmountSpecificFileSystem>>(
        UnmoutSpecificFilesCommand, this);
  }
  if (!VersionDLCReleasedName.empty()) {
    refptr<TQelBInteger> version;
    TNdfDatabase::GetObjectAs(TNdfName(VersionDLCReleasedName), version);
    VersionObject = version;
  }
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  const TFileSystemConstants &constants = GetFileSystemConstants();
  if (files == nullptr || files->FindComponent(constants.PlovarPackNotPatchable) == nullptr) {
    return;
  }
  const TFileExtension extension = constants.DataExtensions[kLoadDLCPackExtensionIndex];
  const TFileName patchable =
      TFileName(constants.PlovarPackPatchable, TFileName::FromPath("ZZ_PlovarPatchableWin")) +
      extension;
  if (std::unique_ptr<TDataPackComponent> pack = LoadDLCOpenPack(patchable)) {
    TAbstractFileSystemComponent *opened = pack.get();
    if (AddComponentToAlias(TVirtualFileSystem::GetPlovarAlias(), pack.get())) {
      pack.release();
      MountedList.push_back({TVirtualFileSystem::GetPlovarAlias(), opened});
    }
  }
  const TFileName third("ProgDir:Data/PC/DLC/ZZ_Win_DLC3.dat");
  if (std::unique_ptr<TDataPackComponent> pack = LoadDLCOpenPack(third)) {
    if (AddComponentToAlias(TVirtualFileSystem::GetZZAlias(), pack.get())) {
      pack.release();
    }
  }
}

void TClusterLoadDLC::Undo(const TMounted &mounted) {
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  if (mounted.Component == nullptr) {
    if (files != nullptr) {
      files->Unmount(mounted.Alias);
    }
    return;
  }
  // A pack no longer in the alias's union went with that union.
  if (RemoveComponentFromAlias(mounted.Alias, mounted.Component)) {
    delete mounted.Component;
  }
}

void TClusterLoadDLC::DoCleanUp() {
  for (std::size_t i = MountedList.size(); i > 0; --i) {
    Undo(MountedList[i - 1]);
  }
  MountedList.Clear();
  UnmountCommand.reset();
  TClusterInitialisation::DoCleanUp();
}

void TClusterLoadDLC::UmountSpecificFileSystem() {
  for (std::size_t i = SpecificFiles.size(); i > 0; --i) {
    const std::uint32_t index = SpecificFiles[i - 1];
    if (index >= MountedList.size()) {
      continue;
    }
    Undo(MountedList[index]);
    MountedList[index] = MountedList.back();
    MountedList.pop_back();
  }
  SpecificFiles.Clear();
}

} // namespace Qelvane
