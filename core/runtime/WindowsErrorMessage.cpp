#include "core/runtime/WindowsErrorMessage.h"

#include "core/platform/SystemErrorText.h"

#include <string>

namespace Qelvane {

TQelString<char> GetWindowsErrorMessage(uint32_t code) {
  std::string text;
  if (!Platform::GetSystemErrorText(static_cast<int>(code), text)) {
    return TQelString<char>("Unable to retrieve windows error message");
  }
  try {
    return TQelString<char>(text);
  } catch (...) {
    return TQelString<char>("Unknown windows error - failure during error retrieval");
  }
}

TQelString<char> GetLastWindowsErrorMessage() {
  return GetWindowsErrorMessage(static_cast<uint32_t>(Platform::LastSystemErrorCode()));
}

} // namespace Qelvane
