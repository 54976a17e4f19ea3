#include "core/platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Qelvane::Platform {

namespace {

// Injected faults, by normalised path. The count of entries is mirrored in an atomic so that the
// normal path (no faults) costs one load.
struct Fault {
  int error = 0;
  std::uint32_t count = 0;
  std::uint32_t operations = 0;
};

std::mutex gFaultLock;
std::map<std::string, Fault, std::less<>> gFaults;
std::atomic<std::size_t> gFaultCount{0};

// Lexical normal form for matching fault paths: no "." components, no repeated or final "/".
std::string NormalisePath(std::string_view path) {
  std::string result;
  const bool absolute = !path.empty() && path.front() == '/';
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!result.empty() || absolute) {
        result += '/';
      }
      result.append(part);
    }
    start = end + 1;
  }
  if (result.empty()) {
    return absolute ? "/" : ".";
  }
  return result;
}

// Consumes one use of a fault on the path for the operation; 0 when none applies.
int TakeFault(std::string_view path, std::uint32_t operation) {
  if (gFaultCount.load(std::memory_order_acquire) == 0) {
    return 0;
  }
  std::lock_guard<std::mutex> guard(gFaultLock);
  auto found = gFaults.find(NormalisePath(path));
  if (found == gFaults.end() || (found->second.operations & operation) == 0) {
    return 0;
  }
  const int error = found->second.error;
  if (--found->second.count == 0) {
    gFaults.erase(found);
    gFaultCount.store(gFaults.size(), std::memory_order_release);
  }
  return error;
}

int StatusOf(int result) {
  return result == 0 ? 0 : errno;
}

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool MatchFrom(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one backtrack point (the last '*'), linear in practice.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

} // namespace

// File -------------------------------------------------------------------------------------------

File::~File() {
  Close();
}

File::File(File &&other) noexcept
    : descriptor_(other.descriptor_), faultPath_(std::move(other.faultPath_)) {
  other.descriptor_ = -1;
}

File &File::operator=(File &&other) noexcept {
  if (this != &other) {
    Close();
    descriptor_ = other.descriptor_;
    faultPath_ = std::move(other.faultPath_);
    other.descriptor_ = -1;
  }
  return *this;
}

int File::Open(std::string_view path, std::uint32_t flags) {
  Close();
  if (int fault = TakeFault(path, kFaultOpen)) {
    return fault;
  }
  int mode = 0;
  const bool read = (flags & kOpenRead) != 0;
  const bool write = (flags & (kOpenWrite | kOpenAppend)) != 0;
  if (read && write) {
    mode = O_RDWR;
  } else if (write) {
    mode = O_WRONLY;
  } else if (read) {
    mode = O_RDONLY;
  } else {
    return EINVAL;
  }
  if (flags & kOpenCreate) {
    mode |= O_CREAT;
    if (flags & kOpenExclusive) {
      mode |= O_EXCL;
    }
  }
  if (flags & kOpenTruncate) {
    mode |= O_TRUNC;
  }
  if (flags & kOpenAppend) {
    mode |= O_APPEND;
  }
  const std::string text(path);
  int descriptor;
  do {
    descriptor = ::open(text.c_str(), mode | O_CLOEXEC, 0600);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    return errno;
  }
  descriptor_ = descriptor;
  faultPath_ = write ? text : std::string();
  return 0;
}

int File::Close() {
  if (descriptor_ < 0) {
    return 0;
  }
  int result = ::close(descriptor_);
  descriptor_ = -1;
  faultPath_.clear();
  return StatusOf(result);
}

int File::Read(void *buffer, std::uint64_t size, std::uint64_t *bytesRead) {
  std::uint64_t total = 0;
  char *target = static_cast<char *>(buffer);
  while (total < size) {
    ssize_t count = ::read(descriptor_, target + total, std::size_t(size - total));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (bytesRead != nullptr) {
        *bytesRead = total;
      }
      return errno;
    }
    if (count == 0) {
      break;
    }
    total += std::uint64_t(count);
  }
  if (bytesRead != nullptr) {
    *bytesRead = total;
  }
  return 0;
}

int File::Write(const void *buffer, std::uint64_t size) {
  if (!faultPath_.empty()) {
    if (int fault = TakeFault(faultPath_, kFaultWrite)) {
      return fault;
    }
  }
  std::uint64_t total = 0;
  const char *source = static_cast<const char *>(buffer);
  while (total < size) {
    ssize_t count = ::write(descriptor_, source + total, std::size_t(size - total));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    total += std::uint64_t(count);
  }
  return 0;
}

int File::Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t *newPosition) {
  const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                     : origin == SeekOrigin::Current ? SEEK_CUR
                                                     : SEEK_END;
  off_t position = ::lseek(descriptor_, off_t(offset), whence);
  if (position < 0) {
    return errno;
  }
  if (newPosition != nullptr) {
    *newPosition = std::uint64_t(position);
  }
  return 0;
}

int File::Size(std::uint64_t *size) const {
  struct stat information {};
  if (::fstat(descriptor_, &information) != 0) {
    return errno;
  }
  *size = std::uint64_t(information.st_size);
  return 0;
}

int File::Resize(std::uint64_t size) {
  return StatusOf(::ftruncate(descriptor_, off_t(size)));
}

int File::Flush() {
  return StatusOf(::fsync(descriptor_));
}

// Entries ----------------------------------------------------------------------------------------

int Stat(std::string_view path, FileStatus *status) {
  struct stat information {};
  if (::stat(std::string(path).c_str(), &information) != 0) {
    return errno;
  }
  status->isRegularFile = S_ISREG(information.st_mode);
  status->isFolder = S_ISDIR(information.st_mode);
  status->size = std::uint64_t(information.st_size);
  status->modificationTime = std::int64_t(information.st_mtime);
  return 0;
}

