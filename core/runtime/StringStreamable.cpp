#include "core/runtime/StringStreamable.h"

#include "core/runtime/UnicodeConversion.h"

#include <cstring>

namespace Qelvane {

namespace {

template <class C> std::size_t BoundedLength(const C *text, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && text[n] != C(0)) {
    ++n;
  }
  return n;
}

std::size_t WideLengthOrZero(const char16_t *text) {
  return text ? std::char_traits<char16_t>::length(text) : 0;
}

} // namespace

void TStringStreamableWriter<const char *>::ToWide(std::wostream &stream, const char *value) {
  if (value) {
    WriteUtf8ToWideStream(stream, value, std::strlen(value));
  }
}

void TStringStreamableWriter<const char *>::ToNarrow(std::ostream &stream, const char *value) {
  if (value) {
    stream << value;
  }
}

void TStringStreamableWriter<std::string>::ToWide(std::wostream &stream, const std::string &value) {
  WriteUtf8ToWideStream(stream, value.data(), value.size());
}

void TStringStreamableWriter<std::string>::ToNarrow(std::ostream &stream,
                                                    const std::string &value) {
  stream << value;
}

void TStringStreamableWriter<TQelString<char>>::ToWide(std::wostream &stream,
                                                       const TQelString<char> &value) {
  stream << value;
}

void TStringStreamableWriter<TQelString<char>>::ToNarrow(std::ostream &stream,
                                                         const TQelString<char> &value) {
  stream << value;
}

void TStringStreamableWriter<const char16_t *>::ToWide(std::wostream &stream,
                                                       const char16_t *value) {
  WriteUtf16ToWideStream(stream, value, WideLengthOrZero(value));
}

void TStringStreamableWriter<const char16_t *>::ToNarrow(std::ostream &stream,
                                                         const char16_t *value) {
  WriteUtf16ToNarrowStream(stream, value, WideLengthOrZero(value));
}

void TStringStreamableWriter<std::u16string>::ToWide(std::wostream &stream,
                                                     const std::u16string &value) {
  WriteUtf16ToWideStream(stream, value.data(), value.size());
}

void TStringStreamableWriter<std::u16string>::ToNarrow(std::ostream &stream,
                                                       const std::u16string &value) {
  WriteUtf16ToNarrowStream(stream, value.data(), value.size());
}

void TStringStreamableWriter<TQelString<char16_t>>::ToWide(std::wostream &stream,
                                                           const TQelString<char16_t> &value) {
  stream << value;
}

void TStringStreamableWriter<TQelString<char16_t>>::ToNarrow(std::ostream &stream,
                                                             const TQelString<char16_t> &value) {
  stream << value;
}

void WriteNarrowArrayToWide(std::wostream &stream, const char *text, std::size_t capacity) {
  std::u16string wide;
  if (DecodeUtf8(text, BoundedLength(text, capacity), wide)) {
    WriteUtf16ToWideStream(stream, wide.data(), wide.size());
  }
}

void WriteNarrowArrayToNarrow(std::ostream &stream, const char *text, std::size_t capacity) {
  stream.write(text, static_cast<std::streamsize>(BoundedLength(text, capacity)));
}

void WriteWideArrayToWide(std::wostream &stream, const char16_t *text, std::size_t capacity) {
  WriteUtf16ToWideStream(stream, text, BoundedLength(text, capacity));
}

void WriteWideArrayToNarrow(std::ostream &stream, const char16_t *text, std::size_t capacity) {
  std::string narrow;
  if (WideTextToNarrow(text, BoundedLength(text, capacity), narrow)) {
    stream << narrow;
  }
}

} // namespace Qelvane
