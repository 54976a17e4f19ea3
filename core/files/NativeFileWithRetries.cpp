#include "core/files/NativeFileWithRetries.h"

#include "core/platform/Thread.h"

#include <cerrno>
#include <string>

namespace Qelvane {

namespace {

constexpr int kReadBit = 1;
constexpr int kWriteBit = 2;

std::uint32_t PlatformFlagsFor(int openFlags) {
  const bool read = (openFlags & kReadBit) != 0;
  const bool write = (openFlags & kWriteBit) != 0;
  if (!write) {
    return Platform::kOpenRead;
  }
  const std::uint32_t fresh =
      Platform::kOpenCreate | Platform::kOpenTruncate | Platform::kOpenExclusive;
  return (read ? Platform::kOpenRead | Platform::kOpenWrite : Platform::kOpenWrite) | fresh;
}

// The folder holding the path, or empty when the path has none.
std::string_view ParentFolder(std::string_view path) {
  const std::size_t last = path.find_last_of('/');
  return last == std::string_view::npos || last == 0 ? std::string_view() : path.substr(0, last);
}

} // namespace

Platform::File OpenNativeFileWithRetries(std::string_view path, int openFlags) {
  const bool writing = (openFlags & kWriteBit) != 0;
  const std::uint32_t flags = PlatformFlagsFor(openFlags);
  Platform::File file;
  for (int attempt = 0; attempt < kNativeOpenAttempts; ++attempt) {
    const int error = file.Open(path, flags);
    if (error == 0) {
      return file;
    }
    if (error == ENOENT) {
      if (!writing) {
        break;
      }
      const std::string_view folder = ParentFolder(path);
      if (!folder.empty()) {
        Platform::CreateFolders(folder);
      }
    } else if (error == EACCES) {
      Platform::Sleep(kNativeOpenRefusedWaitMilliseconds);
    } else if (error == EEXIST) {
      if (!writing || Platform::DeleteFile(path) != 0) {
        break;
      }
    } else {
      break;
    }
  }
  return Platform::File();
}

} // namespace Qelvane
