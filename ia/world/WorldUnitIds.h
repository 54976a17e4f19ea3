// The live unit identifiers of a game world, in the world's unit order. Passes over the units
// open a range: while a range is open, identifiers added to the world wait, and they join the
// list (in the order they were added) when the last range closes, so a pass visits exactly the
// units that existed when it started. Removals take effect at once; passes skip what vanished
// through their own tables.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <algorithm>
#include <cstdint>

namespace Qelvane::IA {

class TWorldUnitIds {
public:
  // A scope during which additions wait.
  class TRange {
  public:
    explicit TRange(TWorldUnitIds &ids) : Ids(ids), Count(ids.Ids.size()) { ++ids.OpenRanges; }
    ~TRange() {
      if (--Ids.OpenRanges == 0) {
        Ids.InsertDeferred();
      }
    }
    TRange(const TRange &) = delete;
    TRange &operator=(const TRange &) = delete;
    // The identifiers that existed when the range opened.
    std::uint32_t GetCount() const { return std::min<std::uint32_t>(Count, Ids.Ids.size()); }
    TModularUnitId operator[](std::uint32_t index) const { return Ids.Ids[index]; }

  private:
    TWorldUnitIds &Ids;
    std::uint32_t Count;
  };

  // Appends the id, or defers it while a range is open.
  void Add(TModularUnitId id) {
    if (OpenRanges != 0) {
      Deferred.push_back(id);
    } else {
      Ids.push_back(id);
    }
  }
  // Erases the id keeping the others' order (deferred ids included).
  void Remove(TModularUnitId id) {
    EraseFrom(Ids, id);
    EraseFrom(Deferred, id);
  }
  const evector<TModularUnitId> &GetIds() const { return Ids; }

private:
  static void EraseFrom(evector<TModularUnitId> &ids, TModularUnitId id) {
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end()) {
      ids.Erase(found, found + 1);
    }
  }
  void InsertDeferred() {
    for (TModularUnitId id : Deferred) {
      Ids.push_back(id);
    }
    Deferred.Clear();
  }

  evector<TModularUnitId> Ids;
  evector<TModularUnitId> Deferred;
  std::uint32_t OpenRanges = 0;
};

} // namespace Qelvane::IA
