#pragma once
// The program string: the text type of every name, key, message and file name of the engine.
//
// A program string is one pointer to a shared block taken from a lock-free block pool: the block
// holds an atomic share count, two cached hashes (case-sensitive and ignoring case, computed on
// first use) and the text. A null pointer is the empty string and no block ever holds an empty
// text, so "is empty" is one pointer test. Copies share the block (one atomic increment, no heap
// call); a change first gives the changed string a block of its own when the block is shared.
//
// TQelString<char> holds UTF-8 and TQelString<char16_t> UTF-16 (the wide program string; wchar_t
// is 32-bit here and is used only by wide standard streams). One thread changes a given string
// variable at a time; any number of threads may hold copies of the same block.
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace Qelvane {

// Shared part of a program string, one block of the string pool of its width.
template <class C> struct TQelStringBlock {
  // Program strings pointing here.
  std::atomic<int32_t> Count{0};
  // Case-sensitive hash with bit 31 set once computed; 0 = not computed. Relaxed atomics: two
  // threads computing it store the same value.
  std::atomic<uint32_t> Hash{0};
  // Case-insensitive hash, same convention.
  std::atomic<uint32_t> HashIgnoringCase{0};
  // The characters, never empty.
  std::basic_string<C> Text;
};

template <class C> class TQelString {
public:
  using TChar = C;
  using TStdString = std::basic_string<C>;
  using TBlock = TQelStringBlock<C>;

  // The empty string (null).
  TQelString() = default;
  // A copy of a zero-terminated text; null when the pointer is null or the text empty.
  TQelString(const C *text);
  // A copy of length characters; null when the pointer is null or the length 0.
  TQelString(const C *text, std::size_t length);
  // A copy of [first, last); null when the range is empty.
  TQelString(const C *first, const C *last);
  // A copy of a standard string; null when it is empty.
  TQelString(const TStdString &text);
  // A one-character string; null for the zero character.
  explicit TQelString(C character);
  // Shares the other string's block.
  TQelString(const TQelString &other) noexcept : m_Block(other.m_Block) { AddReference(m_Block); }
  // Takes the other string's block; the other becomes null.
  TQelString(TQelString &&other) noexcept : m_Block(other.m_Block) { other.m_Block = nullptr; }
  ~TQelString() { Release(); }

  // Shares the other block (its count raised first), then releases the old one.
  TQelString &operator=(const TQelString &other) noexcept;
  TQelString &operator=(TQelString &&other) noexcept;
  // Releases the old block, then copies the text (null when empty).
  TQelString &operator=(const C *text);
  TQelString &operator=(const TStdString &text);

  // Drops this string's share of its block; the string becomes null. Does nothing once the
  // string pools have been released at the end of the process.
  void Release() noexcept;

  // True for the empty (null) string.
  bool empty() const { return m_Block == nullptr; }
  bool IsEmpty() const { return m_Block == nullptr; }
  // The zero-terminated text; an empty text for null.
  const C *c_str() const;
  // Characters in the text.
  std::size_t length() const { return m_Block ? m_Block->Text.size() : 0; }
  std::size_t size() const { return length(); }
  // Bytes of the text (twice the character count for the wide string).
  std::size_t ByteLength() const { return length() * sizeof(C); }
  // The character at a position inside the text of a non-null string.
  C operator[](std::size_t position) const { return m_Block->Text[position]; }
  // Address of a character for writing: the block is made unique and both hashes cleared.
  C *GetWritablePointer(std::size_t position);
  // A copy of the text.
  TStdString ToStdString() const { return m_Block ? m_Block->Text : TStdString(); }
  // The block shared by this string (null when empty) and its share count (0 when empty).
  const TBlock *GetBlock() const { return m_Block; }
  int32_t GetShareCount() const;

  // Cached case-sensitive hash (31 bits); 0 for null.
  uint32_t GetHash() const;
  // Cached case-insensitive hash (31 bits); 0 for null.
  uint32_t GetHashIgnoringCase() const;

  // Equality: same block, else not when one is null or both cached hashes differ, else the texts.
  bool operator==(const TQelString &other) const;
  bool operator!=(const TQelString &other) const { return !(*this == other); }
  // A null string equals a null or empty text; otherwise length and characters must match.
  bool operator==(const C *text) const;
  bool operator!=(const C *text) const { return !(*this == text); }
  // Equality ignoring ASCII case.
  bool IsSameText(const TQelString &other) const;
  bool IsSameText(const C *text) const;

  // Ordering: null first, then the standard string comparison.
  bool operator<(const TQelString &other) const;
  bool operator<=(const TQelString &other) const { return !(other < *this); }
  bool operator>(const TQelString &other) const { return other < *this; }
  bool operator>=(const TQelString &other) const { return !(*this < other); }

  // Prefix and suffix tests.
  bool StartsWith(const C *prefix) const;
  bool StartsWithIgnoringCase(const C *prefix) const;
  bool StartsWith(const TQelString &prefix) const;
  bool StartsWithIgnoringCase(const TQelString &prefix) const;
  bool EndsWith(const C *suffix) const;
  bool EndsWithIgnoringCase(const C *suffix) const;

  // Positions of a text or character at or after a position; -1 when not found.
  int Find(const TQelString &needle, int from = 0) const;
  int Find(const C *needle, int from = 0) const;
  int Find(C character, int from = 0) const;
  // First position at or after from where needle matches ignoring case; -1 for an empty needle.
  int FindIgnoringCase(const C *needle, int from = 0) const;
  // Last position of a character at or before from (-1: from the end); -1 when not found.
  int ReverseFind(C character, int from = -1) const;

  // count characters from position (-1: to the end); the same block for the whole text, null
  // for an empty result.
  TQelString SubString(std::size_t position, int count = -1) const;
  // The first n characters.
  TQelString Left(std::size_t n) const { return SubString(0, static_cast<int>(n)); }
  // The last n characters.
  TQelString Right(std::size_t n) const;
  // The text without its first n characters.
  TQelString WithoutLeft(std::size_t n) const { return SubString(n); }
  // The text without its last n characters.
  TQelString WithoutRight(std::size_t n) const;

  // Appending; an empty text changes nothing, a null target shares an appended string's block.
  TQelString &operator+=(const TQelString &text);
  TQelString &operator+=(const C *text);
  TQelString &operator+=(const TStdString &text);
  TQelString &operator+=(C character);
  TQelString &Append(const C *first, const C *last);

  // Cuts the text to n characters or pads it with zero characters; 0 makes the string null.
  void Resize(std::size_t n);

  // In-place ASCII case conversion; the block is copied only when a character changes.
  void MakeLower() requires std::is_same_v<C, char>;
  void MakeUpper() requires std::is_same_v<C, char>;
  // Copying case conversions.
  TQelString ToLower() const requires std::is_same_v<C, char>;
  TQelString ToUpper() const requires std::is_same_v<C, char>;
  // Replaces every occurrence of one character by another.
  void ReplaceCharacter(char from, char to) requires std::is_same_v<C, char>;
  // Replaces every occurrence of a non-empty pattern, searching on after each inserted text.
  void Replace(const TQelString &pattern,
               const TQelString &replacement) requires std::is_same_v<C, char16_t>;

private:
  static void AddReference(TBlock *block) noexcept {
    if (block) {
      block->Count.fetch_add(1, std::memory_order_relaxed);
    }
  }
  // Points this (null) string at a new block holding text.
  void Create(const C *text, std::size_t length);
  // Gives this non-null string a block of its own and clears both cached hashes.
  void MakeUnique();

  TBlock *m_Block = nullptr;
};

using TQelStringNarrow = TQelString<char>;
using TQelStringWide = TQelString<char16_t>;

// Concatenations; no operand changes, shared blocks are reused where one side is empty.
template <class C> TQelString<C> operator+(const TQelString<C> &left, const TQelString<C> &right);
template <class C> TQelString<C> operator+(const C *left, const TQelString<C> &right);
template <class C>
TQelString<C> operator+(const std::basic_string<C> &left, const TQelString<C> &right);
template <class C> TQelString<C> operator+(const TQelString<C> &left, const C *right);
template <class C>
TQelString<C> operator+(const TQelString<C> &left, const std::basic_string<C> &right);
template <class C> TQelString<C> operator+(const TQelString<C> &left, C right);

// Narrow to wide: strict UTF-8 decoding; an invalid text gives the empty string.
TQelString<char16_t> StringToWideString(const TQelString<char> &text);
// Wide to narrow: UTF-8 bytes carried in a wide text pass through, anything else is encoded
// strictly; an invalid text gives the empty string.
TQelString<char> WideStringToString(const TQelString<char16_t> &text);

// Creates the narrow and the wide string pools; strings built before this call create them on
// first use.
void CreateStringPools();
// Ends both pools at the very end of the process: texts of blocks still in use are destroyed,
// every chunk is given back, and releasing a string does nothing from then on.
void ReleaseStringPools();
// Whether the pool of a width exists.
bool StringPoolExists(bool wide);

// Stream output (see UnicodeConversion.h for how wide text meets wchar_t streams).
std::ostream &operator<<(std::ostream &stream, const TQelString<char> &text);
std::wostream &operator<<(std::wostream &stream, const TQelString<char16_t> &text);
std::ostream &operator<<(std::ostream &stream, const TQelString<char16_t> &text);
std::wostream &operator<<(std::wostream &stream, const TQelString<char> &text);
// Writes UTF-16 text to a narrow stream as UTF-8, stopping silently at the first invalid unit.
void WriteUtf16ToNarrowStream(std::ostream &stream, const char16_t *text, std::size_t length);
// Writes UTF-8 text to a wide stream, stopping silently at the first invalid sequence.
void WriteUtf8ToWideStream(std::wostream &stream, const char *text, std::size_t length);
// Writes UTF-16 text to a wide stream as a wide text (width and fill honoured).
void WriteUtf16ToWideStream(std::wostream &stream, const char16_t *text, std::size_t length);

extern template class TQelString<char>;
extern template class TQelString<char16_t>;

} // namespace Qelvane
