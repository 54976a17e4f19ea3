// Fast tokens: interned names. A token is a 16- or 32-bit index into one of 18 process-wide name
// tables; interning the same name twice in a table gives the same index, so tokens compare and
// hash as integers while the name stays available for display, ordering and comparison with text.
// Names are never removed while the tables live (from core start-up to core clean-up). The
// table a token belongs to, its index width and its case rule are fixed by the token's type.
//
// Reading a token's name takes no lock: name pages never move once allocated, and the page
// directory is sized once, when the table is created, for every index the table will ever hand
// out. A table refuses a name beyond that capacity with an EException instead of wrapping.
#pragma once

#include "core/memory/MemoryDomain.h"
#include "core/runtime/HashWrap.h"
#include "core/runtime/QelString.h"

#include <cstdint>
#include <iosfwd>
#include <type_traits>

namespace Qelvane {

class TCriticalSection;

// Number of process-wide name tables.
constexpr int kFastTokenTableCount = 18;

namespace Detail {

// One name table; reached through the table id. Interning is serialised by the table's lock.
class TFastTokenTable;

// The table of an id (0 to 17); throws EException when the tables do not exist.
TFastTokenTable &GetFastTokenTable(int tableId);
// Interns [text, text + length) and returns its index; a program string brings its cached hash
// and its block, which the table then shares. Throws EException when the table is full.
std::uint32_t InternFastTokenName(int tableId, const char *text, std::size_t length);
std::uint32_t InternFastTokenName(int tableId, const TQelString<char> &name);
// Looks [text, text + length) up without interning it: true and its index when the table holds
// the name (under the table's case rule), false otherwise.
bool FindFastTokenName(int tableId, const char *text, std::size_t length, std::uint32_t &index);
// The stored name of an index (no lock).
const TQelString<char> &GetFastTokenEntry(int tableId, std::uint32_t index);
// Names in the table, entry 0 included.
std::uint32_t GetFastTokenTableCount(int tableId);
TCriticalSection &GetFastTokenTableLock(int tableId);
// Text comparisons under the table's case rule.
bool FastTokenNameEquals(int tableId, std::uint32_t index, const char *text, std::size_t length);
bool FastTokenNameEquals(int tableId, std::uint32_t index, const TQelString<char> &text);
bool FastTokenNameLess(int tableId, std::uint32_t a, std::uint32_t b);

// The fixed parameter set of each table: index width and case rule.
inline constexpr bool kFastTokenTableWide[kFastTokenTableCount] = {
    false, true, false, true,  true,  true, false, false, false,
    false, true, true,  false, false, true, true,  true,  true};
inline constexpr bool kFastTokenTableNoCase[kFastTokenTableCount] = {
    false, false, false, true,  true, true,  true, true, true,
    false, false, true,  false, true, false, true, true, true};

// Writers of a token's name to message streams (the formatter's parameters).
void WriteFastTokenName(std::ostream &stream, const TQelString<char> &name);
void WriteFastTokenName(std::wostream &stream, const TQelString<char> &name);

} // namespace Detail

// Creates the 18 tables, each holding the empty name at index 0 (core start-up).
void CreateFastTokenTables();
// Destroys the 18 tables (core clean-up); every token becomes invalid.
void DestroyFastTokenTables();
// True while the tables exist.
bool FastTokenTablesExist();

template <int TableId, int Wide, int CaseInsensitive, int Reserved, class TDomain>
class TFastToken {
  static_assert(TableId >= 0 && TableId < kFastTokenTableCount, "there are 18 name tables");
  static_assert((Wide != 0) == Detail::kFastTokenTableWide[TableId] &&
                    (CaseInsensitive != 0) == Detail::kFastTokenTableNoCase[TableId],
                "each name table has exactly one parameter set");
  static_assert(std::is_same_v<TDomain, Domain::TMemoryDomainTag>,
                "name tables allocate in the engine's memory domain");

public:
  using TIndex = std::conditional_t<Wide != 0, std::uint32_t, std::uint16_t>;
  static constexpr int kTableId = TableId;
  static constexpr bool kIgnoresCase = CaseInsensitive != 0;

  // The empty name, index 0.
  TFastToken() = default;
  // Interns the name (its cached hash is reused).
  TFastToken(const TQelString<char> &name)
      : Index(static_cast<TIndex>(Detail::InternFastTokenName(TableId, name))) {}
  // Interns a NUL-terminated name (non-null; the empty text is the empty name).
  TFastToken(const char *name)
      : Index(static_cast<TIndex>(
            Detail::InternFastTokenName(TableId, name, std::char_traits<char>::length(name)))) {}
  // Interns the characters of [first, last).
  TFastToken(const char *first, const char *last)
      : Index(static_cast<TIndex>(
            Detail::InternFastTokenName(TableId, first, static_cast<std::size_t>(last - first)))) {}

