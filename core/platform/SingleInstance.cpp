#include "core/platform/SingleInstance.h"

#include "core/platform/System.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Qelvane::Platform {

namespace {

std::string LockFileName(std::string_view name) {
  std::string file;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    file += plain ? c : '_';
  }
  if (file.empty() || file == "." || file == "..") {
    file = "_" + file;
  }
  return file + ".lock";
}

} // namespace

SingleInstanceLock::SingleInstanceLock(std::string_view name)
    : path_(RuntimeFolder() + "/" + LockFileName(name)) {}

SingleInstanceLock::~SingleInstanceLock() {
  Release();
}

SingleInstanceResult SingleInstanceLock::Acquire() {
  if (descriptor_ >= 0) {
    return SingleInstanceResult::Acquired;
  }
  // flock locks belong to the open file, so a second open of the same file (even in this process)
  // is refused, and the lock ends when the last descriptor of the process closes.
  int descriptor;
  do {
    descriptor = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    return SingleInstanceResult::Failed;
  }
  int result;
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(descriptor);
    return error == EWOULDBLOCK ? SingleInstanceResult::AlreadyHeld : SingleInstanceResult::Failed;
  }
  descriptor_ = descriptor;
  return SingleInstanceResult::Acquired;
}

void SingleInstanceLock::Release() {
  if (descriptor_ >= 0) {
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

} // namespace Qelvane::Platform
