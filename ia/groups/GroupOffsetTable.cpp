#include "ia/groups/GroupOffsetTable.h"

namespace Qelvane::IA {

void TGroupOffsetTable::Set(TBaseUnite *unit, const Vector3 &offset) {
  for (TEntry &entry : Entries) {
    if (entry.Unit == unit) {
      entry.Offset = offset;
      return;
    }
  }
  Entries.push_back({unit, offset});
}

const Vector3 *TGroupOffsetTable::Find(const TBaseUnite *unit) const {
  for (const TEntry &entry : Entries) {
    if (entry.Unit == unit) {
      return &entry.Offset;
    }
  }
  return nullptr;
}

void TGroupOffsetTable::Remove(const TBaseUnite *unit) {
  for (TEntry *it = Entries.begin(); it != Entries.end(); ++it) {
    if (it->Unit == unit) {
      Entries.Erase(it, it + 1);
      return;
    }
  }
}

} // namespace Qelvane::IA
