#include "core/runtime/Clipboard.h"

#include "core/runtime/QelString.h"

namespace Qelvane {

// No display server is part of the engine yet, so there is no clipboard to receive the block:
// the copy fails the way an unobtainable clipboard block does.
int CopyWideTextToClipboard(void *, const char16_t *, std::size_t) {
  return 0;
}

int CopyTextToClipboard(void *, const char *, std::size_t) {
  return 0;
}

int CopyWideTextToClipboard(void *ownerWindow, const TQelString<char16_t> &text) {
  return CopyWideTextToClipboard(ownerWindow, text.c_str(), text.length());
}

int CopyTextToClipboard(void *ownerWindow, const TQelString<char> &text) {
  return CopyTextToClipboard(ownerWindow, text.c_str(), text.length());
}

} // namespace Qelvane
