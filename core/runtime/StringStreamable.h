#pragma once
// Type-erased parameters of the numbered-parameter formatter (FormatWithParameters.h): a message
// names its parameters %1 to %9, and each parameter is a TStringStreamableImpl<T> built on the
// caller's stack around one of the caller's values, which it does not own:
//
//   const TStringStreamableImpl<int> count(n);
//   const TStringStreamableImpl<TQelString<char>> name(fileName);
//   const TStringStreamable *params[] = {&count, &name};
//   box.Show("%1 files in %2", params, 2);
//
// Each parameter writes itself to a narrow (UTF-8) or a wide stream. Wide streams are wchar_t
// streams; program wide strings (UTF-16) are converted at this boundary. Types of other areas add
// their own writers by specialising TStringStreamableWriter.
#include "core/runtime/QelString.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <type_traits>

namespace Qelvane {

class TStringStreamable {
public:
  virtual ~TStringStreamable() = default;
  // Writes the value to a wide stream; returns the stream.
  virtual std::wostream &StreamToWide(std::wostream &stream) const = 0;
  // Writes the value to a narrow stream; returns the stream.
  virtual std::ostream &StreamToNarrow(std::ostream &stream) const = 0;
};

// How a value of type T is written. The default suits numbers (through the stream's standard
// insertion, so the formatter's set-up callback applies) and enumerations (their number).
template <class T, class Enable = void> struct TStringStreamableWriter {
  static void ToWide(std::wostream &stream, const T &value) { Write(stream, value); }
  static void ToNarrow(std::ostream &stream, const T &value) { Write(stream, value); }

private:
  template <class S> static void Write(S &stream, const T &value) {
    if constexpr (std::is_enum_v<T>) {
      stream << +static_cast<std::underlying_type_t<T>>(value);
    } else {
      stream << value;
    }
  }
};

template <class T> class TStringStreamableImpl final : public TStringStreamable {
public:
  // Refers to the value, which must outlive the parameter.
  explicit TStringStreamableImpl(const T &value) : m_Value(&value) {}

  std::wostream &StreamToWide(std::wostream &stream) const override {
    TStringStreamableWriter<T>::ToWide(stream, *m_Value);
    return stream;
  }
  std::ostream &StreamToNarrow(std::ostream &stream) const override {
    TStringStreamableWriter<T>::ToNarrow(stream, *m_Value);
    return stream;
  }

private:
  const T *m_Value;
};

// unsigned short: the number (widened to unsigned int on narrow streams).
template <> struct TStringStreamableWriter<unsigned short> {
  static void ToWide(std::wostream &stream, unsigned short value) { stream << value; }
  static void ToNarrow(std::ostream &stream, unsigned short value) {
    stream << static_cast<unsigned int>(value);
  }
};

// unsigned char: a number on wide streams, the character itself on narrow ones.
template <> struct TStringStreamableWriter<unsigned char> {
  static void ToWide(std::wostream &stream, unsigned char value) {
    stream << static_cast<unsigned int>(value);
  }
  static void ToNarrow(std::ostream &stream, unsigned char value) {
    stream << static_cast<char>(value);
  }
};

// char: the character (widened by the stream's locale on wide streams).
template <> struct TStringStreamableWriter<char> {
  static void ToWide(std::wostream &stream, char value) { stream << value; }
  static void ToNarrow(std::ostream &stream, char value) { stream << value; }
};

// A wide character: the character on wide streams, its code as a number on narrow ones.
template <> struct TStringStreamableWriter<char16_t> {
  static void ToWide(std::wostream &stream, char16_t value) {
    stream << static_cast<wchar_t>(value);
  }
  static void ToNarrow(std::ostream &stream, char16_t value) {
    stream << static_cast<unsigned int>(value);
  }
};

// wchar_t (a UTF-32 character here): the character on wide streams, its code on narrow ones.
template <> struct TStringStreamableWriter<wchar_t> {
  static void ToWide(std::wostream &stream, wchar_t value) { stream << value; }
  static void ToNarrow(std::ostream &stream, wchar_t value) {
    stream << static_cast<unsigned int>(value);
  }
};

// Narrow texts: UTF-8, decoded for wide streams up to the first invalid sequence.
template <> struct TStringStreamableWriter<const char *> {
  static void ToWide(std::wostream &stream, const char *value);
  static void ToNarrow(std::ostream &stream, const char *value);
};
template <> struct TStringStreamableWriter<char *> : TStringStreamableWriter<const char *> {};
template <> struct TStringStreamableWriter<std::string> {
  static void ToWide(std::wostream &stream, const std::string &value);
  static void ToNarrow(std::ostream &stream, const std::string &value);
};
template <> struct TStringStreamableWriter<TQelString<char>> {
  static void ToWide(std::wostream &stream, const TQelString<char> &value);
  static void ToNarrow(std::ostream &stream, const TQelString<char> &value);
};

// Wide texts: UTF-16, encoded as UTF-8 for narrow streams up to the first invalid character.
template <> struct TStringStreamableWriter<const char16_t *> {
  static void ToWide(std::wostream &stream, const char16_t *value);
  static void ToNarrow(std::ostream &stream, const char16_t *value);
};
template <>
struct TStringStreamableWriter<char16_t *> : TStringStreamableWriter<const char16_t *> {};
template <> struct TStringStreamableWriter<std::u16string> {
  static void ToWide(std::wostream &stream, const std::u16string &value);
  static void ToNarrow(std::ostream &stream, const std::u16string &value);
};
template <> struct TStringStreamableWriter<TQelString<char16_t>> {
  static void ToWide(std::wostream &stream, const TQelString<char16_t> &value);
  static void ToNarrow(std::ostream &stream, const TQelString<char16_t> &value);
};

// Character arrays: the text up to the terminator, converted whole to the other width (an
// invalid text writes nothing).
void WriteNarrowArrayToWide(std::wostream &stream, const char *text, std::size_t capacity);
void WriteNarrowArrayToNarrow(std::ostream &stream, const char *text, std::size_t capacity);
void WriteWideArrayToWide(std::wostream &stream, const char16_t *text, std::size_t capacity);
void WriteWideArrayToNarrow(std::ostream &stream, const char16_t *text, std::size_t capacity);

template <std::size_t N> struct TStringStreamableWriter<char[N]> {
  static void ToWide(std::wostream &stream, const char (&value)[N]) {
    WriteNarrowArrayToWide(stream, value, N);
  }
  static void ToNarrow(std::ostream &stream, const char (&value)[N]) {
    WriteNarrowArrayToNarrow(stream, value, N);
  }
};
template <std::size_t N> struct TStringStreamableWriter<char16_t[N]> {
  static void ToWide(std::wostream &stream, const char16_t (&value)[N]) {
    WriteWideArrayToWide(stream, value, N);
  }
  static void ToNarrow(std::ostream &stream, const char16_t (&value)[N]) {
    WriteWideArrayToNarrow(stream, value, N);
  }
};

} // namespace Qelvane
