#include "core/files/FileSystemComponentRealDisk.h"

#include "core/files/FileExceptions.h"
#include "core/files/FileListCollector.h"
#include "core/files/FileMemoryStream.h"
#include "core/files/FileSystemComponentLink.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/FileSystemReadHandle.h"
#include "core/files/NativeFileWithRetries.h"
#include "core/files/VirtualFileSystem.h"
#include "core/platform/FileIdentity.h"
#include "core/platform/Files.h"
#include "core/platform/System.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace Qelvane {

namespace {

// Streams keep 32-bit sizes: larger files are refused.
constexpr std::uint64_t kLargestFileSize = std::numeric_limits<std::uint32_t>::max();

// The folder listed as version-control bookkeeping, never part of the data.
constexpr std::string_view kVersionControlFolder = ".svn";

// Tells apart the temporary files of concurrent saves.
std::atomic<std::uint32_t> SaveCounter{0};

TQelString<char> NormalRoot(const TQelString<char> &path) {
  TQelString<char> root = path;
  root.ReplaceCharacter('/', '\\');
  if (root.empty() || root[root.length() - 1] != '\\') {
    root += '\\';
  }
  return root;
}

// A regular file's status; false when missing, not a regular file, or too large for a stream.
bool StatRegularFile(const std::string &path, Platform::FileStatus &status) {
  return Platform::Stat(path, &status) == 0 && status.isRegularFile &&
         status.size <= kLargestFileSize;
}

bool IsListedEntry(std::string_view name) {
  return name != "." && name != ".." && name != kVersionControlFolder;
}

void ReportInvalidListedName(const std::string &pattern, const EException &failure) {
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Error;
  box.Caption = "Quit game ?";
  const TQelString<char> patternText(pattern);
  const TQelString<char> failureText(failure.what());
  const TStringStreamableImpl<TQelString<char>> patternParameter(patternText);
  const TStringStreamableImpl<TQelString<char>> failureParameter(failureText);
  const TStringStreamable *parameters[] = {&patternParameter, &failureParameter};
  box.Show("Lors du listage du repertoire \"%1\",\non trouve le fichier\"%2\"\nqui n'est pas un "
           "TFileName valide!\n(Presence d'accent ou autre caractere exotique)",
           parameters, 2);
}

} // namespace

TFileSystemComponentRealDisk::TFileSystemComponentRealDisk(const TQelString<char> &rootPath,
                                                           bool writable)
    : Root(NormalRoot(rootPath)), Writable(writable) {}

std::string TFileSystemComponentRealDisk::GetNativePath(const TFileName &name) const {
  const std::string path =
      Platform::ToNativePath(Root.ToStdString() + name.GetPathString('\\').ToStdString());
  // Most names are spelled as on the disk: one stat saves the component-by-component search.
  Platform::FileStatus status;
  if (Platform::Stat(path, &status) == 0) {
    return path;
  }
  std::string resolved;
  Platform::ResolvePathCase(path, &resolved);
  return resolved;
}

bool TFileSystemComponentRealDisk::FileExists(const TFileName &name) {
  Platform::FileStatus status;
  return Platform::Stat(GetNativePath(name), &status) == 0 && status.isRegularFile;
}

bool TFileSystemComponentRealDisk::GetFileInfo(const TFileName &name, std::uint32_t *size,
                                               std::uint32_t *time) {
  Platform::FileStatus status;
  if (!StatRegularFile(GetNativePath(name), status)) {
    return false;
  }
  if (size != nullptr) {
    *size = static_cast<std::uint32_t>(status.size);
  }
  if (time != nullptr) {
    *time = static_cast<std::uint32_t>(status.modificationTime);
  }
  return true;
}

std::unique_ptr<TAbstractReadHandle>
TFileSystemComponentRealDisk::OpenReadHandle(const TFileName &name, int &status) {
  std::string path = GetNativePath(name);
  Platform::FileStatus information;
  const int error = Platform::Stat(path, &information);
  if (error != 0 || !information.isRegularFile) {
    status = FileStatusNotFound;
    return nullptr;
  }
  if (information.size > kLargestFileSize) {
    status = FileStatusReadError;
    return nullptr;
  }
  status = FileStatusDone;
  return std::make_unique<TFileSystemReadHandle>(
      std::move(path), static_cast<std::uint32_t>(information.size), name);
}

refptr<TAbstractMemoryStream>
TFileSystemComponentRealDisk::OpenStream(TMountAliasToken alias, const TFileName &name,
                                         int openFlags, std::uint32_t offset, std::uint32_t length,
                                         int &status) {
  if ((openFlags & FileOpenRefusedMode) != 0) {
    status = FileStatusModeRefused;
    return nullptr;
  }
  std::uint32_t where = 0;
  std::uint32_t size = 0;
  refptr<TNativeFileStream> native = OpenNativeStream(alias, name, openFlags, where, size, status);
  if (!native) {
    return nullptr;
  }
  refptr<TFileMemoryStream> stream(
      new TFileMemoryStream(name.WithAlias(alias), openFlags, offset, length));
  if (!stream->AttachSource(native, status)) {
    return nullptr;
  }
  status = FileStatusDone;
  return refptr<TAbstractMemoryStream>(stream.Get());
}

