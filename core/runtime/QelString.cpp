#include "core/runtime/QelString.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/QelStringHash.h"
#include "core/runtime/QelStringPool.h"
#include "core/runtime/UnicodeConversion.h"

#include <new>
#include <ostream>

namespace Qelvane {

namespace {

// Marks a cached hash word as computed; the hash itself keeps 31 bits.
constexpr uint32_t kHashComputedBit = 0x80000000u;

template <class C> const C *EmptyText() {
  static constexpr C kEmpty[1] = {C(0)};
  return kEmpty;
}

template <class C> std::size_t TextLength(const C *text) {
  return text ? std::char_traits<C>::length(text) : 0;
}

template <class C> void ClearHashes(TQelStringBlock<C> *block) {
  block->Hash.store(0, std::memory_order_relaxed);
  block->HashIgnoringCase.store(0, std::memory_order_relaxed);
}

// Reads a cached hash word, computing and storing it on first use.
template <class C, class F>
uint32_t CachedHash(std::atomic<uint32_t> &word, const std::basic_string<C> &text, F compute) {
  uint32_t value = word.load(std::memory_order_relaxed);
  if (value == 0) {
    value = compute(text.data(), text.size()) | kHashComputedBit;
    word.store(value, std::memory_order_relaxed);
  }
  return value & StringHash::kHashMask;
}

int ToPosition(std::size_t position) {
  return position == std::string::npos ? -1 : static_cast<int>(position);
}

} // namespace

template <class C> TQelString<C>::TQelString(const C *text) {
  Create(text, TextLength(text));
}

template <class C> TQelString<C>::TQelString(const C *text, std::size_t length) {
  if (text != nullptr) {
    Create(text, length);
  }
}

template <class C> TQelString<C>::TQelString(const C *first, const C *last) {
  if (first != nullptr && last > first) {
    Create(first, static_cast<std::size_t>(last - first));
  }
}

template <class C> TQelString<C>::TQelString(const TStdString &text) {
  Create(text.data(), text.size());
}

template <class C> TQelString<C>::TQelString(C character) {
  if (character != C(0)) {
    Create(&character, 1);
  }
}

template <class C> void TQelString<C>::Create(const C *text, std::size_t length) {
  if (length == 0) {
    return;
  }
  void *memory = StringPool::AllocateBlock(sizeof(C) == 2);
  TBlock *block;
  try {
    block = new (memory) TBlock();
    block->Text.assign(text, length);
  } catch (...) {
    StringPool::FreeBlock(sizeof(C) == 2, memory);
    throw;
  }
  block->Count.fetch_add(1, std::memory_order_relaxed);
  m_Block = block;
}

template <class C> void TQelString<C>::Release() noexcept {
  if (m_Block == nullptr || !StringPool::Exists(sizeof(C) == 2)) {
    return;
  }
  if (m_Block->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    m_Block->~TBlock();
    StringPool::FreeBlock(sizeof(C) == 2, m_Block);
  }
  m_Block = nullptr;
}

template <class C> void TQelString<C>::MakeUnique() {
  if (m_Block->Count.load(std::memory_order_acquire) != 1) {
    // Copy first: should the copy fail, the string keeps its shared block unchanged.
    TQelString copy(m_Block->Text);
    std::swap(m_Block, copy.m_Block);
  }
  ClearHashes(m_Block);
}

template <class C> TQelString<C> &TQelString<C>::operator=(const TQelString &other) noexcept {
  AddReference(other.m_Block);
  TBlock *old = m_Block;
  m_Block = other.m_Block;
  if (old != nullptr) {
    TQelString dropped;
    dropped.m_Block = old;
  }
  return *this;
}

template <class C> TQelString<C> &TQelString<C>::operator=(TQelString &&other) noexcept {
  if (this != &other) {
    Release();
    m_Block = other.m_Block;
    other.m_Block = nullptr;
  }
  return *this;
}

template <class C> TQelString<C> &TQelString<C>::operator=(const C *text) {
  TQelString replacement(text);
  std::swap(m_Block, replacement.m_Block);
  return *this;
}

template <class C> TQelString<C> &TQelString<C>::operator=(const TStdString &text) {
  TQelString replacement(text);
  std::swap(m_Block, replacement.m_Block);
  return *this;
}

template <class C> const C *TQelString<C>::c_str() const {
  return m_Block ? m_Block->Text.c_str() : EmptyText<C>();
}

template <class C> int32_t TQelString<C>::GetShareCount() const {
  return m_Block ? m_Block->Count.load(std::memory_order_relaxed) : 0;
}

template <class C> C *TQelString<C>::GetWritablePointer(std::size_t position) {
  MakeUnique();
  return &m_Block->Text[position];
}

template <class C> uint32_t TQelString<C>::GetHash() const {
  if (m_Block == nullptr) {
    return 0;
  }
  return CachedHash(m_Block->Hash, m_Block->Text,
                    [](const C *text, std::size_t n) { return StringHash::Hash(text, n); });
}

template <class C> uint32_t TQelString<C>::GetHashIgnoringCase() const {
  if (m_Block == nullptr) {
    return 0;
  }
  return CachedHash(m_Block->HashIgnoringCase, m_Block->Text, [](const C *text, std::size_t n) {
    return StringHash::HashIgnoringCase(text, n);
  });
}

template <class C> bool TQelString<C>::operator==(const TQelString &other) const {
  if (m_Block == other.m_Block) {
    return true;
  }
  if (m_Block == nullptr || other.m_Block == nullptr) {
    return false;
  }
  const uint32_t mine = m_Block->Hash.load(std::memory_order_relaxed);
  const uint32_t theirs = other.m_Block->Hash.load(std::memory_order_relaxed);
  if (mine != 0 && theirs != 0 && mine != theirs) {
    return false;
  }
  return m_Block->Text == other.m_Block->Text;
}

template <class C> bool TQelString<C>::operator==(const C *text) const {
  const std::size_t length = TextLength(text);
  if (m_Block == nullptr) {
    return length == 0;
  }
  return m_Block->Text.size() == length &&
         std::char_traits<C>::compare(m_Block->Text.data(), text, length) == 0;
}

template <class C> bool TQelString<C>::IsSameText(const TQelString &other) const {
  if (m_Block == other.m_Block) {
    return true;
  }
  if (length() != other.length()) {
    return false;
  }
  return AsciiCompareNoCase(c_str(), other.c_str()) == 0;
}

template <class C> bool TQelString<C>::IsSameText(const C *text) const {
  return AsciiCompareNoCase(c_str(), text ? text : EmptyText<C>()) == 0;
}

template <class C> bool TQelString<C>::operator<(const TQelString &other) const {
  if (m_Block == other.m_Block) {
    return false;
  }
  if (m_Block == nullptr) {
    return true;
  }
  if (other.m_Block == nullptr) {
    return false;
  }
  return m_Block->Text.compare(other.m_Block->Text) < 0;
}

template <class C> bool TQelString<C>::StartsWith(const C *prefix) const {
  const std::size_t n = TextLength(prefix);
  return length() >= n && CompareUnitsN(c_str(), prefix ? prefix : EmptyText<C>(), n) == 0;
}

template <class C> bool TQelString<C>::StartsWithIgnoringCase(const C *prefix) const {
  const std::size_t n = TextLength(prefix);
  return length() >= n && AsciiCompareNoCaseN(c_str(), prefix ? prefix : EmptyText<C>(), n) == 0;
}

template <class C> bool TQelString<C>::StartsWith(const TQelString &prefix) const {
  const std::size_t n = prefix.length();
  if (length() < n) {
    return false;
  }
  if (length() == n) {
    return *this == prefix;
  }
  return CompareUnitsN(c_str(), prefix.c_str(), n) == 0;
}

template <class C> bool TQelString<C>::StartsWithIgnoringCase(const TQelString &prefix) const {
  const std::size_t n = prefix.length();
  return length() >= n && AsciiCompareNoCaseN(c_str(), prefix.c_str(), n) == 0;
}

template <class C> bool TQelString<C>::EndsWith(const C *suffix) const {
  const std::size_t n = TextLength(suffix);
  return length() >= n && CompareUnitsN(c_str() + length() - n, suffix, n) == 0;
}

template <class C> bool TQelString<C>::EndsWithIgnoringCase(const C *suffix) const {
  const std::size_t n = TextLength(suffix);
  return length() >= n && AsciiCompareNoCaseN(c_str() + length() - n, suffix, n) == 0;
}

template <class C> int TQelString<C>::Find(const TQelString &needle, int from) const {
  if (from < 0) {
    return -1;
  }
  const std::basic_string_view<C> text(c_str(), length());
  return ToPosition(text.find(std::basic_string_view<C>(needle.c_str(), needle.length()),
                              static_cast<std::size_t>(from)));
}

template <class C> int TQelString<C>::Find(const C *needle, int from) const {
  if (from < 0) {
    return -1;
  }
  const std::basic_string_view<C> text(c_str(), length());
  return ToPosition(text.find(needle ? needle : EmptyText<C>(), static_cast<std::size_t>(from)));
}

template <class C> int TQelString<C>::Find(C character, int from) const {
  if (from < 0) {
    return -1;
  }
  const std::basic_string_view<C> text(c_str(), length());
  return ToPosition(text.find(character, static_cast<std::size_t>(from)));
}

template <class C> int TQelString<C>::FindIgnoringCase(const C *needle, int from) const {
  const std::size_t n = TextLength(needle);
  const std::size_t size = length();
  if (n == 0 || from < 0 || static_cast<std::size_t>(from) > size ||
      n > size - static_cast<std::size_t>(from)) {
    return -1;
  }
  const C *text = c_str();
  for (std::size_t p = static_cast<std::size_t>(from); p + n <= size; ++p) {
    if (AsciiCompareNoCaseN(needle, text + p, n) == 0) {
      return static_cast<int>(p);
    }
  }
  return -1;
}

template <class C> int TQelString<C>::ReverseFind(C character, int from) const {
  const std::basic_string_view<C> text(c_str(), length());
  const std::size_t start = from < 0 ? std::string::npos : static_cast<std::size_t>(from);
  return ToPosition(text.rfind(character, start));
}

template <class C> TQelString<C> TQelString<C>::SubString(std::size_t position, int count) const {
  const std::size_t size = length();
  if (m_Block == nullptr || count == 0 || position >= size) {
    return TQelString();
  }
  const std::size_t available = size - position;
  const std::size_t n = (count < 0 || static_cast<std::size_t>(count) > available)
                            ? available
                            : static_cast<std::size_t>(count);
  if (n == size) {
    return *this;
  }
  return TQelString(m_Block->Text.data() + position, n);
}

template <class C> TQelString<C> TQelString<C>::Right(std::size_t n) const {
  const std::size_t size = length();
  return n >= size ? *this : SubString(size - n);
}

template <class C> TQelString<C> TQelString<C>::WithoutRight(std::size_t n) const {
  const std::size_t size = length();
  return n >= size ? TQelString() : SubString(0, static_cast<int>(size - n));
}

template <class C> TQelString<C> &TQelString<C>::operator+=(const TQelString &text) {
  if (text.m_Block == nullptr) {
    return *this;
  }
  if (m_Block == nullptr) {
    return *this = text;
  }
  // Appending a string to itself: keep a share of the text while the block may change.
  const TQelString keep(text);
  MakeUnique();
  m_Block->Text.append(keep.m_Block->Text);
  return *this;
}

template <class C> TQelString<C> &TQelString<C>::operator+=(const C *text) {
  return Append(text, text + TextLength(text));
}

template <class C> TQelString<C> &TQelString<C>::operator+=(const TStdString &text) {
  return Append(text.data(), text.data() + text.size());
}

template <class C> TQelString<C> &TQelString<C>::operator+=(C character) {
  return Append(&character, &character + 1);
}

template <class C> TQelString<C> &TQelString<C>::Append(const C *first, const C *last) {
  if (first == nullptr || last <= first) {
    return *this;
  }
  if (m_Block == nullptr) {
    Create(first, static_cast<std::size_t>(last - first));
    return *this;
  }
  const C *own = m_Block->Text.data();
  if (first >= own && first < own + m_Block->Text.size()) {
    // The source lies inside this string's own text, which the change may move.
    const TStdString source(first, last);
    MakeUnique();
    m_Block->Text.append(source);
    return *this;
  }
  MakeUnique();
  m_Block->Text.append(first, last);
  return *this;
}

template <class C> void TQelString<C>::Resize(std::size_t n) {
  if (n == 0) {
    *this = TQelString();
    return;
  }
  if (m_Block == nullptr) {
    const TStdString zeros(n, C(0));
    Create(zeros.data(), n);
    return;
  }
  MakeUnique();
  m_Block->Text.resize(n, C(0));
}

template <class C> void TQelString<C>::MakeLower() requires std::is_same_v<C, char> {
  const std::size_t size = length();
  std::size_t first = 0;
  while (first < size && !AsciiIsUpper(AsciiUnitValue(m_Block->Text[first]))) {
    ++first;
  }
  if (first == size) {
    return;
  }
  MakeUnique();
  for (std::size_t i = first; i < size; ++i) {
    m_Block->Text[i] = static_cast<C>(AsciiToLower(AsciiUnitValue(m_Block->Text[i])));
  }
}

template <class C> void TQelString<C>::MakeUpper() requires std::is_same_v<C, char> {
  const std::size_t size = length();
  std::size_t first = 0;
  while (first < size && !AsciiIsLower(AsciiUnitValue(m_Block->Text[first]))) {
    ++first;
  }
  if (first == size) {
    return;
  }
  MakeUnique();
  for (std::size_t i = first; i < size; ++i) {
    m_Block->Text[i] = static_cast<C>(AsciiToUpper(AsciiUnitValue(m_Block->Text[i])));
  }
}

template <class C> TQelString<C> TQelString<C>::ToLower() const requires std::is_same_v<C, char> {
  TQelString copy(*this);
  // clang 14 instantiates this body for every character type despite the constraint.
  if constexpr (std::is_same_v<C, char>) {
    copy.MakeLower();
  }
  return copy;
}

template <class C> TQelString<C> TQelString<C>::ToUpper() const requires std::is_same_v<C, char> {
  TQelString copy(*this);
  // clang 14 instantiates this body for every character type despite the constraint.
  if constexpr (std::is_same_v<C, char>) {
    copy.MakeUpper();
  }
  return copy;
}

template <class C>
void TQelString<C>::ReplaceCharacter(char from, char to) requires std::is_same_v<C, char> {
  if (m_Block == nullptr) {
    return;
  }
  MakeUnique();
  for (C &c : m_Block->Text) {
    if (c == from) {
      c = to;
    }
  }
}

template <class C>
void TQelString<C>::Replace(const TQelString &pattern,
                            const TQelString &replacement) requires std::is_same_v<C, char16_t> {
  if (m_Block == nullptr || pattern.m_Block == nullptr) {
    return;
  }
  const TStdString what = pattern.ToStdString();
  const TStdString with = replacement.ToStdString();
  MakeUnique();
  TStdString &text = m_Block->Text;
  std::size_t position = text.find(what);
  while (position != TStdString::npos) {
    text.replace(position, what.size(), with);
    position = text.find(what, position + with.size());
  }
  if (text.empty()) {
    *this = TQelString();
  }
}

template <class C> TQelString<C> operator+(const TQelString<C> &left, const TQelString<C> &right) {
  if (left.empty()) {
    return right;
  }
  if (right.empty()) {
    return left;
  }
  TQelString<C> result(left);
  result += right;
  return result;
}

template <class C> TQelString<C> operator+(const C *left, const TQelString<C> &right) {
  if (left == nullptr || left[0] == C(0)) {
    return right;
  }
  TQelString<C> result(left);
  result += right;
  return result;
}

template <class C>
TQelString<C> operator+(const std::basic_string<C> &left, const TQelString<C> &right) {
  if (left.empty()) {
    return right;
  }
  TQelString<C> result(left);
  result += right;
  return result;
}

template <class C> TQelString<C> operator+(const TQelString<C> &left, const C *right) {
  TQelString<C> result(left);
  result += right;
  return result;
}

template <class C>
TQelString<C> operator+(const TQelString<C> &left, const std::basic_string<C> &right) {
  TQelString<C> result(left);
  result += right;
  return result;
}

template <class C> TQelString<C> operator+(const TQelString<C> &left, C right) {
  if (left.empty()) {
    return TQelString<C>(right);
  }
  TQelString<C> result(left);
  result += right;
  return result;
}

template class TQelString<char>;
template class TQelString<char16_t>;

#define QEL_INSTANTIATE_STRING_CONCATENATION(C)                                                    \
  template TQelString<C> operator+(const TQelString<C> &, const TQelString<C> &);                  \
  template TQelString<C> operator+(const C *, const TQelString<C> &);                              \
  template TQelString<C> operator+(const std::basic_string<C> &, const TQelString<C> &);           \
  template TQelString<C> operator+(const TQelString<C> &, const C *);                              \
  template TQelString<C> operator+(const TQelString<C> &, const std::basic_string<C> &);           \
  template TQelString<C> operator+(const TQelString<C> &, C);
QEL_INSTANTIATE_STRING_CONCATENATION(char)
QEL_INSTANTIATE_STRING_CONCATENATION(char16_t)
#undef QEL_INSTANTIATE_STRING_CONCATENATION

TQelString<char16_t> StringToWideString(const TQelString<char> &text) {
  std::u16string wide;
  if (!DecodeUtf8(text.c_str(), text.length(), wide)) {
    return TQelString<char16_t>();
  }
  return TQelString<char16_t>(wide);
}

TQelString<char> WideStringToString(const TQelString<char16_t> &text) {
  std::string narrow;
  if (!WideTextToNarrow(text.c_str(), text.length(), narrow)) {
    return TQelString<char>();
  }
  return TQelString<char>(narrow);
}

void CreateStringPools() {
  StringPool::Create(false);
  StringPool::Create(true);
}

void ReleaseStringPools() {
  StringPool::Release(false);
  StringPool::Release(true);
}

bool StringPoolExists(bool wide) {
  return StringPool::Exists(wide);
}

void WriteUtf16ToNarrowStream(std::ostream &stream, const char16_t *text, std::size_t length) {
  const char16_t *p = text;
  const char16_t *end = text + length;
  while (p < end) {
    char bytes[4];
    int count = 0;
    if (EncodeUtf16Step(p, end, bytes, count) != EUnicodeStep::Ok) {
      return;
    }
    stream.write(bytes, count);
  }
}

void WriteUtf8ToWideStream(std::wostream &stream, const char *text, std::size_t length) {
  const char *p = text;
  const char *end = text + length;
  while (p < end) {
    char16_t units[2];
    int count = 0;
    if (DecodeUtf8Step(p, end, units, count) != EUnicodeStep::Ok) {
      return;
    }
    std::wstring wide;
    AppendUtf16ToWchar(wide, units, count);
    stream.write(wide.data(), static_cast<std::streamsize>(wide.size()));
  }
}

void WriteUtf16ToWideStream(std::wostream &stream, const char16_t *text, std::size_t length) {
  std::wstring wide;
  AppendUtf16ToWchar(wide, text, length);
  stream << wide.c_str();
}

std::ostream &operator<<(std::ostream &stream, const TQelString<char> &text) {
  return stream << text.c_str();
}

std::wostream &operator<<(std::wostream &stream, const TQelString<char16_t> &text) {
  WriteUtf16ToWideStream(stream, text.c_str(), text.length());
  return stream;
}

std::ostream &operator<<(std::ostream &stream, const TQelString<char16_t> &text) {
  WriteUtf16ToNarrowStream(stream, text.c_str(), text.length());
  return stream;
}

std::wostream &operator<<(std::wostream &stream, const TQelString<char> &text) {
  WriteUtf8ToWideStream(stream, text.c_str(), text.length());
  return stream;
}

} // namespace Qelvane
