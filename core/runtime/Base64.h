// Base64 (RFC 4648) in the standard and the URL-safe alphabets, both padded with '='. The front
// end keeps the saved login data in this form, so encoding is exact and decoding strict.
#pragma once

#include <string>

namespace Qelvane {

template <typename C> class TQelString;

// Standard alphabet with '=' padding; an empty input gives the empty (null) string.
TQelString<char> Base64Encode(const void *begin, const void *end);
// The URL-safe alphabet ('-' and '_'), still padded with '='.
TQelString<char> Base64EncodeUrl(const void *begin, const void *end);

// Decodes [begin, end) into `output`; false on a malformed text. White space is skipped.
bool Base64Decode(const char *begin, const char *end, TQelString<char> &output);
// The same with the URL-safe alphabet, which refuses '+' and '/'.
bool Base64DecodeUrl(const char *begin, const char *end, TQelString<char> &output);

namespace Detail {
// The codec over standard strings; the program-string entry points wrap these.
std::string Base64EncodeBytes(const void *begin, const void *end, bool urlSafe);
bool Base64DecodeBytes(const char *begin, const char *end, bool urlSafe, std::string &output);
} // namespace Detail

} // namespace Qelvane
