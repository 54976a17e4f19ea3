// The component that maps file names onto a folder of the disk: every loose file the game reads
// or writes goes through one (the program folder under "ProgDir", the user's folders, the maps).
// Data names ignore case while the disk does not: each path component is matched without regard
// to case. It has no state besides its root and whether it may write, so any thread may use it.
#pragma once

#include "core/files/FileSystemComponent.h"
#include "core/runtime/QelString.h"

#include <string>
#include <vector>

namespace Qelvane {

namespace Platform {
struct FileIdentity;
}

class TFileSystemComponentRealDisk : public TAbstractFileSystemComponent {
public:
  // The root folder ('/' or '\' separators, with or without a final one); writing, deleting and
  // saving are refused unless writable.
  TFileSystemComponentRealDisk(const TQelString<char> &rootPath, bool writable);

  // The root in normal form: '\' separators and a final '\' ("\" for an empty path).
  const TQelString<char> &GetRoot() const { return Root; }
  // The path on the disk of the name (its alias left out), each existing component found without
  // regard to case; components that do not exist are kept as written.
  std::string GetNativePath(const TFileName &name) const;

  // A regular file at the path (not a folder).
  bool FileExists(const TFileName &name) override;
  // Length and modification time of a regular file below 4 GiB.
  bool GetFileInfo(const TFileName &name, std::uint32_t *size, std::uint32_t *time) override;
  // Status 1 when missing (never 260), 260 when its information cannot be read.
  std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &name, int &status) override;
  // A TFileMemoryStream loaded from (and, when writing, saved to) a native stream of the file.
  refptr<TAbstractMemoryStream> OpenStream(TMountAliasToken alias, const TFileName &name,
                                           int openFlags, std::uint32_t offset,
                                           std::uint32_t length, int &status) override;
  // Status 7 for flag 8, 261 for writing to a read-only component, 1 when the file cannot be
  // opened, 260 for a file of 4 GiB or more.
  refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                             int openFlags, std::uint32_t &offset,
                                             std::uint32_t &size, int &status) override;
  bool DeleteFile(const TFileName &name) override;
  // Files and folders of the directory matching "*.<extension>" (every folder is descended into
  // when recursive, without following a symbolic link back to a folder being listed); ".svn" is
  // neither listed nor entered; names that are not valid file names are reported and skipped.
  void ListDirectory(TFileListCollector &list, const TFileName &directory, TFileExtension extension,
                     bool recursive) override;
  bool IsWritable() override { return Writable; }
  TFileName GetRootName() override;
  // Writes a temporary file beside the target, checks every write, flushes it and renames it
  // over the target; the target is untouched on failure (status 260).
  bool SaveFile(const TFileName &name, const void *data, std::uint32_t size, int &status) override;

  // Where SaveFile writes before renaming: beside the target, named after the process and a
  // serial number so that concurrent saves never share one.
  static std::string GetTemporarySavePath(const std::string &target, std::uint32_t serial);
  // The serial number the next save takes (tests aim faults at its temporary file).
  static std::uint32_t PeekNextSaveSerial();

private:
  void ListFolder(TFileListCollector &list, const TFileName &directory, TFileExtension extension,
                  bool recursive, std::vector<Platform::FileIdentity> &ancestors);

  TQelString<char> Root;
  bool Writable;
};

// The disk folder behind an alias: the root of the real-disk component mounted under it, of the
// component a link mounted there points to, or of the first real-disk member of a union mounted
// there. False when there is none.
bool GetRealDiskRoot(TMountAliasToken alias, TQelString<char> &root);
// The file's path on the disk under its alias ("DataDir" for a name without one); raises
// EFileNotFound when that alias has no disk folder.
std::string GetRealPath(const TFileName &name);

} // namespace Qelvane
