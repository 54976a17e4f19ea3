#include "core/runtime/FastToken.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelStringHash.h"
#include "core/runtime/StringStreamable.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace Qelvane {

namespace Detail {

namespace {

// Names per page: the entry of index i is entry i & 1023 of page i >> 10.
constexpr std::uint32_t kPageShift = 10;
constexpr std::uint32_t kPageSize = 1u << kPageShift;
// Page directories are sized once: every 16-bit index (64 pages), and 2048 pages (2,097,152
// names) for 32-bit tables. A directory that never grows is what lets readers skip the lock.
constexpr std::uint32_t kNarrowPageCount = 64;
constexpr std::uint32_t kWidePageCount = 2048;

// A name as the index map sees it: the text is either the caller's (while looking up) or the
// stored entry's (once inserted, the same block as the page entry), so finding an existing name
// copies nothing.
struct TNameKey {
  const char *Text;
  std::uint32_t Length;
  std::uint32_t Hash;
  bool IgnoreCase;

  bool operator==(const TNameKey &other) const {
    if (Length != other.Length) {
      return false;
    }
    return IgnoreCase ? AsciiCompareNoCaseN(Text, other.Text, Length) == 0
                      : std::memcmp(Text, other.Text, Length) == 0;
  }
};

struct TNameKeyHash {
  std::uint32_t operator()(const TNameKey &key) const { return key.Hash; }
};

} // namespace

class TFastTokenTable {
public:
  TFastTokenTable(int tableId, bool ignoreCase, std::uint32_t pageCount)
      : TableId(tableId), IgnoreCase(ignoreCase), PageCount(pageCount),
        Pages(new std::atomic<TQelString<char> *>[pageCount]) {
    for (std::uint32_t i = 0; i < PageCount; ++i) {
      Pages[i].store(nullptr, std::memory_order_relaxed);
    }
    // Entry 0 is the empty name, found under the empty key.
    Pages[0].store(new TQelString<char>[kPageSize], std::memory_order_release);
    IndexMap.InsertNew(TNameKey{"", 0, 0, IgnoreCase}, 0u);
    Count.store(1, std::memory_order_release);
  }

  ~TFastTokenTable() {
    IndexMap.FreeStorage();
    for (std::uint32_t page = PageCount; page-- > 0;) {
      delete[] Pages[page].load(std::memory_order_relaxed);
    }
    delete[] Pages;
  }

  TFastTokenTable(const TFastTokenTable &) = delete;
  TFastTokenTable &operator=(const TFastTokenTable &) = delete;

  std::uint32_t Intern(const char *text, std::size_t length, std::uint32_t hash,
                       const TQelString<char> *existing) {
    const TNameKey key{text, static_cast<std::uint32_t>(length), hash, IgnoreCase};
    TScopedLock lock(Lock, "TFastTokenTable");
    if (const auto *entry = IndexMap.Find(key)) {
      return entry->second;
    }
    const std::uint32_t index = Count.load(std::memory_order_relaxed);
    if (index >= PageCount * kPageSize) {
      char message[128];
      std::snprintf(message, sizeof message, "Fast token table %d is full (%u names)", TableId,
                    index);
      throw EException(message);
    }
    std::atomic<TQelString<char> *> &pageSlot = Pages[index >> kPageShift];
    TQelString<char> *page = pageSlot.load(std::memory_order_relaxed);
    if (page == nullptr) {
      page = new TQelString<char>[kPageSize];
      pageSlot.store(page, std::memory_order_release);
    }
    // The page entry and the map's key share one string block.
    TQelString<char> name = existing != nullptr ? *existing : TQelString<char>(text, length);
    IndexMap.InsertNew(TNameKey{name.c_str(), key.Length, hash, IgnoreCase}, index);
    page[index & (kPageSize - 1)] = name;
    Count.store(index + 1, std::memory_order_release);
    return index;
  }

  bool Find(const char *text, std::size_t length, std::uint32_t hash, std::uint32_t &index) {
    if (length > 0xFFFFFFFFu) {
      return false;
    }
    const TNameKey key{text, static_cast<std::uint32_t>(length), hash, IgnoreCase};
    TScopedLock lock(Lock, "TFastTokenTable");
    if (const auto *entry = IndexMap.Find(key)) {
      index = entry->second;
      return true;
    }
    return false;
  }

  const TQelString<char> &Entry(std::uint32_t index) const {
    return Pages[index >> kPageShift].load(std::memory_order_acquire)[index & (kPageSize - 1)];
  }

