#include "ia/unit/BaseUniteList.h"

#include "ia/unit/BaseUnite.h"

#include <algorithm>

namespace Qelvane::IA {

void TBaseUniteList::Remove(TBaseUnite *unit) {
  if (!Contains(unit)) {
    return;
  }
  OnKillableDestroyed(unit);
  unit->RemoveContainer(this);
}

bool TBaseUniteList::Contains(const TBaseUnite *unit) const {
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    if (Get(i) == unit) {
      return true;
    }
  }
  return false;
}

void TBaseUniteList::Sort() {
  evector<TBaseUnite *> units;
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    units.push_back(Get(i));
  }
  // Identifiers are unique, so a plain sort is fully determined.
  std::sort(units.begin(), units.end(), [](const TBaseUnite *a, const TBaseUnite *b) {
    return static_cast<std::uint32_t>(a->GetObjectId()) <
           static_cast<std::uint32_t>(b->GetObjectId());
  });
  Clear();
  for (TBaseUnite *unit : units) {
    Add(unit);
  }
}

} // namespace Qelvane::IA
