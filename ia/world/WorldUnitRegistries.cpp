#include "ia/world/WorldUnitRegistries.h"

namespace Qelvane::IA {

bool TWorldUnitRegistries::HoldsUnit(const TKillable &unit) const {
  for (std::uint32_t i = 0; i < Units.GetCount(); ++i) {
    if (Units.GetAt(i) == &unit) {
      return true;
    }
  }
  return false;
}

void TWorldUnitRegistries::RemoveUnit(TKillable &unit) {
  // Held once at most (the unit registers once).
  Units.OnKillableDestroyed(&unit);
  unit.RemoveContainer(&Units);
}

std::int32_t TWorldUnitRegistries::RegisterBuilding(TModularUnitId unit, const Vector3 &position) {
  for (std::uint32_t slot = 0; slot < Buildings.size(); ++slot) {
    if (!Buildings[slot].Used) {
      Buildings[slot] = {unit, position, true};
      return static_cast<std::int32_t>(slot);
    }
  }
  Buildings.push_back({unit, position, true});
  return static_cast<std::int32_t>(Buildings.size() - 1);
}

void TWorldUnitRegistries::UnregisterBuilding(std::int32_t slot) {
  if (slot >= 0 && static_cast<std::uint32_t>(slot) < Buildings.size()) {
    Buildings[std::uint32_t(slot)] = TBuildingSlot{};
  }
}

} // namespace Qelvane::IA
