// Formation offsets per unit: where each member of a moving group stands relative to the group's
// route. Entries keep the order in which units were first entered, and saves and layouts walk the
// table in that order, so neither ever depends on where units live in memory.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

class TGroupOffsetTable {
public:
  struct TEntry {
    TBaseUnite *Unit;
    Vector3 Offset;
  };

  // Sets the unit's offset; a unit already present keeps its place and takes the new value.
  void Set(TBaseUnite *unit, const Vector3 &offset);
  // The unit's offset; null when the unit has none.
  const Vector3 *Find(const TBaseUnite *unit) const;
  // Drops the unit's entry (the others keep their order); nothing when absent.
  void Remove(const TBaseUnite *unit);
  void Clear() { Entries.Clear(); }

  const evector<TEntry> &GetEntries() const { return Entries; }
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(Entries.size()); }
  bool IsEmpty() const { return Entries.empty(); }

private:
  // Groups hold tens of units at most: a linear search beats hashing and keeps the order.
  evector<TEntry> Entries;
};

} // namespace Qelvane::IA