  std::uint32_t GetCount() const { return Count.load(std::memory_order_acquire); }
  TCriticalSection &GetLock() { return Lock; }
  bool IgnoresCase() const { return IgnoreCase; }

private:
  const int TableId;
  const bool IgnoreCase;
  const std::uint32_t PageCount;
  TCriticalSection Lock;
  TFastHashMap<TNameKey, std::uint32_t, TNameKeyHash> IndexMap;
  std::atomic<TQelString<char> *> *const Pages;
  std::atomic<std::uint32_t> Count{0};
};

namespace {

std::atomic<TFastTokenTable *> Tables[kFastTokenTableCount];

std::uint32_t HashOf(bool ignoreCase, const char *text, std::size_t length) {
  return ignoreCase ? StringHash::HashIgnoringCase(text, length) : StringHash::Hash(text, length);
}

} // namespace

TFastTokenTable &GetFastTokenTable(int tableId) {
  TFastTokenTable *table = Tables[tableId].load(std::memory_order_acquire);
  if (table == nullptr) {
    throw EException("Fast token tables used before the core start-up");
  }
  return *table;
}

std::uint32_t InternFastTokenName(int tableId, const char *text, std::size_t length) {
  TFastTokenTable &table = GetFastTokenTable(tableId);
  return table.Intern(text, length, HashOf(table.IgnoresCase(), text, length), nullptr);
}

std::uint32_t InternFastTokenName(int tableId, const TQelString<char> &name) {
  TFastTokenTable &table = GetFastTokenTable(tableId);
  const std::uint32_t hash = table.IgnoresCase() ? name.GetHashIgnoringCase() : name.GetHash();
  return table.Intern(name.c_str(), name.length(), hash, name.empty() ? nullptr : &name);
}

bool FindFastTokenName(int tableId, const char *text, std::size_t length, std::uint32_t &index) {
  TFastTokenTable &table = GetFastTokenTable(tableId);
  return table.Find(text, length, HashOf(table.IgnoresCase(), text, length), index);
}

const TQelString<char> &GetFastTokenEntry(int tableId, std::uint32_t index) {
  return Tables[tableId].load(std::memory_order_acquire)->Entry(index);
}

std::uint32_t GetFastTokenTableCount(int tableId) {
  return GetFastTokenTable(tableId).GetCount();
}

TCriticalSection &GetFastTokenTableLock(int tableId) {
  return GetFastTokenTable(tableId).GetLock();
}

bool FastTokenNameEquals(int tableId, std::uint32_t index, const char *text, std::size_t length) {
  if (index == 0) {
    return length == 0;
  }
  const TQelString<char> &name = GetFastTokenEntry(tableId, index);
  if (name.length() != length) {
    return false;
  }
  return kFastTokenTableNoCase[tableId] ? AsciiCompareNoCaseN(name.c_str(), text, length) == 0
                                        : std::memcmp(name.c_str(), text, length) == 0;
}

bool FastTokenNameEquals(int tableId, std::uint32_t index, const TQelString<char> &text) {
  if (index == 0) {
    return text.empty();
  }
  const TQelString<char> &name = GetFastTokenEntry(tableId, index);
  // Exact tables compare program strings, whose cached hashes reject most mismatches at once.
  return kFastTokenTableNoCase[tableId] ? name.IsSameText(text) : name == text;
}

bool FastTokenNameLess(int tableId, std::uint32_t a, std::uint32_t b) {
  const TQelString<char> &left = GetFastTokenEntry(tableId, a);
  const TQelString<char> &right = GetFastTokenEntry(tableId, b);
  if (!kFastTokenTableNoCase[tableId]) {
    return left < right;
  }
  const std::size_t shorter = std::min(left.length(), right.length());
  const int order = AsciiCompareNoCaseN(left.c_str(), right.c_str(), shorter);
  return order != 0 ? order < 0 : left.length() < right.length();
}

void WriteFastTokenName(std::ostream &stream, const TQelString<char> &name) {
  TStringStreamableWriter<TQelString<char>>::ToNarrow(stream, name);
}

void WriteFastTokenName(std::wostream &stream, const TQelString<char> &name) {
  TStringStreamableWriter<TQelString<char>>::ToWide(stream, name);
}

} // namespace Detail

void CreateFastTokenTables() {
  for (int id = 0; id < kFastTokenTableCount; ++id) {
    if (Detail::Tables[id].load(std::memory_order_acquire) == nullptr) {
      const std::uint32_t pages =
          Detail::kFastTokenTableWide[id] ? Detail::kWidePageCount : Detail::kNarrowPageCount;
      Detail::Tables[id].store(
          new Detail::TFastTokenTable(id, Detail::kFastTokenTableNoCase[id], pages),
          std::memory_order_release);
    }
  }
}

void DestroyFastTokenTables() {
  for (auto &slot : Detail::Tables) {
    delete slot.exchange(nullptr, std::memory_order_acq_rel);
  }
}

bool FastTokenTablesExist() {
  return Detail::Tables[0].load(std::memory_order_acquire) != nullptr;
}

} // namespace Qelvane
