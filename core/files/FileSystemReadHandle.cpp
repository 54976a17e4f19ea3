#include "core/files/FileSystemReadHandle.h"

#include "core/files/NativeFileWithRetries.h"
#include "core/platform/Thread.h"

#include <cerrno>

namespace Qelvane {

TFileSystemReadHandle::TFileSystemReadHandle(std::string nativePath, std::uint32_t length,
                                             const TFileName &name)
    : Length(length), NativePath(std::move(nativePath)), Name(name) {}

std::uint32_t TFileSystemReadHandle::Read(void *buffer, std::uint32_t length,
                                          std::uint32_t position) {
  Platform::File file;
  for (int attempt = 1;; ++attempt) {
    const int error = file.Open(NativePath, Platform::kOpenRead);
    if (error == 0) {
      break;
    }
    if (error != EACCES || attempt == kNativeOpenAttempts) {
      return 0;
    }
    Platform::Sleep(kNativeOpenRefusedWaitMilliseconds);
  }
  std::uint64_t read = 0;
  if (file.Seek(position, Platform::SeekOrigin::Begin) != 0 ||
      file.Read(buffer, length, &read) != 0) {
    return 0;
  }
  return static_cast<std::uint32_t>(read);
}

} // namespace Qelvane
