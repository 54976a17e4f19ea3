#include "core/runtime/IniSyntax.h"

#include "core/runtime/AsciiCase.h"

namespace Qelvane {

namespace {

// Hexadecimal digits of an escaped UTF-16 unit (\uXXXX).
constexpr int kEscapedUnitDigits = 4;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Characters the tokenizer turns into tokens of their own.
bool IsSyntaxCharacter(char16_t c) {
  return c == u';' || c == u'=' || c == u'[' || c == u']' || c == u'"';
}

// Characters the reader gives a meaning (or drops) wherever they stand in a value.
bool IsSpecialInValue(char16_t c) {
  return IsSyntaxCharacter(c) || c == u'\n' || c == u'\r' || c == u'\0';
}

// Whether the unit at i is a surrogate without its partner.
bool IsUnpairedSurrogateAt(const std::u16string &text, std::size_t i) {
  const char16_t c = text[i];
  if (IsHighSurrogate(c)) {
    return i + 1 >= text.size() || !IsLowSurrogate(text[i + 1]);
  }
  if (IsLowSurrogate(c)) {
    return i == 0 || !IsHighSurrogate(text[i - 1]);
  }
  return false;
}

} // namespace

bool IsIniName(const std::u16string &text) {
  if (text.empty()) {
    return false;
  }
  for (char16_t c : text) {
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !digit && c != u'_') {
      return false;
    }
  }
  return true;
}

bool IsIniWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string TrimIniWhiteSpace(const std::u16string &text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsIniWhiteSpace(text[first])) {
    ++first;
  }
  while (last > first && IsIniWhiteSpace(text[last - 1])) {
    --last;
  }
  return text.substr(first, last - first);
}

bool IsPlainIniValue(const std::u16string &value) {
  if (value.empty()) {
    return true;
  }
  if (IsIniWhiteSpace(value.front()) || IsIniWhiteSpace(value.back())) {
    return false;
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (IsSpecialInValue(value[i]) || IsUnpairedSurrogateAt(value, i)) {
      return false;
    }
  }
  return true;
}

std::u16string EncodeIniValue(const std::u16string &value) {
  if (IsPlainIniValue(value)) {
    return value;
  }
  static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
  std::u16string out = u"[";
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    switch (c) {
    case u'\\':
      out += u"\\\\";
      break;
    case u'\n':
      out += u"\\n";
      break;
    case u'\r':
      out += u"\\r";
      break;
    case u'\0':
      out += u"\\0";
      break;
    default:
      // The tokenizer gives the syntax characters a meaning wherever they stand, so they are
      // written as unit numbers, and so is a surrogate that UTF-8 cannot carry.
      if (IsSyntaxCharacter(c) || IsUnpairedSurrogateAt(value, i)) {
        out += u"\\u";
        for (int shift = 4 * (kEscapedUnitDigits - 1); shift >= 0; shift -= 4) {
          out += kHexDigits[(c >> shift) & 0xF];
        }
      } else {
        out += c;
      }
    }
  }
  out += u']';
  return out;
}

bool DecodeIniEscapes(const std::u16string &escaped, std::u16string &value) {
  value.clear();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char16_t c = escaped[i];
    if (c != u'\\') {
      value += c;
      continue;
    }
    if (++i >= escaped.size()) {
      return false;
    }
    switch (escaped[i]) {
    case u'\\':
      value += u'\\';
      break;
    case u'n':
      value += u'\n';
      break;
    case u'r':
      value += u'\r';
      break;
    case u'0':
      value += u'\0';
      break;
    case u'u': {
      if (escaped.size() - i - 1 < std::size_t(kEscapedUnitDigits)) {
        return false;
      }
      char16_t unit = 0;
      for (int d = 0; d < kEscapedUnitDigits; ++d) {
        const int digit = AsciiHexDigitValue(escaped[++i]);
        if (digit < 0) {
          return false;
        }
        unit = char16_t(unit << 4 | digit);
      }
      value += unit;
      break;
    }
    default:
      return false;
    }
  }
  return true;
}

} // namespace Qelvane
