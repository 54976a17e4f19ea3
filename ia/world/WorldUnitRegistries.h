// The world's two unit registries. The unit registry holds every unit that asked to be known to
// the world (each playable unit does at its initialisation); it is a killable list, so a unit that
// dies leaves it by itself. The building registry gives each registered building a slot with the
// position it was registered at; the building keeps the slot and frees it when it dies, and the
// next building takes the first free slot, so slot numbers stay small and stable.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/KillableList.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TWorldUnitRegistries {
public:
  // A building's slot: the building and where it stood when registered.
  struct TBuildingSlot {
    TModularUnitId Unit;
    Vector3 Position{};
    bool Used = false;
  };

  // Appends the unit (held once per call) until it dies.
  void AddUnit(TKillable &unit) { Units.Add(&unit); }
  std::uint32_t GetUnitCount() const { return Units.GetCount(); }
  // Whether the unit is held.
  bool HoldsUnit(const TKillable &unit) const;
  // Lets go of a unit deleted without dying; nothing when it is not held.
  void RemoveUnit(TKillable &unit);

  // Stores the building in the first free slot, or a new one at the end: its index.
  std::int32_t RegisterBuilding(TModularUnitId unit, const Vector3 &position);
  // Frees the slot; nothing for an index no slot has.
  void UnregisterBuilding(std::int32_t slot);
  const evector<TBuildingSlot> &GetBuildingSlots() const { return Buildings; }

private:
  TAbstractKillableList Units;
  evector<TBuildingSlot> Buildings;
};

} // namespace Qelvane::IA
