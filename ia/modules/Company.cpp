#include "ia/modules/Company.h"

#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/unit/BaseUniteServices.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

namespace {

bool CompanySamePoint(const Vector3 &a, const Vector3 &b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

float CompanyDot(const Vector3 &a, const Vector3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

TCompany::TCompany(TModularUnitId company, const TUniteDescriptor *memberKind, ICompanyWorld &world)
    : TCompanyState(company, memberKind), World(world), SpreadRadius(SpreadRadiusOf(memberKind)),
      SpreadRadiusSquared(SpreadRadius * SpreadRadius), StopTick(world.GetCurrentTick()) {}

float TCompany::SpreadRadiusOf(const TUniteDescriptor *memberKind) {
  return memberKind != nullptr ? memberKind->Radius / 2.0f * memberKind->Scale : 0.0f;
}

void TCompany::AddUnit(TModularUnitId unit) {
  Units.push_back(unit);
  UpdateCentreAndLabel();
  KeepTogether();
  UpdateCell();
  UpdateMoving();
  UpdateCommonCategory();
  UpdateMovementAbilities();
}

void TCompany::RemoveUnit(TModularUnitId unit) {
  const auto member = std::find(Units.begin(), Units.end(), unit);
  if (member != Units.end()) {
    Units.Erase(member, member + 1);
  }
  const auto roster = std::find(DefenceRoster.begin(), DefenceRoster.end(), unit);
  if (roster != DefenceRoster.end()) {
    *roster = DefenceRoster.back();
    DefenceRoster.pop_back();
  }
}

void TCompany::ReportDefence(TModularUnitId unit) {
  if (!DefenceRoster.Contains(unit)) {
    DefenceRoster.push_back(unit);
  }
}

void TCompany::RunCompanyPass(std::span<TCompany *const> companies) {
  for (TCompany *company : companies) {
    company->UpdateCentreAndLabel();
  }
  for (TCompany *company : companies) {
    company->KeepTogether();
  }
  for (TCompany *company : companies) {
    company->UpdateCell();
  }
  for (TCompany *company : companies) {
    company->UpdateMoving();
  }
  for (TCompany *company : companies) {
    company->UpdateCommonCategory();
  }
}

std::int32_t TCompany::UpdateCentreAndLabel() {
  Vector3 sum{};
  std::int32_t counted = 0;
  std::int32_t state = 0;
  for (TModularUnitId unit : Units) {
    const IUnitPosition *position = World.PositionOf(unit);
    if (position == nullptr) {
      continue;
    }
    const Vector3 &at = position->GetPosition();
    sum.x += at.x;
    sum.y += at.y;
    sum.z += at.z;
    state = std::max(state, position->GetAltitudeMode());
    ++counted;
  }
  Centre = counted > 0 ? Vector3{sum.x / float(counted), sum.y / float(counted),
                                 sum.z / float(counted)}
                       : Vector3{};
  SetPosition(Centre);
  if (Label != nullptr) {
    Label->Update(Centre, Vector3{1.0f, 0.0f, 0.0f}, state + kLabelStateOffset);
  }
  return state;
}

void TCompany::KeepTogether() {
  for (TModularUnitId unit : Units) {
    const IUnitPosition *position = World.PositionOf(unit);
    if (position == nullptr) {
      // Members after one without a place keep their factor, as the pass always did.
      return;
    }
    IUnitMovementHandler *handler = World.MovementHandlerOf(unit);
    if (handler == nullptr || !handler->IsActive()) {
      continue;
    }
    const Vector3 &at = position->GetPosition();
    const float dx = Centre.x - at.x;
    const float dy = Centre.y - at.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= SpreadRadius) {
      handler->SetSpeedModifier(0, kCohesionSpeedSlot, kTogetherFactor);
      continue;
    }
    const Vector3 destination = handler->GetDestination();
    if (CompanySamePoint(destination, at) || CompanySamePoint(Centre, at)) {
      continue;
    }
    const Vector3 toCentre{Centre.x - at.x, Centre.y - at.y, Centre.z - at.z};
    const Vector3 toDestination{destination.x - at.x, destination.y - at.y, destination.z - at.z};
    const bool lagging = CompanyDot(toCentre, toDestination) >= 0.0f;
    handler->SetSpeedModifier(0, kCohesionSpeedSlot, lagging ? kLaggingFactor : kAheadFactor);
  }
}

void TCompany::UpdateCell() {
  const std::int32_t cell = World.GetCellIndexAt(Centre.x, Centre.y);
  if (cell < 0 || cell == CurrentCell) {
    return;
  }
  CellCentre = World.GetCellCentre(cell);
  PreviousCell = CurrentCell;
  CurrentCell = cell;
  if (PreviousCell == -1) {
    PreviousCell = cell;
  }
}

void TCompany::UpdateMoving() {
  TModularUnitId firstMoving;
  for (TModularUnitId unit : Units) {
    const IUnitMovementHandler *handler = World.MovementHandlerOf(unit);
    if (handler != nullptr && handler->IsActive() && handler->IsMoving()) {
      firstMoving = unit;
      break;
    }
  }
  const bool moving = firstMoving.IsValid();
  if (moving && !Moving) {
    if (Units.empty() || !World.RouteOf(Units[0], Route)) {
      Route.ClearKeepingStorage();
    }
    evector<Vector3> movingRoute;
    MovingTargetCell = -1;
    if (World.RouteOf(firstMoving, movingRoute)) {
      const Vector3 destination = World.MovementHandlerOf(firstMoving)->GetDestination();
      MovingTargetCell = World.GetCellIndexAt(destination.x, destination.y);
    }
  } else if (!moving && Moving) {
    StopTick = World.GetCurrentTick();
  }
  Moving = moving;
}

void TCompany::UpdateCommonCategory() {
  std::int32_t shared = kNoCategory;
  for (std::size_t i = 0; i < Units.size(); ++i) {
    const std::int32_t category = World.CategoryOf(Units[i]);
    if (i == 0) {
      shared = category;
    } else if (category != shared) {
      return;
    }
  }
  CommonCategory = shared;
  if (CommonCategory == PendingCategory) {
    PendingCategory = kNoCategory;
    if (!Units.empty()) {
      World.RecomputeGroupPath(Units[0]);
    }
  }
}

void TCompany::UpdateMovementAbilities() {
  AllMobile = true;
  MovementAbilities = kAllAbilities;
  for (TModularUnitId unit : Units) {
    if (!World.IsAlive(unit)) {
      continue;
    }
    if (World.MovementHandlerOf(unit) == nullptr) {
      AllMobile = false;
      MovementAbilities = kImmobileAbilities;
      return;
    }
    MovementAbilities &= World.MovementAbilitiesOf(unit) | ~kAllAbilities;
  }
}

void TCompany::SetLabel(ICompanyLabel *label, const Vector3 &centre) {
  Label = label;
  Centre = centre;
  SetPosition(Centre);
  if (Label != nullptr) {
    Label->Update(Centre, Vector3{1.0f, 0.0f, 0.0f}, kLabelPlacedState);
  }
}

ICompanyLabel *TCompany::TakeLabel() {
  ICompanyLabel *label = Label;
  Label = nullptr;
  return label;
}

void TCompany::RecordDamage(float amount, std::int32_t kind, std::int32_t index) {
  NewestDamage = (NewestDamage + 1) % kDamageMemorySize;
  DamageMemory[std::size_t(NewestDamage)] = {index, kind, amount, World.GetCurrentTick()};
  DamageCount = std::min(DamageCount + 1, kDamageMemorySize);
}

void TCompany::SumRecentDamage(std::span<float> sums) const {
  const std::int32_t windowStart =
      std::max(World.GetCurrentTick() - TunableStatics::TempsMemoireDamageRecu, 0);
  const std::int32_t counted = TunableStatics::TypeDommagePourChoixTerrainIsSuppression
                                   ? kSuppressionDamage
                                   : kPhysicalDamage;
  std::int32_t slot = NewestDamage;
  for (std::int32_t seen = 0; seen < DamageCount; ++seen) {
    const TDamageRecord &record = DamageMemory[std::size_t(slot)];
    if (record.Tick < windowStart) {
      return;
    }
    if (record.Kind == counted && record.Index >= 0 && std::size_t(record.Index) < sums.size()) {
      sums[std::size_t(record.Index)] += record.Amount;
    }
    slot = slot == 0 ? kDamageMemorySize - 1 : slot - 1;
  }
}

TModularUnitId TCompany::GetFirstUnit() const {
  return Units.empty() ? TModularUnitId() : Units[0];
}

bool TCompany::HasUnitWithFlag(std::uint32_t flag) const {
  return std::any_of(Units.begin(), Units.end(),
                     [&](TModularUnitId unit) { return World.HasUnitFlag(unit, flag); });
}

const TTeam *TCompany::GetSide() const {
  return Units.empty() ? nullptr : World.SideOf(Units[0]);
}

} // namespace Qelvane::IA