bool FileExists(std::string_view path) {
  FileStatus status;
  return Stat(path, &status) == 0 && status.isRegularFile;
}

bool FolderExists(std::string_view path) {
  FileStatus status;
  return Stat(path, &status) == 0 && status.isFolder;
}

int DeleteFile(std::string_view path) {
  if (int fault = TakeFault(path, kFaultDelete)) {
    return fault;
  }
  return StatusOf(::unlink(std::string(path).c_str()));
}

int DeleteFolder(std::string_view path) {
  if (int fault = TakeFault(path, kFaultDelete)) {
    return fault;
  }
  return StatusOf(::rmdir(std::string(path).c_str()));
}

int DeleteFolderTree(std::string_view path) {
  const std::string root(path);
  struct stat information {};
  if (::lstat(root.c_str(), &information) != 0) {
    return errno;
  }
  if (!S_ISDIR(information.st_mode)) {
    return StatusOf(::unlink(root.c_str()));
  }
  int first = 0;
  if (DIR *folder = ::opendir(root.c_str())) {
    std::vector<std::string> names;
    while (dirent *entry = ::readdir(folder)) {
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") {
        names.emplace_back(name);
      }
    }
    ::closedir(folder);
    for (const std::string &name : names) {
      int error = DeleteFolderTree(root + "/" + name);
      if (first == 0) {
        first = error;
      }
    }
  } else {
    first = errno;
  }
  int error = StatusOf(::rmdir(root.c_str()));
  return first != 0 ? first : error;
}

int RenameEntry(std::string_view from, std::string_view to) {
  return StatusOf(::rename(std::string(from).c_str(), std::string(to).c_str()));
}

int CreateFolder(std::string_view path) {
  if (int fault = TakeFault(path, kFaultCreateFolder)) {
    return fault;
  }
  const std::string text(path);
  if (::mkdir(text.c_str(), 0755) == 0) {
    return 0;
  }
  const int error = errno;
  if (error == EEXIST && FolderExists(text)) {
    return 0;
  }
  return error;
}

int CreateFolders(std::string_view path) {
  if (int fault = TakeFault(path, kFaultCreateFolder)) {
    return fault;
  }
  const std::string normal = NormalisePath(path);
  // Every prefix ending before a separator, then the whole path.
  for (std::size_t at = normal.find('/', 1); at != std::string::npos;
       at = normal.find('/', at + 1)) {
    const std::string prefix = normal.substr(0, at);
    if (!FolderExists(prefix)) {
      if (int error = CreateFolder(prefix)) {
        return error;
      }
    }
  }
  return CreateFolder(normal);
}

int CreateUniqueFolder(std::string_view parent, std::string_view prefix, std::string *path) {
  std::string pattern = std::string(parent) + "/" + std::string(prefix) + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    return errno;
  }
  *path = pattern;
  return 0;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") {
    return true; // by the old convention, also names without a dot
  }
  return MatchFrom(name, pattern);
}

int ListFolder(std::string_view folder, std::string_view pattern,
               std::vector<FolderEntry> *entries) {
  entries->clear();
  const std::string root(folder);
  DIR *handle = ::opendir(root.c_str());
  if (handle == nullptr) {
    return errno;
  }
  while (dirent *entry = ::readdir(handle)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !MatchesWildcard(name, pattern)) {
      continue;
    }
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      isFolder = FolderExists(root + "/" + std::string(name));
    }
    entries->push_back(FolderEntry{std::string(name), isFolder});
  }
  ::closedir(handle);
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
  return 0;
}

std::string ToNativePath(std::string_view enginePath) {
  std::string path(enginePath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool ResolvePathCase(std::string_view path, std::string *resolved) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
  std::string current = absolute ? "/" : "";
  auto join = [&](std::string_view part) {
    std::string next = current;
    if (!next.empty() && next.back() != '/') {
      next += '/';
    }
    next.append(part);
    return next;
  };

  bool complete = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string exact = join(parts[i]);
    struct stat information {};
    if (complete && ::lstat(exact.c_str(), &information) == 0) {
      current = std::move(exact);
      continue;
    }
    std::string match;
    if (complete && parts[i] != "." && parts[i] != "..") {
      if (DIR *folder = ::opendir(current.empty() ? "." : current.c_str())) {
        while (dirent *entry = ::readdir(folder)) {
          std::string_view name = entry->d_name;
          if (EqualsIgnoringCase(name, parts[i]) && (match.empty() || name < match)) {
            match = name;
          }
        }
        ::closedir(folder);
      }
    }
    if (match.empty()) {
      complete = false;
      current = std::move(exact);
    } else {
      current = join(match);
    }
  }
  if (current.empty()) {
    current = ".";
  }
  *resolved = std::move(current);
  return complete;
}

// Faults -----------------------------------------------------------------------------------------

void InjectFileFault(std::string_view path, int error, std::uint32_t count,
                     std::uint32_t operations) {
  std::lock_guard<std::mutex> guard(gFaultLock);
  const std::string key = NormalisePath(path);
  if (count == 0 || error == 0 || operations == 0) {
    gFaults.erase(key);
  } else {
    gFaults[key] = Fault{error, count, operations};
  }
  gFaultCount.store(gFaults.size(), std::memory_order_release);
}

void ClearFileFaults() {
  std::lock_guard<std::mutex> guard(gFaultLock);
  gFaults.clear();
  gFaultCount.store(0, std::memory_order_release);
}

} // namespace Qelvane::Platform
