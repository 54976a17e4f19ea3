// The army that represents a side to the computer player: the one or two armed kinds the side has
// invested most in, or, before it has any, what its technologies let it build. A side recomputes
// it whenever its units change. Running sums are kept by kind; the choice is made while walking
// the side's unit list, so ties go to the kind met first and every machine picks the same kinds.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TArmy;
class TBaseUniteList;
class TUniteDescriptor;

// What the representative army asks of a side's technology manager.
class IRepresentativeArmyTechnologies {
public:
  virtual ~IRepresentativeArmyTechnologies() = default;
  // The kinds the side's technologies make available, in the manager's order.
  virtual evector<const TUniteDescriptor *> GetAvailableUnits() const = 0;
  // The kind still needs a technology that is not researched.
  virtual bool HasTechnologyLeft(const TUniteDescriptor *kind) const = 0;
  // Every kind made by a factory of the building type, in the manager's order.
  virtual evector<const TUniteDescriptor *> GetAllUnitsByFactoryType(std::int32_t type) const = 0;
  // The walk from the kind's technology (when not yet known) up through its parents meets an
  // available technology.
  virtual bool MeetsAvailableTechnology(const TUniteDescriptor *kind) const = 0;
};

// The factory types whose cheapest armed kinds stand for a side that has nothing else: barracks
// and tank factories.
constexpr std::int32_t kRepresentativeFactoryTypes[2] = {8, 10};

// Clears the army, then fills it from the side's units: one unit of the armed, non-building kind
// with the largest summed price (at each unit's experience level), and one of the runner-up;
// without such units, the available armed kinds with nothing left to research; failing those, the
// cheapest armed kind of each representative factory type.
void ComputeRepresentativeArmy(TArmy &army, const TBaseUniteList &units,
                               const IRepresentativeArmyTechnologies &technologies);

} // namespace Qelvane::IA
