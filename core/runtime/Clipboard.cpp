#include "core/runtime/Clipboard.h"

#include "core/platform/ClipboardWriter.h"
#include "core/runtime/QelString.h"
#include "core/runtime/UnicodeConversion.h"

#include <string>

namespace Qelvane {

// The window system's clipboard takes UTF-8; wide text that has no UTF-8 form (an unpaired
// surrogate) cannot be put there, like a block that cannot be obtained. The owner window is the
// display service's own.
int CopyWideTextToClipboard(void *, const char16_t *text, std::size_t length) {
  std::string narrow;
  if (!EncodeUtf16(text, length, narrow)) {
    return 0;
  }
  return Platform::PutTextOnClipboard(narrow);
}

int CopyTextToClipboard(void *, const char *text, std::size_t length) {
  return Platform::PutTextOnClipboard(std::string_view(text, length));
}

int CopyWideTextToClipboard(void *ownerWindow, const TQelString<char16_t> &text) {
  return CopyWideTextToClipboard(ownerWindow, text.c_str(), text.length());
}

int CopyTextToClipboard(void *ownerWindow, const TQelString<char> &text) {
  return CopyTextToClipboard(ownerWindow, text.c_str(), text.length());
}

} // namespace Qelvane
