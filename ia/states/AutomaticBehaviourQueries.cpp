#include "ia/states/AutomaticBehaviourQueries.h"

#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {

bool IAutomaticBehaviourQueries::HasMovementHandler(const TBaseUnite &unit) const {
  return unit.GetMouvementHandler() != nullptr;
}

Vector3 IAutomaticBehaviourQueries::GetHoldPosition(const TBaseUnite &) const {
  return {};
}

std::int32_t IAutomaticBehaviourQueries::GetLastOrderType(const TBaseUnite &) const {
  return TOrderType::DoNothing;
}

bool IAutomaticBehaviourQueries::HasAutomaticAttackMark(const TBaseUnite &) const {
  return false;
}

void IAutomaticBehaviourQueries::SetAutomaticAttackMark(TBaseUnite &, bool) {}

void IAutomaticBehaviourQueries::SetHoldPosition(TBaseUnite &, const Vector3 &) {}

std::int32_t IAutomaticBehaviourQueries::GetCategory(const TBaseUnite &) const {
  return 0;
}

float IAutomaticBehaviourQueries::GetRadius(const TBaseUnite &) const {
  return -1.0f;
}

std::int32_t IAutomaticBehaviourQueries::GetDisplayStage(const TBaseUnite &unit) const {
  const IUnitPosition *position = unit.GetPositionModule();
  return position != nullptr ? position->GetAltitudeMode() : kNoStage;
}

bool IAutomaticBehaviourQueries::HasEngagedTurret(const TBaseUnite &) const {
  return false;
}

bool IAutomaticBehaviourQueries::IsValidLandingPoint(const Vector3 &) const {
  return false;
}

bool IAutomaticBehaviourQueries::HasCompany(const TBaseUnite &) const {
  return false;
}

evector<TBaseUnite *> IAutomaticBehaviourQueries::GetCompanyUnits(TBaseUnite &unit) const {
  evector<TBaseUnite *> units;
  units.push_back(&unit);
  return units;
}

void IAutomaticBehaviourQueries::GetCompanyFuel(const TBaseUnite &, float &capacity,
                                                float &current) const {
  capacity = 0.0f;
  current = 0.0f;
}

std::int32_t IAutomaticBehaviourQueries::GetPhysicalStep(const TBaseUnite &) const {
  return 0;
}

std::int32_t IAutomaticBehaviourQueries::GetCompanyCategory(const TBaseUnite &) const {
  return kNoStage;
}

evector<TBaseUnite *> IAutomaticBehaviourQueries::GetUnitsWithin(const Vector3 &, float) const {
  return {};
}

float IAutomaticBehaviourQueries::GetHexagonSize() const {
  return 0.0f;
}

TSupplyModuleView IAutomaticBehaviourQueries::GetSupplyModule(const TBaseUnite &) const {
  return {};
}

bool IAutomaticBehaviourQueries::GetCaptureRadius(const TBaseUnite &, float &radius) const {
  radius = 0.0f;
  return false;
}

TAutomaticCandidate IAutomaticBehaviourQueries::ChooseDeployment(TBaseUnite &) {
  return {};
}

TAutomaticCandidate IAutomaticBehaviourQueries::AutomaticCombatCandidate(TBaseUnite &) {
  return {};
}

} // namespace Qelvane::IA
