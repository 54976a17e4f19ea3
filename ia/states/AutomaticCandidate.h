// What an automatic chooser answers: the state a unit should enter by itself and the unit that
// state is about (the enemy to attack, escape or defend against, the unit to support, or the unit
// itself for a move or a landing). The root, defence and movement states ask the choosers, push
// the named state or hand it to the company; identifier 94 with no unit means the unit should do
// nothing new.
#pragma once

#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

struct TAutomaticCandidate {
  // The identifier of "no candidate".
  static constexpr std::int32_t kNone = 94;

  std::int32_t State = kNone;
  TModularUnitId Unit;

  // Whether a chooser answered a state.
  bool IsSome() const { return State != kNone; }
  // Whether the chooser named a unit.
  bool HasUnit() const { return Unit.IsValid(); }
  // The named unit while it lives; null for none.
  TBaseUnite *GetUnit() const;
  friend bool operator==(const TAutomaticCandidate &a, const TAutomaticCandidate &b) {
    return a.State == b.State && a.Unit == b.Unit;
  }
};

} // namespace Qelvane::IA
