#include "core/files/FileSystemComponentLink.h"

#include "core/files/FileListCollector.h"
#include "core/files/VirtualFileSystem.h"

#include <vector>

namespace Qelvane {

TFileSystemComponentLink::TFileSystemComponentLink(TMountAliasToken targetAlias,
                                                   const TFileName &targetName)
    : TargetAlias(targetAlias), PathPrefix(targetName.WithAlias(TMountAliasToken())),
      TargetName(targetName), Target(nullptr) {
  if (TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance()) {
    Target = fileSystem->FindComponent(targetAlias);
  }
}

TFileName TFileSystemComponentLink::Redirect(const TFileName &name) const {
  return PathPrefix + name.WithAlias(TMountAliasToken());
}

bool TFileSystemComponentLink::FileExists(const TFileName &name) {
  return Target != nullptr && Target->FileExists(Redirect(name));
}

bool TFileSystemComponentLink::GetFileInfo(const TFileName &name, std::uint32_t *size,
                                           std::uint32_t *time) {
  return Target != nullptr && Target->GetFileInfo(Redirect(name), size, time);
}

std::unique_ptr<TAbstractReadHandle> TFileSystemComponentLink::OpenReadHandle(const TFileName &name,
                                                                              int &status) {
  if (Target == nullptr) {
    status = FileStatusNotFound;
    return nullptr;
  }
  return Target->OpenReadHandle(Redirect(name), status);
}

refptr<TAbstractMemoryStream>
TFileSystemComponentLink::OpenStream(TMountAliasToken alias, const TFileName &name, int openFlags,
                                     std::uint32_t offset, std::uint32_t length, int &status) {
  if (Target == nullptr) {
    status = FileStatusNotFound;
    return nullptr;
  }
  return Target->OpenStream(alias, Redirect(name), openFlags, offset, length, status);
}

refptr<TNativeFileStream>
TFileSystemComponentLink::OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                           int openFlags, std::uint32_t &offset,
                                           std::uint32_t &size, int &status) {
  if (Target == nullptr) {
    status = FileStatusNotFound;
    return nullptr;
  }
  return Target->OpenNativeStream(alias, Redirect(name), openFlags, offset, size, status);
}

bool TFileSystemComponentLink::DeleteFile(const TFileName &name) {
  return Target != nullptr && Target->DeleteFile(Redirect(name));
}

void TFileSystemComponentLink::ListDirectory(TFileListCollector &list, const TFileName &directory,
                                             TFileExtension extension, bool recursive) {
  if (Target == nullptr) {
    return;
  }
  TFileListCollector found{TMountAliasToken()};
  Target->ListDirectory(found, Redirect(directory), extension, recursive);
  const std::size_t prefixDepth = static_cast<std::size_t>(PathPrefix.GetDepth());
  std::vector<std::uint32_t> ids;
  for (const TFileName &name : found.GetNames()) {
    if (!name.IsStrictlyUnder(PathPrefix) && prefixDepth != 0) {
      continue;
    }
    ids.resize(static_cast<std::size_t>(name.GetDepth()));
    name.GetComponentIds(ids.data(), ids.size());
    list.Add(TFileName::FromComponentIds(ids.data() + prefixDepth, ids.size() - prefixDepth));
  }
}

bool TFileSystemComponentLink::IsWritable() {
  return Target != nullptr && Target->IsWritable();
}

bool TFileSystemComponentLink::SaveFile(const TFileName &name, const void *data, std::uint32_t size,
                                        int &status) {
  if (Target == nullptr) {
    status = FileStatusNotFound;
    return false;
  }
  return Target->SaveFile(Redirect(name), data, size, status);
}

} // namespace Qelvane
