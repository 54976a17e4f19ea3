// The virtual file system: the one way the engine reaches files. It joins mount aliases ("ProgDir",
// "DataDir", the game data...) to file-system components in an ordered table; a file name with an
// alias goes to the component mounted under it (the first one when several share the alias), a
// name without alias is offered to every component in mount order. The table is read by many
// threads at once and changed rarely, under a readers-writer lock. Components that fail
// critically are reported to the top critical-error handler, unless the request is tolerant.
//
// A start-up step of the application creates the singleton and mounts the components; the file
// system owns them from then on.
#pragma once

#include "core/files/AbstractMemoryStream.h"
#include "core/files/NativeFileStream.h"
#include "core/files/ReadersWriterLock.h"
#include "core/memory/Singleton.h"
#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"

#include <memory>
#include <vector>

namespace Qelvane {

class TAbstractFileSystemComponent;
class TAbstractReadHandle;

// Receives the critical errors of the file system while it is the top of the handler stack.
class TFileSystemCriticalErrorHandler {
public:
  virtual ~TFileSystemCriticalErrorHandler() = default;
  // A component failed critically on the file; the message may be empty.
  virtual void HandleCriticalError(const TFileName &name, const TQelString<char16_t> &message) = 0;
  // True while pushed on the file system's stack.
  bool IsRegistered() const { return Registered; }

private:
  friend class TVirtualFileSystem;
  bool Registered = false;
};

class TVirtualFileSystem : public Meta::TSingleton<TVirtualFileSystem, 0> {
public:
  // An empty table; publishes the singleton.
  TVirtualFileSystem();
  // Deletes every mounted component in table order; the handlers are not deleted.
  ~TVirtualFileSystem() override;

  // Mount table (writer side). The file system owns mounted components.
  // Appends a mount point; an alias already mounted is not checked.
  void Mount(TMountAliasToken alias, TAbstractFileSystemComponent *component);
  // Gives the first mount point of the alias the new component and returns the old one (the caller
  // owns it); null and no change when the alias is not mounted.
  TAbstractFileSystemComponent *ReplaceMount(TMountAliasToken alias,
                                             TAbstractFileSystemComponent *component);
  // Deletes the component of the first mount point of the alias and removes the mount point.
  void Unmount(TMountAliasToken alias);

