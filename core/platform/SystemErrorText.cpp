#include "core/platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace Qelvane::Platform {

bool GetSystemErrorText(int code, std::string &text) {
  // Codes without a symbolic name have no text of their own ("Unknown error N").
  if (strerrorname_np(code) == nullptr) {
    return false;
  }
  char buffer[256];
  text = strerror_r(code, buffer, sizeof(buffer));
  return true;
}

int LastSystemErrorCode() {
  return errno;
}

} // namespace Qelvane::Platform
