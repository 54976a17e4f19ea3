// The list of units used wherever a set of units is held or passed around: selections, order
// targets, group and company members, query results, command parameters. A unit that dies leaves
// every list that holds it by itself, and iterations over a list survive such deaths (see
// TKillableList). Scripts know the type as TUniteList.
#pragma once

#include "core/memory/KillableList.h"

namespace Qelvane::IA {

class TBaseUnite;

class TBaseUniteList : public TKillableList<TBaseUnite> {
public:
  TBaseUniteList() = default;
  TBaseUniteList(const TBaseUniteList &other) = default;
  TBaseUniteList &operator=(const TBaseUniteList &other) = default;

  // Removes the unit's first entry as its death would (live iterations adjusted) and drops one
  // back-link; a unit the list does not hold is ignored.
  void Remove(TBaseUnite *unit);
  // True when an entry points at the unit.
  bool Contains(const TBaseUnite *unit) const;
  // The first unit; null for an empty list.
  TBaseUnite *front() const { return GetCount() == 0 ? nullptr : Get(0); }
  // The unit of an entry.
  TBaseUnite *operator[](std::uint32_t index) const { return Get(index); }
  // Orders the entries by the units' saveable identifiers, ascending as unsigned 32-bit values:
  // the order every machine of a match agrees on.
  void Sort();
};

} // namespace Qelvane::IA
