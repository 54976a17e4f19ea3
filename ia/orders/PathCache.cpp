#include "ia/orders/PathCache.h"

#include <stdexcept>

namespace Qelvane::IA {
namespace {

// Far beyond any table the opponent sizes, and the slot indices stay 32-bit.
constexpr std::uint64_t kLargestEntryCount = std::uint64_t(1) << 24;

std::uint32_t PathCacheRowsFor(std::uint32_t rows) {
  std::uint32_t power = 1;
  while (power < rows && power < (std::uint32_t(1) << 31)) {
    power <<= 1;
  }
  return power;
}

} // namespace

TPathCache::TPathCache(std::uint32_t slotsPerRow, std::uint32_t rowCount)
    : SlotsPerRow(slotsPerRow), RowCount(PathCacheRowsFor(rowCount)) {
  if (std::uint64_t(SlotsPerRow) * RowCount > kLargestEntryCount) {
    throw std::length_error("TPathCache: too many slots");
  }
  Entries.Resize(SlotsPerRow * RowCount);
}

std::uint32_t TPathCache::RowOf(const TPathDatabaseKey &key) const {
  return HashPathDatabaseKey(key) & (RowCount - 1);
}

TStrategicPathHolder *TPathCache::Find(const TPathDatabaseKey &key, std::int32_t tick) {
  if (SlotsPerRow == 0) {
    return nullptr;
  }
  TEntry *row = Entries.data() + std::size_t(RowOf(key)) * SlotsPerRow;
  for (std::uint32_t i = 0; i < SlotsPerRow; ++i) {
    TEntry &entry = row[i];
    if (entry.Answer != nullptr && entry.Key == key) {
      entry.Stamp = tick;
      return entry.Answer.Get();
    }
  }
  return nullptr;
}

void TPathCache::Store(const TPathDatabaseKey &key, TStrategicPathHolder *answer,
                       std::int32_t tick) {
  if (SlotsPerRow == 0) {
    return;
  }
  TEntry *row = Entries.data() + std::size_t(RowOf(key)) * SlotsPerRow;
  TEntry *chosen = &row[0];
  for (std::uint32_t i = 0; i < SlotsPerRow; ++i) {
    if (row[i].Stamp == kNeverUsed) {
      chosen = &row[i];
      break;
    }
    if (row[i].Stamp < chosen->Stamp) {
      chosen = &row[i];
    }
  }
  chosen->Key = key;
  chosen->Answer = answer;
  chosen->Stamp = tick;
}

void TPathCache::Flush() {
  for (TEntry &entry : Entries) {
    entry.Answer = nullptr;
    entry.Stamp = kNeverUsed;
  }
}

} // namespace Qelvane::IA