  // Queries and opens (reader side).
  // The first component mounted under the alias, or null.
  TAbstractFileSystemComponent *FindComponent(TMountAliasToken alias);
  // The same; raises EMountingPointNotFound when absent.
  TAbstractFileSystemComponent *GetComponent(TMountAliasToken alias);
  // The component of the name's alias (null when not mounted), or for a name without alias the
  // first component that has the file. Raises "No filesystem mounted" for a name without alias
  // when nothing is mounted (the other queries below do the same).
  TAbstractFileSystemComponent *FindComponentForFile(const TFileName &name);
  // False for an alias that is not mounted.
  bool FileExists(const TFileName &name);
  // Raises EMountingPointNotFound for an alias that is not mounted.
  bool GetFileInfo(const TFileName &name, std::uint32_t *size, std::uint32_t *time);
  bool GetFileSize(const TFileName &name, std::uint32_t &size);
  bool GetFileTime(const TFileName &name, std::uint32_t &time);
  // The same for files that must exist: a missing one is reported and raises EFileNotFound.
  std::uint32_t GetFileSizeOrThrow(const TFileName &name);
  std::uint32_t GetFileTimeOrThrow(const TFileName &name);
  // A handle for positioned reads, or null (also when nothing is mounted).
  std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &name);
  // A memory-backed stream over the file or a byte range (length 0: to the end); null when not
  // found. With write, the file is written when the stream's last reference goes.
  refptr<TAbstractMemoryStream> OpenStream(const TFileName &name, int openFlags,
                                           std::uint32_t offset = 0, std::uint32_t length = 0);
  refptr<TAbstractMemoryStream> OpenStreamOrThrow(const TFileName &name, int openFlags,
                                                  std::uint32_t offset = 0,
                                                  std::uint32_t length = 0);
  // A native stream and where the file's bytes lie in it (offset and size may be null).
  refptr<TNativeFileStream> OpenNativeStream(const TFileName &name, int openFlags,
                                             std::uint32_t *offset, std::uint32_t *size);
  refptr<TNativeFileStream> OpenNativeStreamOrThrow(const TFileName &name, int openFlags,
                                                    std::uint32_t *offset, std::uint32_t *size);
  // The same for a path under an alias, passing the caller's status through.
  refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken alias, const TFileName &path,
                                             int openFlags, std::uint32_t *offset,
                                             std::uint32_t *size, int &status);
  // Deletes the file; a name without alias goes to the first writable component.
  bool DeleteFile(const TFileName &name);
  // The files of the directory with the extension (none: any), in case-insensitive order, each
  // once whatever the case, under the directory's alias.
  evector<TFileName> ListDirectory(const TFileName &directory, TFileExtension extension,
                                   bool recursive);
  // The first writable component in mount order, or null.
  TAbstractFileSystemComponent *GetFirstWritableComponent();
  // Replaces the file by the stream's bytes in one step (the old file stays whole on failure);
  // true on success.
  bool SaveStreamToFile(TAbstractMemoryStream &stream, const TFileName &name);
  // The same; raises EFileException "Unable to save file : ..." on failure.
  void SaveStreamToFileOrThrow(TAbstractMemoryStream &stream, const TFileName &name);

  // Critical errors (no lock).
  // Tells the top handler, or shows the critical-error box when there is none.
  void ReportCriticalError(const TFileName &name, const TQelString<char16_t> &message);
  // Makes the handler the top of the stack (it is not owned).
  void PushCriticalErrorHandler(TFileSystemCriticalErrorHandler *handler);
  // Removes the top handler and clears the given handler's registered flag.
  void PopCriticalErrorHandler(TFileSystemCriticalErrorHandler *handler);

  // The lock, for callers that change the members of a mounted union (writer side).
  TReadersWriterLock &GetLock() { return Lock; }

  // The well-known aliases, each interned on first use from any thread (MountAliases.cpp).
  static TMountAliasToken GetProgDirAlias();  // "ProgDir": the program's folder
  static TMountAliasToken GetDataDirAlias();  // "DataDir"
  static TMountAliasToken GetGameDataAlias(); // the game family's data alias ("GameData")
  static TMountAliasToken GetLogsAlias();     // "logs"
  static TMountAliasToken GetPlovarAlias();   // "Plovar"
  static TMountAliasToken GetZZAlias();       // "ZZ"
  static TMountAliasToken GetTempAlias();     // "Temp"

  // The executable's full path up to and including its last '\' or '/' (whichever comes later);
  // the whole path when it has neither.
  static TQelString<char> GetProgramDirectory();
  static TQelString<char> GetProgramDirectoryOf(const TQelString<char> &executablePath);
  // Program folder + "\Logs".
  static TQelString<char> GetLogsDirectory();
  // Program folder + "..\..\Gen\ZZ\26\" + the game family's upper-case tag.
  static TQelString<char> GetZZDirectory();
  // The system's temporary folder; program folder + "..\..\Gen\Temp" when there is none.
  static TQelString<char> GetTempDirectory();
  // Program folder + "..\\" + the maker's data folder + "\\Sorvask\\": the developers' data.
  static TQelString<char> GetDeveloperDataDirectory();
  // A name with an alias unchanged; one without under "DataDir", or the game-data alias.
  static TFileName MakeDataDirName(const TFileName &name);
  static TFileName MakeGameDataName(const TFileName &name);

private:
  struct TMountPoint {
    TMountAliasToken Alias;
    TAbstractFileSystemComponent *Component;
  };

  TAbstractFileSystemComponent *FindLocked(TMountAliasToken alias) const;
  void RequireMounted() const;
  // Calls the component with a primed status and reports a critical answer.
  refptr<TAbstractMemoryStream> OpenStreamIn(TAbstractFileSystemComponent &component,
                                             const TFileName &name, int openFlags,
                                             std::uint32_t offset, std::uint32_t length);
  refptr<TNativeFileStream> OpenNativeStreamIn(TAbstractFileSystemComponent &component,
                                               TMountAliasToken alias, const TFileName &name,
                                               int openFlags, std::uint32_t *offset,
                                               std::uint32_t *size, int &status);
  void ReportIfCritical(const TFileName &name, int openFlags, int status);
  [[noreturn]] void ReportNotFoundInNonTolerantCode(const TFileName &name);

  std::vector<TMountPoint> MountTable;
  TReadersWriterLock Lock;
  std::vector<TFileSystemCriticalErrorHandler *> Handlers;
};

// Conveniences through the singleton.
namespace VFS {
// The file exists (false while the file system does not exist).
bool FileExists(const TFileName &name);
// SaveStreamToFileOrThrow of the singleton.
void SaveStreamToFileOrThrow(TAbstractMemoryStream &stream, const TFileName &name);
// The root name of the component mounted under the alias as text; empty when the file system does
// not exist or the alias is not mounted.
TQelString<char> GetMountRootName(TMountAliasToken alias);
} // namespace VFS

} // namespace Qelvane
