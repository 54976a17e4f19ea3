// The path database's answers, reused through a set-associative table of fixed size: a key's
// hash picks a row of a few slots, a hit stamps its slot with the tick, and a store into a full
// row replaces the slot used longest ago. Fixed size keeps the opponent's planning memory flat;
// the stamps make the replacement depend on ticks only, never on addresses or timing.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "ia/orders/PathDatabaseKey.h"
#include "ia/orders/StrategicPathHolder.h"

#include <cstdint>

namespace Qelvane::IA {

class TPathCache {
public:
  // A slot never used carries this stamp.
  static constexpr std::int32_t kNeverUsed = -1;

  struct TEntry {
    TPathDatabaseKey Key;
    // Null while the slot is empty.
    refptr<TStrategicPathHolder> Answer;
    std::int32_t Stamp = kNeverUsed;
  };

  // rowCount is a power of two (others are rounded up; 0 becomes 1); slotsPerRow 0 makes a cache
  // that never finds and never stores. Throws std::length_error beyond 2^24 slots.
  TPathCache(std::uint32_t slotsPerRow, std::uint32_t rowCount);

  std::uint32_t GetSlotsPerRow() const { return SlotsPerRow; }
  std::uint32_t GetRowCount() const { return RowCount; }
  // The row the key falls in.
  std::uint32_t RowOf(const TPathDatabaseKey &key) const;
  // Slot k of row r is entry r × slots + k.
  const TEntry &GetEntry(std::uint32_t index) const { return Entries[index]; }
  std::uint32_t GetEntryCount() const { return Entries.size(); }

  // The answer of the first slot of the key's row holding the key (stamped with tick), else null.
  TStrategicPathHolder *Find(const TPathDatabaseKey &key, std::int32_t tick);
  // Puts the answer into the key's row without looking for the key: the first never-used slot,
  // else the smallest stamp (the first of equals); stamps it with tick.
  void Store(const TPathDatabaseKey &key, TStrategicPathHolder *answer, std::int32_t tick);
  // Drops every answer and marks every slot never used.
  void Flush();

private:
  std::uint32_t SlotsPerRow;
  std::uint32_t RowCount;
  evector<TEntry> Entries;
};

} // namespace Qelvane::IA
