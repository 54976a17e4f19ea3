#include "ia/states/DefenceRoster.h"

namespace Qelvane::IA {

bool TDefenceRoster::Lists(TModularUnitId unit) const {
  for (std::uint32_t i = 0; i < Units.size(); ++i) {
    if (Units[i] == unit) {
      return true;
    }
  }
  return false;
}

bool TDefenceRoster::Report(bool done, TModularUnitId unit,
                            const evector<TModularUnitId> &members) {
  if (!done) {
    for (std::uint32_t i = 0; i < Units.size(); ++i) {
      if (Units[i] == unit) {
        Units.EraseAt(i);
        break;
      }
    }
    return false;
  }
  Units.push_back(unit);
  for (std::uint32_t i = 0; i < members.size(); ++i) {
    if (!Lists(members[i])) {
      return false;
    }
  }
  Units.Clear();
  return true;
}

} // namespace Qelvane::IA