  // The token of a NUL-terminated name the table already holds, without interning it (names read
  // from data must not fill a process-wide table); false, token untouched, when it holds none.
  static bool TryFind(const char *name, TFastToken &token) {
    std::uint32_t index = 0;
    if (!Detail::FindFastTokenName(TableId, name, std::char_traits<char>::length(name), index)) {
      return false;
    }
    token.Index = static_cast<TIndex>(index);
    return true;
  }

  // A token of a known index (indices read back from the table, or stored during this run).
  static TFastToken FromIndex(TIndex index) {
    TFastToken token;
    token.Index = index;
    return token;
  }

  TIndex GetIndex() const { return Index; }
  // The table's entry for the index, read without a lock.
  const TQelString<char> &GetEntry() const { return Detail::GetFastTokenEntry(TableId, Index); }
  // The name's characters ("" for the empty name).
  const char *c_str() const { return GetEntry().c_str(); }
  // Copies the name and its NUL into a buffer the caller sizes; returns the name's length.
  std::size_t CopyTo(char *buffer) const {
    const TQelString<char> &name = GetEntry();
    const std::size_t length = name.length();
    std::char_traits<char>::copy(buffer, name.c_str(), length + 1);
    return length;
  }

  bool operator==(const TFastToken &other) const { return Index == other.Index; }
  bool operator!=(const TFastToken &other) const { return Index != other.Index; }
  // By text under the table's case rule; index 0 equals a null or empty text.
  bool operator==(const TQelString<char> &text) const {
    return Detail::FastTokenNameEquals(TableId, Index, text);
  }
  bool operator!=(const TQelString<char> &text) const { return !(*this == text); }
  bool operator==(const char *text) const {
    return Detail::FastTokenNameEquals(TableId, Index, text,
                                       text ? std::char_traits<char>::length(text) : 0);
  }
  bool operator!=(const char *text) const { return !(*this == text); }
  // By the names' text order under the table's case rule (the empty name first).
  bool operator<(const TFastToken &other) const {
    return Index != other.Index && Detail::FastTokenNameLess(TableId, Index, other.Index);
  }

  // Names in the table, entry 0 included.
  static std::uint32_t GetTableCount() { return Detail::GetFastTokenTableCount(TableId); }
  // The table's lock; hold it while walking the names by index.
  static TCriticalSection &GetTableLock() { return Detail::GetFastTokenTableLock(TableId); }

private:
  TIndex Index = 0;
};

// The 18 token types, one per table.
using TFastToken0 = TFastToken<0, 0, 0, 0, Domain::TMemoryDomainTag>;
using TFastToken1 = TFastToken<1, 1, 0, 0, Domain::TMemoryDomainTag>;
using TFastToken2 = TFastToken<2, 0, 0, 0, Domain::TMemoryDomainTag>;
using TFastToken3 = TFastToken<3, 1, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken4 = TFastToken<4, 1, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken5 = TFastToken<5, 1, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken6 = TFastToken<6, 0, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken7 = TFastToken<7, 0, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken8 = TFastToken<8, 0, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken9 = TFastToken<9, 0, 0, 0, Domain::TMemoryDomainTag>;
using TFastToken10 = TFastToken<10, 1, 0, 0, Domain::TMemoryDomainTag>;
using TFastToken11 = TFastToken<11, 1, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken12 = TFastToken<12, 0, 0, 0, Domain::TMemoryDomainTag>;
using TFastToken13 = TFastToken<13, 0, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken14 = TFastToken<14, 1, 0, 0, Domain::TMemoryDomainTag>;
using TFastToken15 = TFastToken<15, 1, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken16 = TFastToken<16, 1, 1, 0, Domain::TMemoryDomainTag>;
using TFastToken17 = TFastToken<17, 1, 1, 0, Domain::TMemoryDomainTag>;

// Mount aliases of file names live in table 7.
using TMountAliasToken = TFastToken7;

// A token's name as a message parameter.
template <class T, class Enable> struct TStringStreamableWriter;
template <int A, int B, int C, int D, class E>
struct TStringStreamableWriter<TFastToken<A, B, C, D, E>, void> {
  static void ToWide(std::wostream &stream, const TFastToken<A, B, C, D, E> &token) {
    Detail::WriteFastTokenName(stream, token.GetEntry());
  }
  static void ToNarrow(std::ostream &stream, const TFastToken<A, B, C, D, E> &token) {
    Detail::WriteFastTokenName(stream, token.GetEntry());
  }
};

namespace HashWrap {
// Tokens hash their index like an integer key of their width.
template <int A, int B, int C, int D, class E>
struct default_hash<TFastToken<A, B, C, D, E>, void> {
  std::uint32_t operator()(const TFastToken<A, B, C, D, E> &token) const {
    if constexpr (B != 0) {
      return HashInteger32(token.GetIndex());
    } else {
      return HashInteger16(token.GetIndex());
    }
  }
};
} // namespace HashWrap

} // namespace Qelvane
