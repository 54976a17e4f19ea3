#pragma once
// A view of part of a program string's text: the string, a start and an end offset. Parsers cut
// keys and values out of a line this way without building a string per piece; the viewed string
// must outlive the slice and stay unchanged while it is used.
#include "core/runtime/QelString.h"
#include "core/runtime/QelStringHash.h"

#include <cstdint>

namespace Qelvane {

template <class C> struct TQelStringSlice {
  const TQelString<C> *String = nullptr;
  int Start = 0;
  int End = 0;

  // Address of the first character of the slice.
  const C *begin() const { return String->c_str() + Start; }
  // Address just past the last character of the slice.
  const C *end() const { return String->c_str() + End; }
  // Characters in the slice.
  int length() const { return End - Start; }
  // The character at an offset inside the slice.
  C operator[](int offset) const { return begin()[offset]; }
  // The case-insensitive hash of the slice's text, computed each time (narrow slices).
  uint32_t GetHashIgnoringCase() const requires std::is_same_v<C, char> {
    return StringHash::HashIgnoringCase(begin(), static_cast<std::size_t>(length()));
  }
  // Same string and range, or same length and characters.
  bool operator==(const TQelStringSlice &other) const {
    if (String == other.String && Start == other.Start && End == other.End) {
      return true;
    }
    return length() == other.length() &&
           std::char_traits<C>::compare(begin(), other.begin(), length()) == 0;
  }
  // The slice as a program string; the whole text shares the viewed string's block.
  TQelString<C> ToString() const {
    return length() <= 0 ? TQelString<C>() : String->SubString(Start, length());
  }
};

} // namespace Qelvane
