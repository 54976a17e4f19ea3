#include "ia/modules/WorldCompanyServices.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/Company.h"
#include "ia/teams/HexagonMapConfig.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

namespace Qelvane::IA {

namespace {

const TBaseUnite *CompanyMemberUnit(TModularUnitId unit) {
  return dynamic_cast<const TBaseUnite *>(unit.GetBaseUnit());
}

} // namespace

const IUnitPosition *TWorldCompanyServices::PositionOf(TModularUnitId unit) const {
  const TBaseUnite *member = CompanyMemberUnit(unit);
  return member != nullptr ? member->GetPositionModule() : nullptr;
}

IUnitMovementHandler *TWorldCompanyServices::MovementHandlerOf(TModularUnitId unit) const {
  const TBaseUnite *member = CompanyMemberUnit(unit);
  return member != nullptr ? member->GetMouvementHandler() : nullptr;
}

std::uint32_t TWorldCompanyServices::MovementAbilitiesOf(TModularUnitId unit) const {
  return MovementHandlerOf(unit) != nullptr ? TCompany::kAllAbilities : 0u;
}

std::int32_t TWorldCompanyServices::CategoryOf(TModularUnitId unit) const {
  const TBaseUnite *member = CompanyMemberUnit(unit);
  const TUniteDescriptor *kind = member != nullptr ? member->GetUniteDescriptor() : nullptr;
  return kind != nullptr ? kind->Category : 0;
}

bool TWorldCompanyServices::RouteOf(TModularUnitId unit, evector<Vector3> &route) const {
  (void)unit;
  route.ClearKeepingStorage();
  return false;
}

bool TWorldCompanyServices::HasUnitFlag(TModularUnitId unit, std::uint32_t flag) const {
  const TBaseUnite *member = CompanyMemberUnit(unit);
  return member != nullptr && member->HasStatusFlag(flag);
}

const TTeam *TWorldCompanyServices::SideOf(TModularUnitId unit) const {
  const TBaseUnite *member = CompanyMemberUnit(unit);
  return member != nullptr ? member->GetTeam() : nullptr;
}

bool TWorldCompanyServices::IsAlive(TModularUnitId unit) const {
  return CompanyMemberUnit(unit) != nullptr;
}

void TWorldCompanyServices::RecomputeGroupPath(TModularUnitId unit) { (void)unit; }

std::int32_t TWorldCompanyServices::GetCurrentTick() const {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetTimeDeterministe() : 0;
}

std::int32_t TWorldCompanyServices::GetCellIndexAt(float x, float y) const {
  const THexagonMapConfig *map = THexagonMapConfig::GetInstance();
  return map != nullptr ? map->GetCellIndexAt(x, y) : -1;
}

Vector2 TWorldCompanyServices::GetCellCentre(std::int32_t cell) const {
  const THexagonMapConfig *map = THexagonMapConfig::GetInstance();
  return map != nullptr ? map->GetCellCentre(cell) : Vector2{};
}

} // namespace Qelvane::IA
