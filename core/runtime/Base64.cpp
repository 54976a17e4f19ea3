#include "core/runtime/Base64.h"

#include "core/runtime/QelString.h"

#include <cstddef>

namespace Qelvane {

namespace {

constexpr char kStandardAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Characters per group and bytes per group.
constexpr int kGroupChars = 4;
constexpr int kGroupBytes = 3;

int DecodeChar(char c, bool urlSafe) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == (urlSafe ? '-' : '+')) {
    return 62;
  }
  if (c == (urlSafe ? '_' : '/')) {
    return 63;
  }
  return -1;
}

// The C library's isspace in the default locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

namespace Detail {

std::string Base64EncodeBytes(const void *begin, const void *end, bool urlSafe) {
  const char *alphabet = urlSafe ? kUrlAlphabet : kStandardAlphabet;
  const auto *p = static_cast<const unsigned char *>(begin);
  const auto *last = static_cast<const unsigned char *>(end);
  const std::size_t n = static_cast<std::size_t>(last - p);
  std::string out;
  out.reserve((n * 8 + 23) / 24 * 4);
  for (; last - p >= kGroupBytes; p += kGroupBytes) {
    const unsigned v = (p[0] << 16) | (p[1] << 8) | p[2];
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  if (last - p == 1) {
    out += alphabet[p[0] >> 2];
    out += alphabet[(p[0] & 3) << 4];
    out += "==";
  } else if (last - p == 2) {
    out += alphabet[p[0] >> 2];
    out += alphabet[((p[0] & 3) << 4) | (p[1] >> 4)];
    out += alphabet[(p[1] & 15) << 2];
    out += '=';
  }
  return out;
}

bool Base64DecodeBytes(const char *begin, const char *end, bool urlSafe, std::string &output) {
  output.clear();
  const std::size_t length = static_cast<std::size_t>(end - begin);
  // A text shorter than one group decodes to nothing, whatever it holds.
  const std::size_t reserved = length / kGroupChars * kGroupBytes;
  if (reserved == 0) {
    return true;
  }
  output.reserve(reserved);
  unsigned accumulator = 0;
  int position = 0; // characters of the current group seen so far
  int padding = 0;  // '=' seen in the current group
  for (const char *p = begin; p != end; ++p) {
    const char c = *p;
    if (IsSpace(c)) {
      continue;
    }
    if (c == '=') {
      // Padding may only fill the third and fourth places of a group.
      if (position < 2) {
        return false;
      }
      ++padding;
      accumulator <<= 6;
    } else {
      const int value = DecodeChar(c, urlSafe);
      if (value < 0 || padding > 0) {
        return false;
      }
      accumulator = (accumulator << 6) | static_cast<unsigned>(value);
    }
    if (++position == kGroupChars) {
      output += static_cast<char>(accumulator >> 16);
      if (padding < 2) {
        output += static_cast<char>(accumulator >> 8);
      }
      if (padding < 1) {
        output += static_cast<char>(accumulator);
      }
      if (padding > 0) {
        // After a padded group only white space may follow.
        for (++p; p != end; ++p) {
          if (!IsSpace(*p)) {
            return false;
          }
        }
        return true;
      }
      accumulator = 0;
      position = 0;
    }
  }
  return position == 0;
}

} // namespace Detail

namespace {

bool DecodeInto(const char *begin, const char *end, bool urlSafe, TQelString<char> &output) {
  std::string bytes;
  if (!Detail::Base64DecodeBytes(begin, end, urlSafe, bytes)) {
    return false;
  }
  output = bytes;
  return true;
}

} // namespace

TQelString<char> Base64Encode(const void *begin, const void *end) {
  return TQelString<char>(Detail::Base64EncodeBytes(begin, end, false));
}

TQelString<char> Base64EncodeUrl(const void *begin, const void *end) {
  return TQelString<char>(Detail::Base64EncodeBytes(begin, end, true));
}

bool Base64Decode(const char *begin, const char *end, TQelString<char> &output) {
  return DecodeInto(begin, end, false, output);
}

bool Base64DecodeUrl(const char *begin, const char *end, TQelString<char> &output) {
  return DecodeInto(begin, end, true, output);
}

} // namespace Qelvane
