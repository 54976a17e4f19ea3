#include "core/files/FileSystemComponentUnion.h"

#include <algorithm>

namespace Qelvane {

TFileSystemComponentUnion::~TFileSystemComponentUnion() = default;

void TFileSystemComponentUnion::Add(TAbstractFileSystemComponent *component) {
  Members.emplace_back(component);
}

void TFileSystemComponentUnion::AddFirst(TAbstractFileSystemComponent *component) {
  Members.emplace(Members.begin(), component);
}

bool TFileSystemComponentUnion::Remove(TAbstractFileSystemComponent *component) {
  auto found = std::find_if(Members.begin(), Members.end(),
                            [component](const auto &member) { return member.get() == component; });
  if (found == Members.end()) {
    return false;
  }
  found->release();
  Members.erase(found);
  return true;
}

bool TFileSystemComponentUnion::FileExists(const TFileName &name) {
  for (const auto &member : Members) {
    if (member->FileExists(name)) {
      return true;
    }
  }
  return false;
}

bool TFileSystemComponentUnion::GetFileInfo(const TFileName &name, std::uint32_t *size,
                                            std::uint32_t *time) {
  for (const auto &member : Members) {
    if (member->GetFileInfo(name, size, time)) {
      return true;
    }
  }
  return false;
}

std::unique_ptr<TAbstractReadHandle>
TFileSystemComponentUnion::OpenReadHandle(const TFileName &name, int &status) {
  for (const auto &member : Members) {
    int memberStatus = FileStatusPrimed;
    if (std::unique_ptr<TAbstractReadHandle> handle = member->OpenReadHandle(name, memberStatus)) {
      status = FileStatusDone;
      return handle;
    }
  }
  status = FileStatusNotFound;
  return nullptr;
}

refptr<TAbstractMemoryStream>
TFileSystemComponentUnion::OpenStream(TMountAliasToken alias, const TFileName &name, int openFlags,
                                      std::uint32_t offset, std::uint32_t length, int &status) {
  const bool writing = (openFlags & FileOpenWrite) != 0;
  const int nothing = writing ? FileStatusNotAvailable : FileStatusNotFound;
  for (const auto &member : Members) {
    if (writing && !member->IsWritable()) {
      continue;
    }
    status = FileStatusPrimed;
    if (refptr<TAbstractMemoryStream> stream =
            member->OpenStream(alias, name, openFlags, offset, length, status)) {
      status = FileStatusDone;
      return stream;
    }
    if (IsCriticalFileStatus(status) && (openFlags & FileOpenTolerant) == 0) {
      return nullptr;
    }
  }
  status = nothing;
  return nullptr;
}

refptr<TNativeFileStream>
TFileSystemComponentUnion::OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                            int openFlags, std::uint32_t &offset,
                                            std::uint32_t &size, int &status) {
  for (const auto &member : Members) {
    status = FileStatusPrimed;
    if (refptr<TNativeFileStream> stream =
            member->OpenNativeStream(alias, name, openFlags, offset, size, status)) {
      return stream;
    }
    if (IsCriticalFileStatus(status) && (openFlags & FileOpenTolerant) == 0) {
      return nullptr;
    }
  }
  status = FileStatusNotFound;
  return nullptr;
}

bool TFileSystemComponentUnion::DeleteFile(const TFileName &name) {
  for (const auto &member : Members) {
    if (member->FileExists(name)) {
      return member->DeleteFile(name);
    }
  }
  return false;
}

void TFileSystemComponentUnion::ListDirectory(TFileListCollector &list, const TFileName &directory,
                                              TFileExtension extension, bool recursive) {
  for (const auto &member : Members) {
    member->ListDirectory(list, directory, extension, recursive);
  }
}

bool TFileSystemComponentUnion::IsWritable() {
  return std::any_of(Members.begin(), Members.end(),
                     [](const auto &member) { return member->IsWritable(); });
}

TFileName TFileSystemComponentUnion::GetRootName() {
  return Members.empty() ? TFileName() : Members.front()->GetRootName();
}

bool TFileSystemComponentUnion::SaveFile(const TFileName &name, const void *data,
                                         std::uint32_t size, int &status) {
  for (const auto &member : Members) {
    if (!member->IsWritable()) {
      continue;
    }
    status = FileStatusPrimed;
    if (member->SaveFile(name, data, size, status)) {
      status = FileStatusDone;
      return true;
    }
    if (IsCriticalFileStatus(status)) {
      return false;
    }
  }
  status = FileStatusNotAvailable;
  return false;
}

} // namespace Qelvane
