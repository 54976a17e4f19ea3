#include "core/runtime/UnicodeConversion.h"

#include <cstdint>

namespace Qelvane {

namespace {

// Trailing bytes announced by a lead byte, as the reference conversion reads them (0xF8 and above
// announce 4 and 5, which the legality check then refuses).
int TrailingBytes(unsigned char lead) {
  if (lead < 0xC0) {
    return 0;
  }
  if (lead < 0xE0) {
    return 1;
  }
  if (lead < 0xF0) {
    return 2;
  }
  if (lead < 0xF8) {
    return 3;
  }
  if (lead < 0xFC) {
    return 4;
  }
  return 5;
}

// What the shifted sum of a sequence of n + 1 bytes carries above its value: the lead-byte marks
// and the 0x80 of every continuation byte.
constexpr uint32_t kUtf8Offsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                      0x03C82080u, 0xFA082080u, 0x82082080u};

constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kHighSurrogateLast = 0xDBFF;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kLowSurrogateLast = 0xDFFF;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

bool IsLegalUtf8(const unsigned char *s, int length) {
  unsigned char a;
  switch (length) {
  default:
    return false;
  case 4:
    if ((a = s[3]) < 0x80 || a > 0xBF) {
      return false;
    }
    [[fallthrough]];
  case 3:
    if ((a = s[2]) < 0x80 || a > 0xBF) {
      return false;
    }
    [[fallthrough]];
  case 2:
    // Every continuation byte is 80..BF; four lead bytes narrow the second byte further.
    if ((a = s[1]) < 0x80 || a > 0xBF) {
      return false;
    }
    switch (s[0]) {
    case 0xE0:
      if (a < 0xA0) {
        return false;
      }
      break;
    case 0xED:
      if (a > 0x9F) {
        return false;
      }
      break;
    case 0xF0:
      if (a < 0x90) {
        return false;
      }
      break;
    case 0xF4:
      if (a > 0x8F) {
        return false;
      }
      break;
    default:
      break;
    }
    [[fallthrough]];
  case 1:
    if (s[0] >= 0x80 && s[0] < 0xC2) {
      return false;
    }
  }
  return s[0] <= 0xF4;
}

} // namespace

EUnicodeStep DecodeUtf8Step(const char *&p, const char *end, char16_t out[2], int &count) {
  const auto *s = reinterpret_cast<const unsigned char *>(p);
  const int extra = TrailingBytes(*s);
  if (extra >= end - p) {
    return EUnicodeStep::SourceExhausted;
  }
  if (!IsLegalUtf8(s, extra + 1)) {
    return EUnicodeStep::SourceIllegal;
  }
  uint32_t ch = 0;
  for (int i = 0; i <= extra; ++i) {
    ch = (ch << 6) + s[i];
  }
  ch -= kUtf8Offsets[extra];
  if (ch <= 0xFFFF) {
    if (ch >= kHighSurrogateFirst && ch <= kLowSurrogateLast) {
      return EUnicodeStep::SourceIllegal;
    }
    out[0] = static_cast<char16_t>(ch);
    count = 1;
  } else if (ch > kLastCodePoint) {
    return EUnicodeStep::SourceIllegal;
  } else {
    ch -= 0x10000;
    out[0] = static_cast<char16_t>(kHighSurrogateFirst + (ch >> 10));
    out[1] = static_cast<char16_t>(kLowSurrogateFirst + (ch & 0x3FF));
    count = 2;
  }
  p += extra + 1;
  return EUnicodeStep::Ok;
}

EUnicodeStep EncodeUtf16Step(const char16_t *&p, const char16_t *end, char out[4], int &count) {
  uint32_t ch = *p;
  int units = 1;
  if (ch >= kHighSurrogateFirst && ch <= kHighSurrogateLast) {
    if (p + 1 >= end) {
      return EUnicodeStep::SourceExhausted;
    }
    const uint32_t low = p[1];
    if (low < kLowSurrogateFirst || low > kLowSurrogateLast) {
      return EUnicodeStep::SourceIllegal;
    }
    ch = ((ch - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst) + 0x10000;
    units = 2;
  } else if (ch >= kLowSurrogateFirst && ch <= kLowSurrogateLast) {
    return EUnicodeStep::SourceIllegal;
  }
  if (ch < 0x80) {
    out[0] = static_cast<char>(ch);
    count = 1;
  } else if (ch < 0x800) {
    out[0] = static_cast<char>(0xC0 | (ch >> 6));
    out[1] = static_cast<char>(0x80 | (ch & 0x3F));
    count = 2;
  } else if (ch < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (ch >> 12));
    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
    count = 3;
  } else {
    out[0] = static_cast<char>(0xF0 | (ch >> 18));
    out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (ch & 0x3F));
    count = 4;
  }
  p += units;
  return EUnicodeStep::Ok;
}

bool DecodeUtf8(const char *text, std::size_t length, std::u16string &out) {
  out.clear();
  out.reserve(length);
  const char *p = text;
  const char *end = text + length;
  while (p < end) {
    char16_t units[2];
    int count = 0;
    if (DecodeUtf8Step(p, end, units, count) != EUnicodeStep::Ok) {
      out.clear();
      return false;
    }
    out.append(units, count);
  }
  return true;
}

bool EncodeUtf16(const char16_t *text, std::size_t length, std::string &out) {
  out.clear();
  out.reserve(length);
  const char16_t *p = text;
  const char16_t *end = text + length;
  while (p < end) {
    char bytes[4];
    int count = 0;
    if (EncodeUtf16Step(p, end, bytes, count) != EUnicodeStep::Ok) {
      out.clear();
      return false;
    }
    out.append(bytes, count);
  }
  return true;
}

bool WideTextToNarrow(const char16_t *text, std::size_t length, std::string &out) {
  bool bytesOnly = true;
  for (std::size_t i = 0; i < length && bytesOnly; ++i) {
    bytesOnly = text[i] <= 0xFF;
  }
  if (bytesOnly) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
      bytes[i] = static_cast<char>(text[i]);
    }
    std::u16string decoded;
    if (DecodeUtf8(bytes.data(), bytes.size(), decoded)) {
      out.swap(bytes);
      return true;
    }
  }
  return EncodeUtf16(text, length, out);
}

void AppendUtf16ToWchar(std::wstring &out, const char16_t *text, std::size_t length) {
  out.reserve(out.size() + length);
  for (std::size_t i = 0; i < length; ++i) {
    uint32_t ch = text[i];
    if (ch >= kHighSurrogateFirst && ch <= kHighSurrogateLast && i + 1 < length &&
        text[i + 1] >= kLowSurrogateFirst && text[i + 1] <= kLowSurrogateLast) {
      ch = ((ch - kHighSurrogateFirst) << 10) + (text[i + 1] - kLowSurrogateFirst) + 0x10000;
      ++i;
    }
    out.push_back(static_cast<wchar_t>(ch));
  }
}

std::u16string WcharToUtf16(const wchar_t *text, std::size_t length) {
  std::u16string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto ch = static_cast<uint32_t>(text[i]);
    if (ch <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(ch));
    } else if (ch <= kLastCodePoint) {
      const uint32_t v = ch - 0x10000;
      out.push_back(static_cast<char16_t>(kHighSurrogateFirst + (v >> 10)));
      out.push_back(static_cast<char16_t>(kLowSurrogateFirst + (v & 0x3FF)));
    }
  }
  return out;
}

} // namespace Qelvane
