// What an automatic chooser answers: the state a unit should enter by itself and the unit that
// state is about (the enemy to attack, escape or defend against, or the unit to support). The
// idle and defence states ask the choosers and push the named state; identifier 94 with no unit
// means the unit should do nothing new.
#pragma once

#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

struct TAutomaticCandidate {
  // The identifier of "no candidate".
  static constexpr std::int32_t kNone = 94;

  std::int32_t State = kNone;
  TModularUnitId Unit;

  // Whether the chooser named a unit.
  bool HasUnit() const { return Unit.IsValid(); }
  friend bool operator==(const TAutomaticCandidate &a, const TAutomaticCandidate &b) {
    return a.State == b.State && a.Unit == b.Unit;
  }
};

} // namespace Qelvane::IA
