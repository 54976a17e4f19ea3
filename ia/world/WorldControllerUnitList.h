// The identifiers of the units a world controller keeps: an ordered part, kept in insertion
// order, followed by an unordered part. Each unit record says to which part its identifier
// belongs and hands that flag back on removal.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <algorithm>
#include <cstdint>

namespace Qelvane::IA {

class TWorldControllerUnitList {
public:
  // An ordered id goes at the end of the ordered part, an unordered one at the end of the list.
  void Insert(TModularUnitId id, bool ordered) {
    if (ordered) {
      Ids.Insert(Ids.begin() + OrderedCount, id);
      ++OrderedCount;
    } else {
      Ids.push_back(id);
    }
  }
  // An ordered id is erased keeping the order; an unordered one is replaced by the last id.
  // An id the list does not hold changes nothing.
  void Remove(TModularUnitId id, bool ordered) {
    if (ordered) {
      auto found = std::find(Ids.begin(), Ids.end(), id);
      if (found != Ids.end()) {
        Ids.Erase(found, found + 1);
        --OrderedCount;
      }
      return;
    }
    auto found = std::find(Ids.begin() + OrderedCount, Ids.end(), id);
    if (found != Ids.end()) {
      *found = Ids.back();
      Ids.pop_back();
    }
  }

  const evector<TModularUnitId> &GetIds() const { return Ids; }
  std::uint32_t GetCount() const { return Ids.size(); }
  std::int32_t GetOrderedCount() const { return OrderedCount; }

private:
  evector<TModularUnitId> Ids;
  std::int32_t OrderedCount = 0;
};

} // namespace Qelvane::IA
