#include "ia/groups/WorldPathServices.h"

#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

namespace Qelvane::IA {

const TMapInfo *TWorldPathServices::GetMapInfo() const {
  return &World.GetMapInfo();
}

Vector2 TWorldPathServices::GetDeparturePoint(const TBaseUnite &unit) const {
  const Vector3 position = unit.GetPosition3D();
  return {position.x, position.y};
}

Vector2 TWorldPathServices::GetArrivalPoint(const TBaseUnite &unit) const {
  const Vector3 position = unit.GetPosition3D();
  return {position.x, position.y};
}

} // namespace Qelvane::IA
