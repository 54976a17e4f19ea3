#include "ia/orders/UnitOffsetTable.h"

namespace Qelvane::IA {

void TUnitOffsetTable::Set(const void *member, const Vector3 &offset) {
  for (TEntry &entry : Entries) {
    if (entry.Member == member) {
      entry.Offset = offset;
      return;
    }
  }
  Entries.push_back({member, offset});
}

const Vector3 *TUnitOffsetTable::Find(const void *member) const {
  for (const TEntry &entry : Entries) {
    if (entry.Member == member) {
      return &entry.Offset;
    }
  }
  return nullptr;
}

Vector3 TUnitOffsetTable::GetValueOrDefault(const void *member, const Vector3 &fallback) const {
  const Vector3 *offset = Find(member);
  return offset != nullptr ? *offset : fallback;
}

void TUnitOffsetTable::Remove(const void *member) {
  for (TEntry *it = Entries.begin(); it != Entries.end(); ++it) {
    if (it->Member == member) {
      Entries.Erase(it, it + 1);
      return;
    }
  }
}

} // namespace Qelvane::IA
