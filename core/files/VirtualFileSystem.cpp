#include "core/files/VirtualFileSystem.h"

#include "core/files/FileExceptions.h"
#include "core/files/FileListCollector.h"
#include "core/files/FileSystemComponent.h"
#include "core/platform/SystemErrorText.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

#include <algorithm>

namespace Qelvane {

namespace {

constexpr const char16_t *kNoFileSystemMounted = u"No filesystem mounted";
constexpr const char16_t *kNoWritableFileSystemMounted = u"No writable filesystem mounted";
constexpr const char16_t *kUnableToSave = u"Unable to save file : ";

[[noreturn]] void ThrowMountingPointNotFound(TMountAliasToken alias) {
  throw EMountingPointNotFound(alias);
}

// The warning that an unaliased name is written or deleted wherever the first writable
// component is.
void WarnUnaliasedWrite(const TFileName &name, const char16_t *format, int line) {
  TMessageBoxDescription box;
  box.SourceLine = line;
  box.Icon = MBI_Warning;
  box.Buttons = MBB_Ok;
  box.Caption = "Erreur";
  const TStringStreamableImpl<TFileName> parameter(name);
  const TStringStreamable *parameters[] = {&parameter};
  ShowMessageBox(box, format, parameters, 1);
}

void WarnUnaliasedOpenForWriting(const TFileName &name) {
  WarnUnaliasedWrite(name,
                     u"L'ouverture du fichier %1 en écriture va se faire dans le 1er dossier monté "
                     u"en écriture trouvé ce qui est très mal. Il est indispensable de lui "
                     u"spécifier un point de montage",
                     __LINE__);
}

void WarnUnaliasedDelete(const TFileName &name) {
  WarnUnaliasedWrite(name,
                     u"La suppression du fichier %1 va se faire dans le 1er dossier monté en "
                     u"écriture trouvé ce qui est très mal. Il est indispensable de lui spécifier "
                     u"un point de montage",
                     __LINE__);
}

bool HasAlias(const TFileName &name) {
  return name.GetAlias().GetIndex() != 0;
}

} // namespace

TVirtualFileSystem::TVirtualFileSystem() : Meta::TSingleton<TVirtualFileSystem, 0>(this) {}

TVirtualFileSystem::~TVirtualFileSystem() {
  for (TMountPoint &point : MountTable) {
    delete point.Component;
  }
}

// Mount table ------------------------------------------------------------------------------------

void TVirtualFileSystem::Mount(TMountAliasToken alias, TAbstractFileSystemComponent *component) {
  TWriterLockGuard guard(Lock);
  MountTable.push_back(TMountPoint{alias, component});
}

TAbstractFileSystemComponent *
TVirtualFileSystem::ReplaceMount(TMountAliasToken alias, TAbstractFileSystemComponent *component) {
  TWriterLockGuard guard(Lock);
  for (TMountPoint &point : MountTable) {
    if (point.Alias == alias) {
      return std::exchange(point.Component, component);
    }
  }
  return nullptr;
}

void TVirtualFileSystem::Unmount(TMountAliasToken alias) {
  TAbstractFileSystemComponent *removed = nullptr;
  {
    TWriterLockGuard guard(Lock);
    auto found = std::find_if(MountTable.begin(), MountTable.end(),
                              [alias](const TMountPoint &point) { return point.Alias == alias; });
    if (found == MountTable.end()) {
      return;
    }
    removed = found->Component;
    MountTable.erase(found);
  }
  delete removed;
}

TAbstractFileSystemComponent *TVirtualFileSystem::FindLocked(TMountAliasToken alias) const {
  for (const TMountPoint &point : MountTable) {
    if (point.Alias == alias) {
      return point.Component;
    }
  }
  return nullptr;
}

void TVirtualFileSystem::RequireMounted() const {
  if (MountTable.empty()) {
    throw EException(kNoFileSystemMounted);
  }
}

// Queries ----------------------------------------------------------------------------------------

TAbstractFileSystemComponent *TVirtualFileSystem::FindComponent(TMountAliasToken alias) {
  TReaderLockGuard guard(Lock);
  return FindLocked(alias);
}

TAbstractFileSystemComponent *TVirtualFileSystem::GetComponent(TMountAliasToken alias) {
  TReaderLockGuard guard(Lock);
  TAbstractFileSystemComponent *component = FindLocked(alias);
  if (component == nullptr) {
    ThrowMountingPointNotFound(alias);
  }
  return component;
}

TAbstractFileSystemComponent *TVirtualFileSystem::FindComponentForFile(const TFileName &name) {
  TReaderLockGuard guard(Lock);
  if (HasAlias(name)) {
    return FindLocked(name.GetAlias());
  }
  RequireMounted();
  for (const TMountPoint &point : MountTable) {
    if (point.Component->FileExists(name)) {
      return point.Component;
    }
  }
  return nullptr;
}

bool TVirtualFileSystem::FileExists(const TFileName &name) {
  TReaderLockGuard guard(Lock);
  if (HasAlias(name)) {
    TAbstractFileSystemComponent *component = FindLocked(name.GetAlias());
    return component != nullptr && component->FileExists(name);
  }
  RequireMounted();
  return std::any_of(MountTable.begin(), MountTable.end(), [&name](const TMountPoint &point) {
    return point.Component->FileExists(name);
  });
}

bool TVirtualFileSystem::GetFileInfo(const TFileName &name, std::uint32_t *size,
                                     std::uint32_t *time) {
  TReaderLockGuard guard(Lock);
  if (HasAlias(name)) {
    TAbstractFileSystemComponent *component = FindLocked(name.GetAlias());
    if (component == nullptr) {
      ThrowMountingPointNotFound(name.GetAlias());
    }
    return component->GetFileInfo(name, size, time);
  }
  RequireMounted();
  for (const TMountPoint &point : MountTable) {
    if (point.Component->GetFileInfo(name, size, time)) {
      return true;
    }
  }
  return false;
}

bool TVirtualFileSystem::GetFileSize(const TFileName &name, std::uint32_t &size) {
  return GetFileInfo(name, &size, nullptr);
}

bool TVirtualFileSystem::GetFileTime(const TFileName &name, std::uint32_t &time) {
  return GetFileInfo(name, nullptr, &time);
}

void TVirtualFileSystem::ReportNotFoundInNonTolerantCode(const TFileName &name) {
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Error;
  box.Caption = "Quit game ?";
  const TStringStreamableImpl<TFileName> parameter(name);
  const TStringStreamable *parameters[] = {&parameter};
  box.Show("\"%1\" not found in non-tolerant code!", parameters, 1);
  throw EFileNotFound(name);
}

std::uint32_t TVirtualFileSystem::GetFileSizeOrThrow(const TFileName &name) {
  std::uint32_t size = 0;
  if (!GetFileInfo(name, &size, nullptr)) {
    ReportNotFoundInNonTolerantCode(name);
  }
  return size;
}

std::uint32_t TVirtualFileSystem::GetFileTimeOrThrow(const TFileName &name) {
  std::uint32_t time = 0;
  if (!GetFileInfo(name, nullptr, &time)) {
    ReportNotFoundInNonTolerantCode(name);
  }
  return time;
}

// Opening ----------------------------------------------------------------------------------------

void TVirtualFileSystem::ReportIfCritical(const TFileName &name, int openFlags, int status) {
  if (IsCriticalFileStatus(status) && (openFlags & FileOpenTolerant) == 0) {
    ReportCriticalError(name, TQelString<char16_t>());
  }
}

std::unique_ptr<TAbstractReadHandle> TVirtualFileSystem::OpenReadHandle(const TFileName &name) {
  TReaderLockGuard guard(Lock);
  auto ask = [this, &name](TAbstractFileSystemComponent &component) {
    int status = FileStatusPrimed;
    std::unique_ptr<TAbstractReadHandle> handle = component.OpenReadHandle(name, status);
    ReportIfCritical(name, 0, status);
    return handle;
  };
  if (HasAlias(name)) {
    TAbstractFileSystemComponent *component = FindLocked(name.GetAlias());
    return component != nullptr ? ask(*component) : nullptr;
  }
  for (const TMountPoint &point : MountTable) {
    if (std::unique_ptr<TAbstractReadHandle> handle = ask(*point.Component)) {
      return handle;
    }
  }
  return nullptr;
}

refptr<TAbstractMemoryStream>
TVirtualFileSystem::OpenStreamIn(TAbstractFileSystemComponent &component, const TFileName &name,
                                 int openFlags, std::uint32_t offset, std::uint32_t length) {
  int status = FileStatusPrimed;
  refptr<TAbstractMemoryStream> stream =
      component.OpenStream(name.GetAlias(), name, openFlags, offset, length, status);
  ReportIfCritical(name, openFlags, status);
  return stream;
}

refptr<TAbstractMemoryStream> TVirtualFileSystem::OpenStream(const TFileName &name, int openFlags,
                                                             std::uint32_t offset,
                                                             std::uint32_t length) {
  TReaderLockGuard guard(Lock);
  if (HasAlias(name)) {
    TAbstractFileSystemComponent *component = FindLocked(name.GetAlias());
    return component != nullptr ? OpenStreamIn(*component, name, openFlags, offset, length)
                                : nullptr;
  }
  RequireMounted();
  if ((openFlags & FileOpenWrite) != 0) {
    WarnUnaliasedOpenForWriting(name);
  }
  for (const TMountPoint &point : MountTable) {
    if (refptr<TAbstractMemoryStream> stream =
            OpenStreamIn(*point.Component, name, openFlags, offset, length)) {
      return stream;
    }
  }
  return nullptr;
}

refptr<TAbstractMemoryStream> TVirtualFileSystem::OpenStreamOrThrow(const TFileName &name,
                                                                    int openFlags,
                                                                    std::uint32_t offset,
                                                                    std::uint32_t length) {
  refptr<TAbstractMemoryStream> stream = OpenStream(name, openFlags, offset, length);
  if (!stream) {
    ReportNotFoundInNonTolerantCode(name);
  }
  return stream;
}

refptr<TNativeFileStream>
TVirtualFileSystem::OpenNativeStreamIn(TAbstractFileSystemComponent &component,
                                       TMountAliasToken alias, const TFileName &name, int openFlags,
                                       std::uint32_t *offset, std::uint32_t *size, int &status) {
  std::uint32_t where = 0;
  std::uint32_t length = 0;
  status = FileStatusPrimed;
  refptr<TNativeFileStream> stream =
      component.OpenNativeStream(alias, name, openFlags, where, length, status);
  ReportIfCritical(name, openFlags, status);
  if (stream) {
    if (offset != nullptr) {
      *offset = where;
    }
    if (size != nullptr) {
      *size = length;
    }
  }
  return stream;
}

refptr<TNativeFileStream> TVirtualFileSystem::OpenNativeStream(const TFileName &name, int openFlags,
                                                               std::uint32_t *offset,
                                                               std::uint32_t *size) {
  int status = FileStatusPrimed;
  return OpenNativeStream(name.GetAlias(), name, openFlags, offset, size, status);
}

refptr<TNativeFileStream> TVirtualFileSystem::OpenNativeStream(TMountAliasToken alias,
                                                               const TFileName &path, int openFlags,
                                                               std::uint32_t *offset,
                                                               std::uint32_t *size, int &status) {
  TReaderLockGuard guard(Lock);
  const TFileName name = path.WithAlias(alias);
  if (alias.GetIndex() != 0) {
    TAbstractFileSystemComponent *component = FindLocked(alias);
    if (component == nullptr) {
      status = FileStatusNotFound;
      return nullptr;
    }
    return OpenNativeStreamIn(*component, alias, name, openFlags, offset, size, status);
  }
  RequireMounted();
  const bool writing = (openFlags & FileOpenWrite) != 0;
  if (writing) {
    WarnUnaliasedOpenForWriting(name);
  }
  status = FileStatusNotFound;
  for (const TMountPoint &point : MountTable) {
    if (writing && !point.Component->IsWritable()) {
      continue;
    }
    if (refptr<TNativeFileStream> stream =
            OpenNativeStreamIn(*point.Component, alias, name, openFlags, offset, size, status)) {
      return stream;
    }
  }
  return nullptr;
}

refptr<TNativeFileStream> TVirtualFileSystem::OpenNativeStreamOrThrow(const TFileName &name,
                                                                      int openFlags,
                                                                      std::uint32_t *offset,
                                                                      std::uint32_t *size) {
  refptr<TNativeFileStream> stream = OpenNativeStream(name, openFlags, offset, size);
  if (!stream) {
    ReportNotFoundInNonTolerantCode(name);
  }
  return stream;
}

// Deleting, listing, saving ----------------------------------------------------------------------

bool TVirtualFileSystem::DeleteFile(const TFileName &name) {
  TReaderLockGuard guard(Lock);
  if (HasAlias(name)) {
    TAbstractFileSystemComponent *component = FindLocked(name.GetAlias());
    if (component == nullptr) {
      ThrowMountingPointNotFound(name.GetAlias());
    }
    return component->DeleteFile(name);
  }
  RequireMounted();
  WarnUnaliasedDelete(name);
  TAbstractFileSystemComponent *writable = GetFirstWritableComponent();
  if (writable == nullptr) {
    throw EException(kNoWritableFileSystemMounted);
  }
  return writable->DeleteFile(name);
}

evector<TFileName> TVirtualFileSystem::ListDirectory(const TFileName &directory,
                                                     TFileExtension extension, bool recursive) {
  TReaderLockGuard guard(Lock);
  TFileListCollector list(directory.GetAlias());
  if (HasAlias(directory)) {
    TAbstractFileSystemComponent *component = FindLocked(directory.GetAlias());
    if (component == nullptr) {
      ThrowMountingPointNotFound(directory.GetAlias());
    }
    component->ListDirectory(list, directory, extension, recursive);
    return list.GetNames();
  }
  RequireMounted();
  for (const TMountPoint &point : MountTable) {
    point.Component->ListDirectory(list, directory, extension, recursive);
  }
  return list.GetNames();
}

TAbstractFileSystemComponent *TVirtualFileSystem::GetFirstWritableComponent() {
  TReaderLockGuard guard(Lock);
  for (const TMountPoint &point : MountTable) {
    if (point.Component->IsWritable()) {
      return point.Component;
    }
  }
  return nullptr;
}

bool TVirtualFileSystem::SaveStreamToFile(TAbstractMemoryStream &stream, const TFileName &name) {
  TReaderLockGuard guard(Lock);
  const void *data = stream.GetData();
  const std::uint32_t size = stream.GetSize();
  auto save = [&](TAbstractFileSystemComponent &component) {
    int status = FileStatusPrimed;
    const bool saved = component.SaveFile(name, data, size, status);
    ReportIfCritical(name, FileOpenWrite, status);
    return saved;
  };
  if (HasAlias(name)) {
    TAbstractFileSystemComponent *component = FindLocked(name.GetAlias());
    return component != nullptr && save(*component);
  }
  RequireMounted();
  WarnUnaliasedOpenForWriting(name);
  for (const TMountPoint &point : MountTable) {
    if (save(*point.Component)) {
      return true;
    }
  }
  return false;
}

void TVirtualFileSystem::SaveStreamToFileOrThrow(TAbstractMemoryStream &stream,
                                                 const TFileName &name) {
  if (!SaveStreamToFile(stream, name)) {
    throw MakeFileException(Platform::LastSystemErrorCode(), kUnableToSave, name);
  }
}

// Critical errors --------------------------------------------------------------------------------

void TVirtualFileSystem::ReportCriticalError(const TFileName &name,
                                             const TQelString<char16_t> &message) {
  if (!Handlers.empty()) {
    Handlers.back()->HandleCriticalError(name, message);
    return;
  }
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Error;
  box.Caption = "Quit game ?";
  const TStringStreamableImpl<TFileName> fileParameter(name);
  const TStringStreamableImpl<TQelString<char16_t>> messageParameter(message);
  const TStringStreamable *parameters[] = {&fileParameter, &messageParameter};
  ShowMessageBox(box,
                 u"*Virtual File System Critical Error*\n @ %1 :\n     %2\n\nAucun gestionnaire "
                 u"de gestion d'erreur critique branché.",
                 parameters, 2);
}

void TVirtualFileSystem::PushCriticalErrorHandler(TFileSystemCriticalErrorHandler *handler) {
  Handlers.push_back(handler);
  handler->Registered = true;
}

void TVirtualFileSystem::PopCriticalErrorHandler(TFileSystemCriticalErrorHandler *handler) {
  if (!Handlers.empty()) {
    Handlers.pop_back();
  }
  if (handler != nullptr) {
    handler->Registered = false;
  }
}

// Conveniences -----------------------------------------------------------------------------------

namespace VFS {

bool FileExists(const TFileName &name) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  return fileSystem != nullptr && fileSystem->FileExists(name);
}

void SaveStreamToFileOrThrow(TAbstractMemoryStream &stream, const TFileName &name) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    throw EException(kNoFileSystemMounted);
  }
  fileSystem->SaveStreamToFileOrThrow(stream, name);
}

TQelString<char> GetMountRootName(TMountAliasToken alias) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return TQelString<char>();
  }
  TAbstractFileSystemComponent *component = fileSystem->FindComponent(alias);
  return component != nullptr ? component->GetRootName().ToString() : TQelString<char>();
}

} // namespace VFS

} // namespace Qelvane
