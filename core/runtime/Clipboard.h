// Copies text to the system clipboard (the message boxes' "copy to clipboard", debug tools).
// Without a display there is no clipboard and every copy answers the failure value 0.
#pragma once

#include <cstddef>

namespace Qelvane {

template <typename C> class TQelString;

// Puts `length` UTF-16 units on the clipboard; 0 when it cannot, else the platform's result of
// closing the clipboard.
int CopyWideTextToClipboard(void *ownerWindow, const char16_t *text, std::size_t length);
// Puts `length` bytes of narrow text on the clipboard; the same results.
int CopyTextToClipboard(void *ownerWindow, const char *text, std::size_t length);
// Program-string forms; a null string copies the empty text.
int CopyWideTextToClipboard(void *ownerWindow, const TQelString<char16_t> &text);
int CopyTextToClipboard(void *ownerWindow, const TQelString<char> &text);

} // namespace Qelvane
