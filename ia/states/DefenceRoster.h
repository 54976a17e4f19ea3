// The roster a company keeps of its members that finished defending: a member reports done or
// not done, and when every member is listed the company ends their defence states together.
// A member that reports done twice is listed twice, so one later "not done" leaves it counted.
// The roster is saved with the company, as a list of unit identifiers in report order.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

namespace Qelvane::IA {

class TDefenceRoster {
public:
  // Not done: one listing of the unit is removed (nothing when absent). Done: the unit is
  // appended; when every member is then listed the roster empties and true is answered.
  bool Report(bool done, TModularUnitId unit, const evector<TModularUnitId> &members);
  const evector<TModularUnitId> &GetUnits() const { return Units; }
  // The roster as restored from a save.
  void SetUnits(const evector<TModularUnitId> &units) { Units = units; }

private:
  bool Lists(TModularUnitId unit) const;

  evector<TModularUnitId> Units;
};

} // namespace Qelvane::IA
