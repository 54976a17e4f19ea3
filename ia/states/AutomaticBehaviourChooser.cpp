#include "ia/states/AutomaticBehaviourChooser.h"

#include "ia/states/UnitStateId.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {
namespace {

// Status bits: in combat; recently damaged.
constexpr std::uint32_t kInCombatStatus = 26;
constexpr std::uint32_t kRecentlyDamagedStatus = 69;

bool TunableOn(const char *name) {
  return TBaseUniteNeighbours::Get().GetTunable(name) != 0.0f;
}

bool AlliedTeams(const TBaseUnite &first, const TBaseUnite &second) {
  return TBaseUniteNeighbours::Get().AreAllied(first.GetTeam(), second.GetTeam());
}

} // namespace

float TAutomaticBehaviourChooser::PlanarDistanceSquared(const Vector3 &a, const Vector3 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

bool TAutomaticBehaviourChooser::IsSet(const Vector3 &position) {
  return position.x != 0.0f || position.y != 0.0f || position.z != 0.0f;
}

TAutomaticCandidate TAutomaticBehaviourChooser::Choose(TBaseUnite &unit) {
  if (!Queries.HasMovementHandler(unit)) {
    return {};
  }
  const TAutomaticCandidate deployment = Queries.ChooseDeployment(unit);
  if (deployment.IsSome()) {
    return deployment;
  }
  if (const std::optional<TAutomaticCandidate> takeOff = TakeOffCandidate(unit)) {
    return *takeOff;
  }
  const TAutomaticCandidate combat = Queries.AutomaticCombatCandidate(unit);
  const TBaseUnite *target = combat.GetUnit();
  if (combat.IsSome() && target != nullptr && !target->IsKillRequested()) {
    return combat;
  }
  const Vector3 hold = Queries.GetHoldPosition(unit);
  const float distance = PlanarDistanceSquared(unit.GetPosition3D(), hold);
  if (TunableOn("RetourSurPositionDesRecosActif") && Queries.GetCategory(unit) == 1 &&
      Queries.GetLastOrderType(unit) != TOrderType::DoNothing && IsSet(hold) &&
      distance > kReturnDistanceSquared) {
    return {UnitStateId::MoveAlias1, unit.GetId()};
  }
  if (TunableOn("RetourSurPositionApresAttackAutoActif") && IsSet(hold) &&
      Queries.HasAutomaticAttackMark(unit) && distance > kReturnDistanceSquared) {
    Queries.SetAutomaticAttackMark(unit, false);
    return {UnitStateId::MoveAlias2, unit.GetId()};
  }
  if (const std::optional<TAutomaticCandidate> landing = LandingCandidate(unit)) {
    return *landing;
  }
  return {};
}

bool TAutomaticBehaviourChooser::ServesUnit(const TBaseUnite &supplier,
                                            const TBaseUnite &unit) const {
  const TSupplyModuleView supply = Queries.GetSupplyModule(supplier);
  return supply.Present && (supply.Master || AlliedTeams(supplier, unit)) &&
         supply.UnitToSupply == &unit;
}

std::optional<TAutomaticCandidate> TAutomaticBehaviourChooser::TakeOffCandidate(TBaseUnite &unit) {
  if (!Queries.HasCompany(unit)) {
    return std::nullopt;
  }
  const TUnitStateServices &services = TUnitStateServices::Get();
  const Vector3 at = unit.GetPosition3D();
  if (Queries.GetDisplayStage(unit) != TUnitStateServices::kLanded ||
      !services.AcceptsFlightLevel(unit, TUnitStateServices::kLowAltitude) ||
      !NoUnitNearInStages(&unit, at, StageBit(TUnitStateServices::kNearGround), nullptr)) {
    return std::nullopt;
  }
  if (!unit.HasStatusFlag(kInCombatStatus) && !unit.HasStatusFlag(kRecentlyDamagedStatus)) {
    if (!Queries.HasEngagedTurret(unit)) {
      return std::nullopt;
    }
    const evector<TBaseUnite *> near =
        Queries.GetUnitsWithin(at, kSearchHexagons * Queries.GetHexagonSize());
    for (const TBaseUnite *other : near) {
      if (other != nullptr && ServesUnit(*other, unit)) {
        return std::nullopt;
      }
    }
  }
  float capacity = 0.0f;
  float current = 0.0f;
  Queries.GetCompanyFuel(unit, capacity, current);
  if (capacity * kTakeOffFuelShare > current) {
    return std::nullopt;
  }
  for (const TBaseUnite *member : Queries.GetCompanyUnits(unit)) {
    if (member != nullptr && Queries.GetPhysicalStep(*member) != 0) {
      return std::nullopt;
    }
  }
  return TAutomaticCandidate{UnitStateId::MoveNearGround, unit.GetId()};
}

bool TAutomaticBehaviourChooser::NoUnitNearInStages(TBaseUnite *unit, const Vector3 &point,
                                                    std::uint32_t stages,
                                                    evector<TModularUnitId> *list) {
  const float radius = unit != nullptr && Queries.GetRadius(*unit) >= 0.0f
                           ? 2.0f * Queries.GetRadius(*unit)
                           : kDefaultZoneRadius;
  bool found = false;
  for (TBaseUnite *other : Queries.GetUnitsWithin(point, radius)) {
    if (other == nullptr || other == unit) {
      continue;
    }
    const std::int32_t stage = Queries.GetDisplayStage(*other);
    if (stage < 0 || stage > 31 || (stages & StageBit(stage)) == 0) {
      continue;
    }
    if (list == nullptr) {
      return false;
    }
    list->push_back(other->GetId());
    found = true;
  }
  return !found;
}

bool TAutomaticBehaviourChooser::CompanyZonesClear(const evector<TBaseUnite *> &units,
                                                   std::uint32_t stages,
                                                   evector<TModularUnitId> *list) {
  bool clear = true;
  for (TBaseUnite *unit : units) {
    const bool ok = unit != nullptr && unit->GetPositionModule() != nullptr &&
                    NoUnitNearInStages(unit, unit->GetPosition3D(), stages, list);
    if (!ok) {
      clear = false;
      if (list == nullptr) {
        return false;
      }
    }
  }
  return clear;
}

bool TAutomaticBehaviourChooser::AllCompanyUnitsOnValidLandingPoints(TBaseUnite &unit) {
  for (const TBaseUnite *member : Queries.GetCompanyUnits(unit)) {
    if (member == nullptr || member->GetPositionModule() == nullptr ||
        !Queries.IsValidLandingPoint(member->GetPosition3D())) {
      return false;
    }
  }
  return true;
}

std::optional<TAutomaticCandidate> TAutomaticBehaviourChooser::LandingCandidate(TBaseUnite &unit) {
  const std::int32_t stage = Queries.GetDisplayStage(unit);
  if (Queries.HasCompany(unit) && Queries.GetCompanyCategory(unit) != stage) {
    return std::nullopt;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  const bool landing = services.AcceptsFlightLevel(unit, TUnitStateServices::kLanded);
  if (stage == IAutomaticBehaviourQueries::kNoStage || stage <= TUnitStateServices::kLanded ||
      (!landing && !services.AcceptsFlightLevel(unit, TUnitStateServices::kNearGround)) ||
      unit.IsMoving() || services.AreWeaponsBusy(unit, kWeaponTestValue) ||
      !AllCompanyUnitsOnValidLandingPoints(unit)) {
    return std::nullopt;
  }
  evector<TModularUnitId> blockers;
  const std::uint32_t everyStage = StageBit(1) | StageBit(2) | StageBit(3);
  const bool clear = CompanyZonesClear(Queries.GetCompanyUnits(unit), everyStage, &blockers);
  bool supplierOnly = false;
  if (!clear && blockers.size() == 1) {
    const auto *blocker = dynamic_cast<const TBaseUnite *>(blockers[0].GetUnit());
    supplierOnly = blocker != nullptr && Queries.GetSupplyModule(*blocker).Present;
  }
  if (landing) {
    if (!clear && !supplierOnly) {
      return std::nullopt;
    }
    const Vector3 at = unit.GetPosition3D();
    for (const TBaseUnite *other :
         Queries.GetUnitsWithin(at, kSearchHexagons * Queries.GetHexagonSize())) {
      if (other == nullptr) {
        continue;
      }
      const float distance = PlanarDistanceSquared(other->GetPosition3D(), at);
      const TSupplyModuleView supply = Queries.GetSupplyModule(*other);
      const bool supplier = supply.Present && (supply.Master || AlliedTeams(*other, unit)) &&
                            supply.Deployed && supply.Stock > 0.0f &&
                            distance < supply.Range * supply.Range;
      float captureRadius = 0.0f;
      const bool capturer = Queries.GetCaptureRadius(*other, captureRadius) &&
                            !AlliedTeams(*other, unit) && distance < captureRadius * captureRadius;
      if (supplier || capturer) {
        return TAutomaticCandidate{UnitStateId::HelicoLand, unit.GetId()};
      }
    }
  }
  if (clear && stage == TUnitStateServices::kLowAltitude) {
    return TAutomaticCandidate{UnitStateId::MoveNearGround, unit.GetId()};
  }
  return std::nullopt;
}

} // namespace Qelvane::IA
