#include "core/runtime/FileExtension.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "core/runtime/QelStringHash.h"
#include "core/runtime/Vector.h"

#include <atomic>
#include <cstring>

namespace Qelvane {

namespace {

// An extension text as the map sees it; a stored key points at its table entry's characters.
struct TExtensionKey {
  const char *Text;
  std::uint32_t Length;
  std::uint32_t Hash;
  bool operator==(const TExtensionKey &other) const {
    return Length == other.Length && AsciiCompareNoCaseN(Text, other.Text, Length) == 0;
  }
};

struct TExtensionKeyHash {
  std::uint32_t operator()(const TExtensionKey &key) const { return key.Hash; }
};

class TFileExtensionTable {
public:
  std::int32_t Intern(const char *text, std::size_t length) {
    const TExtensionKey key{text, static_cast<std::uint32_t>(length),
                            StringHash::HashIgnoringCase(text, length)};
    TScopedLock lock(Lock, "TFileExtensionTable");
    if (const auto *entry = Map.Find(key)) {
      return entry->second;
    }
    const auto index = static_cast<std::int32_t>(Texts.size());
    Texts.push_back(TQelString<char>(text, length));
    try {
      Map.InsertNew(TExtensionKey{Texts.back().c_str(), key.Length, key.Hash}, index);
    } catch (...) {
      Texts.pop_back();
      throw;
    }
    return index;
  }

  TQelString<char> Text(std::int32_t index) {
    TScopedLock lock(Lock, "TFileExtensionTable");
    return Texts[static_cast<std::uint32_t>(index)];
  }

private:
  TCriticalSection Lock;
  // The texts by index; a stored key points into its string block, which never moves.
  evector<TQelString<char>> Texts;
  TFastHashMap<TExtensionKey, std::int32_t, TExtensionKeyHash> Map;
};

std::atomic<TFileExtensionTable *> GlobalTable{nullptr};

TFileExtensionTable &RequireTable() {
  TFileExtensionTable *table = GlobalTable.load(std::memory_order_acquire);
  if (table == nullptr) {
    throw EException("File extensions used before the core start-up");
  }
  return *table;
}

} // namespace

TFileExtension::TFileExtension(const char *first, const char *last) {
  if (first == nullptr || first == last) {
    return;
  }
  if (*first == '.') {
    ++first;
  }
  if (first != last) {
    Index = RequireTable().Intern(first, static_cast<std::size_t>(last - first));
  }
}

TFileExtension::TFileExtension(const TQelString<char> &text)
    : TFileExtension(text.c_str(), text.c_str() + text.length()) {}

TFileExtension::TFileExtension(const char *text)
    : TFileExtension(text, text != nullptr ? text + std::strlen(text) : nullptr) {}

TQelString<char> TFileExtension::GetText() const {
  return Index == kNone ? TQelString<char>() : RequireTable().Text(Index);
}

TQelString<char> TFileExtension::ToString() const {
  return Index == kNone ? TQelString<char>() : "." + GetText();
}

void CreateFileExtensionTable() {
  if (GlobalTable.load(std::memory_order_acquire) == nullptr) {
    GlobalTable.store(new TFileExtensionTable(), std::memory_order_release);
  }
}

void DestroyFileExtensionTable() {
  delete GlobalTable.exchange(nullptr, std::memory_order_acq_rel);
}

} // namespace Qelvane
