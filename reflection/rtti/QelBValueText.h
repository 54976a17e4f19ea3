// How the value cells spell their values and feed them to digests, one overload per value type.
// Numbers print with the stream's own flags; vectors as "<x,y,...>"; object references, map keys
// and values as addresses; every list or map entry ends with ";". Digests take numbers as they lie
// in memory, strings after a four-letter tag ("STRC", "STRW"), containers after "VECT" or "DICO";
// addresses and path nodes are fed pointer-wide, so they mean something within one run only.
#pragma once

#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/MD5Digest.h"
#include "reflection/rtti/QelBValues.h"

#include <locale>
#include <ostream>
#include <sstream>
#include <type_traits>

namespace Qelvane::QelBValueText {

// The longest file-name text a cell prints, the terminator of its fixed buffer excluded.
inline constexpr std::size_t kMaxFileNameText = 1023;

inline void FeedBytes(MD5Context &context, const void *bytes, std::size_t count) {
  MD5Update(context, bytes, static_cast<std::ptrdiff_t>(count));
}
// A four-letter tag, letters in written order.
inline void FeedTag(MD5Context &context, const char (&tag)[5]) {
  FeedBytes(context, tag, 4);
}
inline void FeedAddress(MD5Context &context, const void *address) {
  FeedBytes(context, &address, sizeof(address));
}

// ---- Text ----------------------------------------------------------------------------------

template <class T>
requires std::is_arithmetic_v<T>
void Print(std::ostream &stream, T value) {
  stream << value;
}
template <class S, int N> void Print(std::ostream &stream, const QelVector<S, N> &value) {
  const S *lanes = &value.x;
  stream << '<';
  for (int i = 0; i < N; ++i) {
    if (i != 0) {
      stream << ',';
    }
    stream << lanes[i];
  }
  stream << '>';
}
void Print(std::ostream &stream, const ColorBGRA &value);
void Print(std::ostream &stream, const refptr<RTTI::TBaseClass> &value);
void Print(std::ostream &stream, const TFileName &value);
void Print(std::ostream &stream, const TQelString<char> &value);
void Print(std::ostream &stream, const TQelString<char16_t> &value);
void Print(std::ostream &stream, const TQelBReferenceMap &value);
template <class E> void Print(std::ostream &stream, const evector<E> &value) {
  for (const E &element : value) {
    Print(stream, element);
    stream << ';';
  }
}

// The printed text, made in a string stream on the thread's own heap with the classic locale
// (a global locale must not change data texts).
template <class T> TQelString<char> ToText(const T &value) {
  std::basic_ostringstream<char, std::char_traits<char>, thread_local_allocator<char>> stream;
  stream.imbue(std::locale::classic());
  Print(stream, value);
  const auto text = stream.str();
  return TQelString<char>(text.data(), text.size());
}
// The string cells answer their string itself (shared) or converted.
inline TQelString<char> ToText(const TQelString<char> &value) {
  return value;
}
inline TQelString<char> ToText(const TQelString<char16_t> &value) {
  return WideStringToString(value);
}

// ---- Digest --------------------------------------------------------------------------------

// Elements and scalars: their bytes as they lie in memory.
template <class T>
requires std::is_arithmetic_v<T>
void FeedRaw(MD5Context &context, const T &value) {
  FeedBytes(context, &value, sizeof(value));
}
inline void FeedRaw(MD5Context &context, const refptr<RTTI::TBaseClass> &value) {
  FeedAddress(context, value.Get());
}
inline void FeedRaw(MD5Context &context, const TQelString<char> &value) {
  FeedBytes(context, value.c_str(), value.ByteLength());
}

template <class T>
requires std::is_arithmetic_v<T>
void Feed(MD5Context &context, const T &value) {
  FeedRaw(context, value);
}
template <class S, int N> void Feed(MD5Context &context, const QelVector<S, N> &value) {
  const S *lanes = &value.x;
  for (int i = 0; i < N; ++i) {
    FeedRaw(context, lanes[i]);
  }
}
inline void Feed(MD5Context &context, const ColorBGRA &value) {
  FeedBytes(context, &value, sizeof(value));
}
inline void Feed(MD5Context &context, const refptr<RTTI::TBaseClass> &value) {
  FeedRaw(context, value);
}
void Feed(MD5Context &context, const TFileName &value);
void Feed(MD5Context &context, const TQelString<char> &value);
void Feed(MD5Context &context, const TQelString<char16_t> &value);
void Feed(MD5Context &context, const TQelBReferenceMap &value);
template <class E> void Feed(MD5Context &context, const evector<E> &value) {
  FeedTag(context, "VECT");
  for (const E &element : value) {
    FeedRaw(context, element);
  }
}

} // namespace Qelvane::QelBValueText
