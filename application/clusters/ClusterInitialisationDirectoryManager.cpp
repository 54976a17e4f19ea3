#include "application/clusters/ClusterInitialisationDirectoryManager.h"

#include "core/files/DataPackComponent.h"
#include "core/files/DataPackMounting.h"
#include "core/files/FileSystemComponentLink.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/FileSystemConstants.h"
#include "reflection/rtti/ClassImplementation.h"

#include <string>

namespace Qelvane {

namespace {

// "dat" among the common data extensions.
constexpr std::size_t kDirectoryManagerPackExtensionIndex = 10;

bool DirectoryManagerMounted = false;

TFileExtension DirectoryManagerPackExtension() {
  return GetFileSystemConstants().DataExtensions[kDirectoryManagerPackExtensionIndex];
}

bool DirectoryManagerIsAbsolute(const TQelString<char> &path) {
  const char *text = path.c_str();
  return text[0] == '/' || text[0] == '\\' || (text[0] != '\0' && text[1] == ':');
}

// The union of the revision's packs of these names under "ProgDir:Data/PC", or null.
TAbstractFileSystemComponent *DirectoryManagerPackSet(const TQelString<char> &revision,
                                                      std::initializer_list<const char *> names) {
  TDataPackMountDescription description;
  description.Directory = TFileName("ProgDir:Data/PC");
  description.Extension = DirectoryManagerPackExtension();
  for (const char *name : names) {
    description.PackNames.push_back(TQelString<char>(name));
  }
  description.Revision = revision;
  return MountDataPacks(description, nullptr);
}

} // namespace

QEL_IMPLEMENT_CLASS(TClusterInitialisationDirectoryManager, 0, nullptr)

TClusterInitialisationDirectoryManager::TClusterInitialisationDirectoryManager(
    std::int32_t mode, const TQelString<char> &programDirectory)
    : Mode(mode), ProgramDirectory(programDirectory) {}

TQelString<char> TClusterInitialisationDirectoryManager::GetProgramDirectory() const {
  if (ProgramDirectory.empty()) {
    return TVirtualFileSystem::GetProgramDirectory();
  }
  if (DirectoryManagerIsAbsolute(ProgramDirectory)) {
    return ProgramDirectory;
  }
  TQelString<char> joined = TVirtualFileSystem::GetProgramDirectory();
  joined += ProgramDirectory;
  return joined;
}

void TClusterInitialisationDirectoryManager::DoRun() {
  TClusterInitialisation::DoRun();
  TVirtualFileSystem *files = new TVirtualFileSystem();
  const TMountAliasToken progDir = TVirtualFileSystem::GetProgDirAlias();
  files->Mount(progDir, new TFileSystemComponentRealDisk(GetProgramDirectory(), false));

  const TQelString<char> revision(std::to_string(GetBuildRevision()).c_str());
  const TFileSystemConstants &constants = GetFileSystemConstants();

  // The pack that no patch replaces, with links to its folder for the packs shipped beside it.
  TAbstractFileSystemComponent *plovar = nullptr;
  TQelString<char> packFolderText("Data/PC/");
  packFolderText += revision;
  const TFileName packFolder = TFileName::FromPath(packFolderText);
  const TFileName notPatchable =
      TFileName(progDir, TFileName::FromPath(packFolderText + "/ZZ_PlovarNotPatchableWin")) +
      DirectoryManagerPackExtension();
  if (files->FileExists(notPatchable)) {
    if (std::unique_ptr<TDataPackComponent> pack = OpenDataPackComponent(notPatchable)) {
      auto *packs = new TFileSystemComponentUnion();
      packs->Add(pack.release());
      plovar = packs;
      files->Mount(constants.PlovarPackNotPatchable,
                   new TFileSystemComponentLink(progDir, packFolder));
      auto *patchable = new TFileSystemComponentUnion();
      patchable->Add(new TFileSystemComponentLink(progDir, packFolder));
      files->Mount(constants.PlovarPackPatchable, patchable);
    }
  }

  TAbstractFileSystemComponent *zz = DirectoryManagerPackSet(revision, {"ZZ_Win", "IA_Common"});
  TAbstractFileSystemComponent *gameData =
      DirectoryManagerPackSet(revision, {"Data_Common", "DataMap_Win"});
  if (plovar == nullptr) {
    plovar = new TFileSystemComponentUnion();
  }
  if (zz == nullptr) {
    zz = new TFileSystemComponentUnion();
  }
  if (gameData == nullptr) {
    gameData = new TFileSystemComponentUnion();
  }
  DirectoryManagerMounted = true;
  files->Mount(TVirtualFileSystem::GetPlovarAlias(), plovar);
  files->Mount(TVirtualFileSystem::GetDataDirAlias(), new TFileSystemComponentUnion());
  files->Mount(TVirtualFileSystem::GetZZAlias(), zz);
  files->Mount(TVirtualFileSystem::GetGameDataAlias(), gameData);

  auto *maps = new TFileSystemComponentUnion();
  maps->Add(new TFileSystemComponentLink(progDir, TFileName::FromPath("Maps/PC")));
  files->Mount(constants.MapDat, maps);
}

void TClusterInitialisationDirectoryManager::DoCleanUp() {
  if (TVirtualFileSystem *files = TVirtualFileSystem::GetInstance()) {
    files->Unmount(TVirtualFileSystem::GetZZAlias());
    files->Unmount(TVirtualFileSystem::GetDataDirAlias());
    files->Unmount(TVirtualFileSystem::GetPlovarAlias());
    files->Unmount(TVirtualFileSystem::GetProgDirAlias());
    delete files;
  }
  DirectoryManagerMounted = false;
  TClusterInitialisation::DoCleanUp();
}

bool AreDataDirectoriesMounted() {
  return DirectoryManagerMounted;
}

} // namespace Qelvane
