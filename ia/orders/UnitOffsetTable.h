// A per-member table of formation points: a member's slot in a moving formation, or where it ends
// up around a destination. The formation code, the formation offsets and the group path computer
// hand these tables to each other, and the path computer saves them. Members are keyed by their
// object (a unit, or a production item for a group leaving production). Entries keep the order in
// which members were first entered, also across removals, and saves and layouts walk the table in
// that order, so neither ever depends on where members live in memory.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TUnitOffsetTable {
public:
  struct TEntry {
    const void *Member;
    Vector3 Offset;
  };

  // Sets the member's offset; a member already present keeps its place and takes the new value.
  void Set(const void *member, const Vector3 &offset);
  // The member's offset; null when the member has none.
  const Vector3 *Find(const void *member) const;
  // The member's offset, or fallback when it has none.
  Vector3 GetValueOrDefault(const void *member, const Vector3 &fallback) const;
  // Drops the member's entry (the others keep their order); nothing when absent.
  void Remove(const void *member);
  void Clear() { Entries.Clear(); }

  const evector<TEntry> &GetEntries() const { return Entries; }
  const TEntry *begin() const { return Entries.begin(); }
  const TEntry *end() const { return Entries.end(); }
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(Entries.size()); }
  bool IsEmpty() const { return Entries.empty(); }

private:
  // Formations hold tens of members at most: a linear search beats hashing and keeps the order.
  evector<TEntry> Entries;
};

} // namespace Qelvane::IA
