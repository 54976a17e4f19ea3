#pragma once
// Case folding and case-insensitive comparison of program text, ASCII letters only.
//
// Hashes and comparisons of names must not depend on the process locale: another library that
// calls setlocale must never change a hash stored in a table. These helpers behave like the C
// library in its "C" locale, for narrow bytes and UTF-16 units alike: only 'A'..'Z' and 'a'..'z'
// change, every other value (negative bytes included) passes through unchanged.
#include <cstddef>

namespace Qelvane {

// The lower-case form of an ASCII letter; any other value unchanged.
constexpr int AsciiToLower(int c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// The upper-case form of an ASCII letter; any other value unchanged.
constexpr int AsciiToUpper(int c) {
  return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// True for 'A'..'Z'.
constexpr bool AsciiIsUpper(int c) {
  return c >= 'A' && c <= 'Z';
}

// True for 'a'..'z'.
constexpr bool AsciiIsLower(int c) {
  return c >= 'a' && c <= 'z';
}

// The value of an ASCII hexadecimal digit ('0'..'9', 'A'..'F', 'a'..'f'); -1 for any other value.
constexpr int AsciiHexDigitValue(int c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// The unsigned value of one text unit (a narrow byte or a UTF-16 unit), as the C library's
// character functions and comparisons take it.
constexpr int AsciiUnitValue(char c) {
  return static_cast<unsigned char>(c);
}
constexpr int AsciiUnitValue(char16_t c) {
  return static_cast<int>(c);
}

// Case-insensitive comparison of two zero-terminated texts (the _stricmp contract): negative,
// zero or positive as the lower-cased a sorts before, equal to or after the lower-cased b.
template <class C> int AsciiCompareNoCase(const C *a, const C *b) {
  for (;; ++a, ++b) {
    const int la = AsciiToLower(AsciiUnitValue(*a));
    const int lb = AsciiToLower(AsciiUnitValue(*b));
    if (la != lb || la == 0) {
      return la - lb;
    }
  }
}

// As AsciiCompareNoCase over at most n units (the _strnicmp contract).
template <class C> int AsciiCompareNoCaseN(const C *a, const C *b, std::size_t n) {
  for (; n > 0; --n, ++a, ++b) {
    const int la = AsciiToLower(AsciiUnitValue(*a));
    const int lb = AsciiToLower(AsciiUnitValue(*b));
    if (la != lb || la == 0) {
      return la - lb;
    }
  }
  return 0;
}

// Case-sensitive comparison of at most n units (the strncmp contract, units compared unsigned).
template <class C> int CompareUnitsN(const C *a, const C *b, std::size_t n) {
  for (; n > 0; --n, ++a, ++b) {
    const int va = AsciiUnitValue(*a);
    const int vb = AsciiUnitValue(*b);
    if (va != vb || va == 0) {
      return va - vb;
    }
  }
  return 0;
}

} // namespace Qelvane
