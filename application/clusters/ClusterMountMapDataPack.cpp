#include "application/clusters/ClusterMountMapDataPack.h"

#include "application/jobs/StreamLoadersWithLoadingTick.h"
#include "core/files/DataPackComponent.h"
#include "core/files/DataPackMounting.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/Property.h"

#include <string>

namespace Qelvane {

namespace {

// Position of the missing map pack report in the ignore-always memory.
constexpr std::int32_t kMountMapMissingPackLine = 23;
// Map packs are read tolerantly: a damaged read is not a critical error of the file system.
constexpr int kMountMapPackMode = FileOpenRead | FileOpenTolerant;

void MountMapReportMissing(const TFileName &pack) {
  const TQelString<char> name = pack.ToString();
  const TStringStreamableImpl<TQelString<char>> parameter(name);
  const TStringStreamable *parameters[] = {&parameter};
  ClusterDetail::ClusterErrorBox(kMountMapMissingPackLine)
      .Show("Unable to load map datapack %1!", parameters, 1);
}

} // namespace

QEL_IMPLEMENT_CLASS(TClusterMountMapDataPack, 0, &TClusterMountMapDataPack::RegisterProperties)

void TClusterMountMapDataPack::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterMountMapDataPack;
  ClusterDetail::RegisterField(metaClass, "DataPack", &Self::DataPack);
  ClusterDetail::RegisterField(metaClass, "MapDirectory", &Self::MapDirectory);
  ClusterDetail::RegisterField(metaClass, "LevelBuildDirectory", &Self::LevelBuildDirectory);
  ClusterDetail::RegisterField(metaClass, "PatchDirectory", &Self::PatchDirectory);
  ClusterDetail::RegisterDroppedProperty<TFileName>(metaClass, "AdditionalPackDescriptorFileName");
  ClusterDetail::RegisterDroppedProperty<TQelString<char>>(metaClass,
                                                           "AdditionalPackDescriptorSection");
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TProperty<TQelString<char>, Self>::Create("MountingPoint")
          ->SetGetterMethod(&Self::GetMountingPointName)
          ->SetSetterMethodByReference(&Self::SetMountingPointName)
          .Get()));
}

TQelString<char> TClusterMountMapDataPack::GetMountingPointName() const {
  return MountingPoint.GetIndex() != 0 ? TQelString<char>(MountingPoint.c_str())
                                       : TQelString<char>();
}

void TClusterMountMapDataPack::SetMountingPointName(const TQelString<char> &name) {
  MountingPoint = name.empty() ? TMountAliasToken() : TMountAliasToken(name.c_str());
}

void TClusterMountMapDataPack::DoRun() {
  TClusterInitialisation::DoRun();
  TFileSystemComponentUnion *packs = nullptr;
  if (!PatchDirectory.IsEmpty()) {
    // The patches of this pack's name for the build's revision; most maps have none.
    evector<TQelString<char>> names;
    names.push_back(DataPack.GetNameWithoutExtension());
    packs = FindDataPackPatches(PatchDirectory, names,
                                TQelString<char>(std::to_string(GetBuildRevision()).c_str()));
  }
  if (packs == nullptr) {
    packs = new TFileSystemComponentUnion();
  }
  std::unique_ptr<TDataPackComponent> pack;
  if (VFS::FileExists(DataPack)) {
    pack = CreateDataPackFromFileWithLoadingTick(DataPack, kMountMapPackMode);
  }
  if (pack) {
    packs->Add(pack.release());
  } else {
    MountMapReportMissing(DataPack);
  }
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  if (files == nullptr) {
    delete packs;
    return;
  }
  files->Mount(MountingPoint, packs);
}

void TClusterMountMapDataPack::DoCleanUp() {
  if (TVirtualFileSystem *files = TVirtualFileSystem::GetInstance()) {
    files->Unmount(MountingPoint);
  }
  TClusterInitialisation::DoCleanUp();
}

} // namespace Qelvane
