// Files and folders of the real disk. Every failing call answers the system's errno value (0 for
// success) so that callers can tell a missing file from a refused one. Paths are UTF-8 with "/"
// separators. Data names are case-insensitive while Linux folders are not: ResolvePathCase finds
// the entry whose name matches ignoring ASCII case. Tests run as root, where permissions deny
// nothing, so refusals and a full disk are simulated through InjectFileFault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Qelvane::Platform {

// Open flags (combine with |).
enum FileOpenFlags : std::uint32_t {
  kOpenRead = 1,       // reading
  kOpenWrite = 2,      // writing (with kOpenRead: both)
  kOpenCreate = 4,     // create the file when missing
  kOpenTruncate = 8,   // empty an existing file
  kOpenExclusive = 16, // with kOpenCreate: fail with EEXIST when the file exists
  kOpenAppend = 32,    // every write goes to the end
};

// Origin of a seek.
enum class SeekOrigin { Begin, Current, End };

// An open file. Movable, not copyable; closes on destruction.
class File {
public:
  File() = default;
  ~File();
  File(File &&other) noexcept;
  File &operator=(File &&other) noexcept;
  File(const File &) = delete;
  File &operator=(const File &) = delete;

  // Opens the path; 0 or an errno value (EACCES, ENOENT, ENOSPC, EEXIST, EISDIR...). New files get
  // owner read and write permission. An already open file is closed first.
  int Open(std::string_view path, std::uint32_t flags);
  // Closes the file; 0 or an errno value. Closing a closed file does nothing.
  int Close();
  // True while open.
  bool IsOpen() const { return descriptor_ >= 0; }

  // Reads up to size bytes at the current position; stores the count read (0 at the end) and
  // answers 0 or an errno value. Interrupted reads are resumed.
  int Read(void *buffer, std::uint64_t size, std::uint64_t *bytesRead);
  // Writes size bytes (all of them, or an error); 0 or an errno value (ENOSPC when the disk is
  // full).
  int Write(const void *buffer, std::uint64_t size);
  // Moves the position; stores the new position when asked; 0 or an errno value.
  int Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t *newPosition = nullptr);
  // Stores the file's current size; 0 or an errno value.
  int Size(std::uint64_t *size) const;
  // Cuts or extends the file to the size; 0 or an errno value.
  int Resize(std::uint64_t size);
  // Forces written data to the disk; 0 or an errno value.
  int Flush();

private:
  int descriptor_ = -1;
  std::string faultPath_; // set when a write fault may apply to this file
};

// What Stat tells about an entry.
struct FileStatus {
  bool isRegularFile = false;
  bool isFolder = false;
  std::uint64_t size = 0;
  std::int64_t modificationTime = 0; // seconds since 1970 UTC
};

// Reads an entry's status (following symbolic links); 0 or an errno value (ENOENT when missing).
int Stat(std::string_view path, FileStatus *status);

// True when the path names a regular file.
bool FileExists(std::string_view path);

// True when the path names a folder.
bool FolderExists(std::string_view path);

// Deletes a file; 0 or an errno value.
int DeleteFile(std::string_view path);

// Deletes an empty folder; 0 or an errno value.
int DeleteFolder(std::string_view path);

// Deletes a folder and everything in it (symbolic links are removed, not followed); 0 or the first
// errno value met (it goes on with the rest).
int DeleteFolderTree(std::string_view path);

// Renames or moves an entry, replacing a file of the new name; 0 or an errno value.
int RenameEntry(std::string_view from, std::string_view to);

// Creates one folder; 0 when created or already a folder, else an errno value.
int CreateFolder(std::string_view path);

// Creates a folder and its missing parents; 0 or the errno value of the first failure.
int CreateFolders(std::string_view path);

// Creates a new folder with a unique name under the parent, its name starting with the prefix;
// stores its path; 0 or an errno value.
int CreateUniqueFolder(std::string_view parent, std::string_view prefix, std::string *path);

// One entry of a folder listing.
struct FolderEntry {
  std::string name; // the name within the folder
  bool isFolder = false;
};

// Lists the entries of a folder whose names match the pattern ('*' any run of characters, '?' one
// character, ASCII case ignored; "*" and "*.*" match every name), without "." and "..", sorted by
// name (byte order) so that results do not depend on the disk; 0 or an errno value.
int ListFolder(std::string_view folder, std::string_view pattern,
               std::vector<FolderEntry> *entries);

// True when the name matches the pattern as ListFolder matches it.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The engine writes paths with "\" separators (file names render that way on every platform);
// answers the same path with this system's "/" in their place.
std::string ToNativePath(std::string_view enginePath);

// Finds the path whose components match the given ones ignoring ASCII case; "/" and "\" both
// separate components. A component that exists exactly is taken as is; otherwise the folder is
// searched and the first match in byte order taken. Stores the path found so far followed by the
// remaining components unchanged (so a file to be created lands in the existing folder) and
// answers true when every component exists.
bool ResolvePathCase(std::string_view path, std::string *resolved);

// Fault injection (tests). Operations a fault can hit:
enum FileFaultOperations : std::uint32_t {
  kFaultOpen = 1,         // File::Open
  kFaultCreateFolder = 2, // CreateFolder, CreateFolders
  kFaultWrite = 4,        // File::Write on a file opened from the path
  kFaultDelete = 8,       // DeleteFile, DeleteFolder
};

// Makes the next count operations of the given kinds on the path (compared after removing "."
// components and repeated separators) fail with the error (e.g. EACCES, ENOSPC) without touching
// the disk. A new fault on the same path replaces the old one.
void InjectFileFault(std::string_view path, int error, std::uint32_t count,
                     std::uint32_t operations = kFaultOpen | kFaultCreateFolder);

// Removes every injected fault.
void ClearFileFaults();

} // namespace Qelvane::Platform
