#include "core/platform/FileIdentity.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace Qelvane::Platform {

int GetFileIdentity(std::string_view path, FileIdentity *identity) {
  struct stat information {};
  if (::stat(std::string(path).c_str(), &information) != 0) {
    return errno;
  }
  identity->device = static_cast<std::uint64_t>(information.st_dev);
  identity->node = static_cast<std::uint64_t>(information.st_ino);
  return 0;
}

} // namespace Qelvane::Platform
