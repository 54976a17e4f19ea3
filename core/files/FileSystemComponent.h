// A file-system component answers, for the paths under it, whether files exist, what they hold
// and how to open, delete and list them. The virtual file system mounts components under aliases
// (real disk, data packs, unions that search several components, links to a path under another
// alias) and routes every request by the file name's alias. Components tell the outcome of an
// open through a status word; statuses with bit 0x100 are critical and reach the critical-error
// handler unless the request is tolerant.
#pragma once

#include "core/files/AbstractMemoryStream.h"
#include "core/files/NativeFileStream.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"

#include <cstdint>
#include <memory>

namespace Qelvane {

class TFileListCollector;

// Open flags, shared by the components and the streams.
enum EFileOpenFlags : int {
  FileOpenRead = 1,
  FileOpenWrite = 2,
  FileOpenTolerant = 4,    // a failure is not reported as a critical error
  FileOpenRefusedMode = 8, // a mode that disk and pack components refuse (status 7)
};

// Status values written by components.
enum EFileSystemStatus : int {
  FileStatusDone = 0,
  FileStatusNotFound = 1,
  FileStatusModeRefused = 7,
  FileStatusReadError = 260,     // read or open error
  FileStatusWriteRefused = 261,  // write asked of a read-only component
  FileStatusNotAvailable = 262,  // no component could serve the request in that way
  FileStatusCriticalBit = 0x100, // marks the critical statuses
  FileStatusPrimed = 0xFFFF,     // what the file system puts in before asking a component
};

// True for a critical status (260, 261, 262).
constexpr bool IsCriticalFileStatus(int status) {
  return status != FileStatusPrimed && (status & FileStatusCriticalBit) != 0;
}

// The short name of the access part of open flags: "RO", "WO", "RW", or "?".
const char *GetOpenModeShortName(int openFlags);

// A handle for positioned reads of one file.
class TAbstractReadHandle {
public:
  TAbstractReadHandle() = default;
  virtual ~TAbstractReadHandle() = default;
  TAbstractReadHandle(const TAbstractReadHandle &) = delete;
  TAbstractReadHandle &operator=(const TAbstractReadHandle &) = delete;

  // Reads up to length bytes at position; answers the count read (0 on failure or past the end).
  virtual std::uint32_t Read(void *buffer, std::uint32_t length, std::uint32_t position) = 0;
  // The file's length.
  virtual std::uint32_t GetLength() const = 0;
  // The file's name.
  virtual const TFileName &GetFileName() const = 0;
};

class TAbstractFileSystemComponent {
public:
  TAbstractFileSystemComponent() = default;
  virtual ~TAbstractFileSystemComponent() = default;
  TAbstractFileSystemComponent(const TAbstractFileSystemComponent &) = delete;
  TAbstractFileSystemComponent &operator=(const TAbstractFileSystemComponent &) = delete;

  // True when the path names an existing file of this component.
  virtual bool FileExists(const TFileName &name) = 0;
  // False when the file is not there; else fills the values asked for (size in bytes,
  // modification time in seconds since 1970).
  virtual bool GetFileInfo(const TFileName &name, std::uint32_t *size, std::uint32_t *time) = 0;
  // A handle for positioned reads, or null with a status.
  virtual std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &name,
                                                              int &status) = 0;
  // A memory-backed stream over the file or a byte range of it (length 0: to the end), named
  // under the alias; or null with a status.
  virtual refptr<TAbstractMemoryStream> OpenStream(TMountAliasToken alias, const TFileName &name,
                                                   int openFlags, std::uint32_t offset,
                                                   std::uint32_t length, int &status) = 0;
  // A native stream and where the file's bytes lie in it; or null with a status.
  virtual refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                                     int openFlags, std::uint32_t &offset,
                                                     std::uint32_t &size, int &status) = 0;
  // Deletes the file; true when it was deleted.
  virtual bool DeleteFile(const TFileName &name) = 0;
  // Adds the files of the directory (and below it when recursive) with the extension (none: any)
  // to the list.
  virtual void ListDirectory(TFileListCollector &list, const TFileName &directory,
                             TFileExtension extension, bool recursive) = 0;
  // Whether the component accepts writes.
  virtual bool IsWritable() = 0;
  // The component's root as a file name; empty by default.
  virtual TFileName GetRootName();
  // Replaces the file's bytes as one step: either the whole new content is in place or the old
  // file is untouched. True on success; else false with a status. Components that cannot write
  // answer 261.
  virtual bool SaveFile(const TFileName &name, const void *data, std::uint32_t size, int &status);
};

} // namespace Qelvane