refptr<TNativeFileStream>
TFileSystemComponentRealDisk::OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                               int openFlags, std::uint32_t &offset,
                                               std::uint32_t &size, int &status) {
  if ((openFlags & FileOpenRefusedMode) != 0) {
    status = FileStatusModeRefused;
    return nullptr;
  }
  if ((openFlags & FileOpenWrite) != 0 && !Writable) {
    status = FileStatusWriteRefused;
    return nullptr;
  }
  std::string path = GetNativePath(name);
  Platform::File file = OpenNativeFileWithRetries(path, openFlags);
  if (!file.IsOpen()) {
    status = FileStatusNotFound;
    return nullptr;
  }
  std::uint64_t length = 0;
  if (file.Size(&length) != 0 || length > kLargestFileSize) {
    status = FileStatusReadError;
    return nullptr;
  }
  offset = 0;
  size = static_cast<std::uint32_t>(length);
  status = FileStatusDone;
  return refptr<TNativeFileStream>(
      new TNativeFileStream(std::move(file), name.WithAlias(alias), openFlags, std::move(path)));
}

bool TFileSystemComponentRealDisk::DeleteFile(const TFileName &name) {
  return Writable && Platform::DeleteFile(GetNativePath(name)) == 0;
}

void TFileSystemComponentRealDisk::ListDirectory(TFileListCollector &list,
                                                 const TFileName &directory,
                                                 TFileExtension extension, bool recursive) {
  std::vector<Platform::FileIdentity> ancestors;
  ListFolder(list, directory, extension, recursive, ancestors);
}

void TFileSystemComponentRealDisk::ListFolder(TFileListCollector &list, const TFileName &directory,
                                              TFileExtension extension, bool recursive,
                                              std::vector<Platform::FileIdentity> &ancestors) {
  std::string folder = GetNativePath(directory);
  if (folder.empty()) {
    folder = "/";
  }
  Platform::FileIdentity identity;
  if (Platform::GetFileIdentity(folder, &identity) != 0) {
    return;
  }
  if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end()) {
    return; // a symbolic link back to a folder being listed
  }
  ancestors.push_back(identity);
  const TFileName relative = directory.WithAlias(TMountAliasToken());
  std::string prefix = relative.GetPathString('\\').ToStdString();
  if (!prefix.empty()) {
    prefix += '\\';
  }
  std::vector<Platform::FolderEntry> entries;
  if (recursive && Platform::ListFolder(folder, "*", &entries) == 0) {
    for (const Platform::FolderEntry &entry : entries) {
      if (!entry.isFolder || !IsListedEntry(entry.name)) {
        continue;
      }
      try {
        ListFolder(list, TFileName::FromPath((prefix + entry.name).c_str()), extension, true,
                   ancestors);
      } catch (const EInvalidFileName &failure) {
        ReportInvalidListedName(folder + "/*", failure);
      }
    }
  }
  const std::string pattern =
      extension.IsNone() ? std::string("*") : "*." + extension.GetText().ToStdString();
  if (Platform::ListFolder(folder, pattern, &entries) == 0) {
    for (const Platform::FolderEntry &entry : entries) {
      if (!IsListedEntry(entry.name)) {
        continue;
      }
      try {
        list.Add(TFileName::FromPath((prefix + entry.name).c_str()));
      } catch (const EInvalidFileName &failure) {
        ReportInvalidListedName(folder + "/" + pattern, failure);
      }
    }
  }
  ancestors.pop_back();
}

TFileName TFileSystemComponentRealDisk::GetRootName() {
  try {
    return TFileName::FromPath(Root);
  } catch (const EInvalidFileName &) {
    return TFileName();
  }
}

bool TFileSystemComponentRealDisk::SaveFile(const TFileName &name, const void *data,
                                            std::uint32_t size, int &status) {
  if (!Writable) {
    status = FileStatusWriteRefused;
    return false;
  }
  const std::string path = GetNativePath(name);
  const std::string temporary = GetTemporarySavePath(path, SaveCounter.fetch_add(1));
  Platform::File file = OpenNativeFileWithRetries(temporary, FileOpenWrite);
  bool saved = file.IsOpen() && file.Write(data, size) == 0 && file.Flush() == 0;
  saved = file.Close() == 0 && saved;
  if (saved && Platform::RenameEntry(temporary, path) == 0) {
    status = FileStatusDone;
    return true;
  }
  Platform::DeleteFile(temporary);
  status = FileStatusReadError;
  return false;
}

std::string TFileSystemComponentRealDisk::GetTemporarySavePath(const std::string &target,
                                                               std::uint32_t serial) {
  return target + "." + std::to_string(Platform::CurrentProcessId()) + "." +
         std::to_string(serial) + ".tmp";
}

std::uint32_t TFileSystemComponentRealDisk::PeekNextSaveSerial() {
  return SaveCounter.load();
}

bool GetRealDiskRoot(TMountAliasToken alias, TQelString<char> &root) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return false;
  }
  TReaderLockGuard guard(fileSystem->GetLock());
  TAbstractFileSystemComponent *component = fileSystem->FindComponent(alias);
  if (auto *link = dynamic_cast<TFileSystemComponentLink *>(component)) {
    component = fileSystem->FindComponent(link->GetTargetAlias());
  }
  if (auto *disk = dynamic_cast<TFileSystemComponentRealDisk *>(component)) {
    root = disk->GetRoot();
    return true;
  }
  if (auto *members = dynamic_cast<TFileSystemComponentUnion *>(component)) {
    for (std::uint32_t i = 0; i < members->GetCount(); ++i) {
      if (auto *disk = dynamic_cast<TFileSystemComponentRealDisk *>(members->Get(i))) {
        root = disk->GetRoot();
        return true;
      }
    }
  }
  return false;
}

std::string GetRealPath(const TFileName &name) {
  const TMountAliasToken alias =
      name.GetAlias().GetIndex() != 0 ? name.GetAlias() : TVirtualFileSystem::GetDataDirAlias();
  TQelString<char> root;
  if (!GetRealDiskRoot(alias, root)) {
    throw EFileNotFound(name);
  }
  return TFileSystemComponentRealDisk(root, false).GetNativePath(name);
}

} // namespace Qelvane
