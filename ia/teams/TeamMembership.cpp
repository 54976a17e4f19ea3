// The side's lists of units and buildings and the counters kept with them.
#include "ia/Team.h"

#include "ia/data/TunableConstante.h"
#include "ia/gameplay/BatimentDescriptor.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/rules/GameRules.h"
#include "ia/teams/TeamLists.h"
#include "ia/teams/TeamNeighbours.h"
#include "ia/teams/TeamUnitFlags.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

// The kind's category of aircraft ("Avion"), and the computer's category kept in its own list.
constexpr std::int32_t kMembershipAircraftCategory = 7;
constexpr std::int32_t kMembershipListedAiCategory = 3;
// The first decoy type, the decoy headquarters, and the range of factory types.
constexpr std::int32_t kMembershipFirstDecoy = 15;
constexpr std::int32_t kMembershipLastDecoyFactory = 21;
constexpr std::int32_t kMembershipDecoyHq = 22;
constexpr std::int32_t kMembershipDecoyOffset = 7;
constexpr std::int32_t kMembershipHq = 3;
constexpr std::int32_t kMembershipTruckFactory = 2;
constexpr std::int32_t kMembershipFirstFactory = 8;
constexpr std::int32_t kMembershipLastFactory = 13;
constexpr std::int32_t kMembershipDefense = 14;
// The movement handler's speed modifiers, and the key under which a side pauses its units.
constexpr std::int32_t kMembershipSpeedModifiers = 0;
constexpr std::int32_t kMembershipPauseModifier = 8;

const TBaseUniteList &MembershipEmptyList() {
  static const TBaseUniteList empty;
  return empty;
}

bool MembershipIsCombatUnit(const TBaseUnite &unit) {
  using namespace TeamUnitFlags;
  if (Has(unit, kTruckConstruction) || Has(unit, kBatimentDepot) || Has(unit, kFake) ||
      Has(unit, kFakeBatiment) || Has(unit, kFakeTruck) || Has(unit, kTruck) ||
      Has(unit, kBatimentAdministratif)) {
    return false;
  }
  const TTeamNeighbours &services = TTeamNeighbours::Get();
  // A supply building (both modules) is not a combat unit.
  return !(services.HasBuildingModule(unit) && services.HasSupplyModule(unit));
}

std::int32_t MembershipTypeOf(const TBaseUnite *building) {
  return GetTypeBatimentOf(building->GetUniteDescriptor());
}

} // namespace

std::int32_t FakeBatimentTypeToBatimentType(std::int32_t type) {
  if (type >= kMembershipFirstDecoy && type <= kMembershipLastDecoyFactory) {
    return type - kMembershipDecoyOffset;
  }
  return type == kMembershipDecoyHq ? kMembershipHq : 0;
}

std::int32_t FoldBatimentType(std::int32_t type) {
  if (type >= 0 && type < kMembershipFirstDecoy) {
    return type;
  }
  return FakeBatimentTypeToBatimentType(type);
}

void TTeam::AddBatiment(TBaseUnite *building) {
  if (building == nullptr || Lists->Batiments.Contains(building)) {
    return;
  }
  const std::int32_t type = MembershipTypeOf(building);
  Lists->Batiments.Add(building);
  Lists->ByType[type].Add(building);
  Lists->ByFoldedType[FoldBatimentType(type)].Add(building);
  if (type == kMembershipTruckFactory || type == kMembershipHq) {
    Lists->TruckFactories.Add(building);
  }
}

void TTeam::RemoveBatiment(TBaseUnite *building) {
  if (building == nullptr || !Lists->Batiments.Contains(building)) {
    return;
  }
  const std::int32_t type = MembershipTypeOf(building);
  Lists->Batiments.Remove(building);
  Lists->ByType[type].Remove(building);
  Lists->ByFoldedType[FoldBatimentType(type)].Remove(building);
  Lists->TruckFactories.Remove(building);
}

void TTeam::AddBatimentInConstruction(TBaseUnite *building) {
  Lists->BatimentsInConstruction.Add(building);
}

void TTeam::RemoveBatimentInConstruction(TBaseUnite *building) {
  Lists->BatimentsInConstruction.Remove(building);
}

const TBaseUniteList &TTeam::GetUnitList() const { return Lists->Units; }
std::int32_t TTeam::GetNbUnits() const { return std::int32_t(Lists->Units.GetCount()); }
const TBaseUniteList &TTeam::GetBatimentList() const { return Lists->Batiments; }
const TBaseUniteList &TTeam::GetBatimentInConstructionList() const {
  return Lists->BatimentsInConstruction;
}
std::int32_t TTeam::get_nb_aerodrome() const { return std::int32_t(GetAeroportList().GetCount()); }
const TBaseUniteList &TTeam::GetTruckFactoryList() const { return Lists->TruckFactories; }
const TBaseUniteList &TTeam::GetAircraftList() const { return Lists->Aircraft; }
const TBaseUniteList &TTeam::GetRealAircraftList() const { return Lists->RealAircraft; }
const TBaseUniteList &TTeam::GetArmedUnitList() const { return Lists->ArmedUnits; }
const TBaseUniteList &TTeam::GetCategory3List() const { return Lists->Category3; }
bool TTeam::AvionCanGoHome() const { return Lists->Batiments.GetCount() != 0; }

TBaseUnite *TTeam::GetMainHq() const { return Lists->ByType[kMembershipHq].front(); }

const TBaseUniteList &TTeam::GetBatimentListByType(std::int32_t type) const {
  return type >= 0 && type < kBuildingTypeCount ? Lists->ByType[type] : MembershipEmptyList();
}

const TBaseUniteList &TTeam::GetBatimentListByFoldedType(std::int32_t folded) const {
  return folded >= 0 && folded < kFoldedTypeCount ? Lists->ByFoldedType[folded] : MembershipEmptyList();
}

void TTeam::AddUnit(TBaseUnite *unit) {
  using namespace TeamUnitFlags;
  if (unit == nullptr || !Has(*unit, kLdDetectable) || Lists->Units.Contains(unit)) {
    return;
  }
  const TTeamNeighbours &services = TTeamNeighbours::Get();
  const TUniteDescriptor *kind = unit->GetUniteDescriptor();
  std::uint8_t counted = 0;
  Lists->Units.Add(unit);
  const bool fake = Has(*unit, kFake);
  if (kind != nullptr && kind->Category == kMembershipAircraftCategory && !fake) {
    Lists->Aircraft.Add(unit);
    counted |= kCountedAircraft;
    if (!Has(*unit, kTransportParachutiste)) {
      Lists->RealAircraft.Add(unit);
      counted |= kCountedRealAircraft;
    }
  } else if (kind != nullptr && kind->HasWeaponDescriptor() &&
             !kind->HasFlag(TUniteDescriptor::kFlagAvion) && services.PassesArmedTests(*unit)) {
    Lists->ArmedUnits.Add(unit);
    counted |= kCountedArmed;
  }
  if (kind != nullptr && kind->CategorieIA == kMembershipListedAiCategory) {
    Lists->Category3.Add(unit);
    counted |= kCountedCategory3;
  }
  if (services.CanDamageArmourClass1(*unit)) {
    ++Class1Capable;
    counted |= kCountedClass1;
  }
  const bool armedDefence =
      Has(*unit, kBatimentDefense) && kind != nullptr && kind->HasWeaponDescriptor();
  if (!Has(*unit, kTruckDevise) && !fake && !Has(*unit, kFakeBatiment) &&
      !Has(*unit, kFakeTruck) && !armedDefence) {
    ++NbUnitPopCap;
    counted |= kCountedPopCap;
    PopCapChanged();
  }
  if (MembershipIsCombatUnit(*unit)) {
    ++CombatUnits;
    counted |= kCountedCombat;
  }
  Lists->MemberCounts.FindOrInsert(unit).Item->second = counted;
  if ((!BuildUnitWithWeapon || !MadeSomethingElseThanPlane) && unit->GetId().IsValid() && !fake &&
      !Has(*unit, kGhost)) {
    if (Has(*unit, kHasWeapon)) {
      BuildUnitWithWeapon = true;
    }
    if (!Has(*unit, kAvion) && !Has(*unit, kBatiment) && !Has(*unit, kDalleBatimentDepot) &&
        !Has(*unit, kTruck)) {
      MadeSomethingElseThanPlane = true;
    }
  }
}

void TTeam::ForgetUnit(TBaseUnite *unit) {
  RemoveBatiment(unit);
  Lists->BatimentsInConstruction.Remove(unit);
  RemoveMember(unit, false);
}

void TTeam::RemoveUnit(TBaseUnite *unit) { RemoveMember(unit, true); }

void TTeam::RemoveMember(TBaseUnite *unit, bool live) {
  if (unit == nullptr || !Lists->Units.Contains(unit)) {
    return;
  }
  // Whether the departure may beat sides: a unit deleted without dying, or leaving a side that
  // no longer plays or a battle asked to end, beats nobody.
  const TTeamNeighbours &services = TTeamNeighbours::Get();
  const bool playing = live && IsActive() && !services.IsEndGameAsked();
  const bool commandUnit = playing && services.HasCommandManager(*unit);
  std::uint8_t counted = 0;
  if (const auto *entry = Lists->MemberCounts.Find(unit)) {
    counted = entry->second;
  }
  Lists->MemberCounts.Erase(unit);
  Lists->Units.Remove(unit);
  if (counted & kCountedAircraft) {
    Lists->Aircraft.Remove(unit);
  }
  if (counted & kCountedRealAircraft) {
    Lists->RealAircraft.Remove(unit);
  }
  if (counted & kCountedArmed) {
    Lists->ArmedUnits.Remove(unit);
  }
  if (counted & kCountedCategory3) {
    Lists->Category3.Remove(unit);
  }
  if (counted & kCountedClass1) {
    --Class1Capable;
  }
  if (counted & kCountedPopCap) {
    --NbUnitPopCap;
    if (live) {
      PopCapChanged();
    }
  }
  if (counted & kCountedCombat) {
    const bool wasCounted = CombatUnits > 0;
    --CombatUnits;
    if (playing && wasCounted) {
      CheckDefeat();
    }
  }
  if (commandUnit) {
    CheckAlliesAfterCommandUnitLoss();
  }
  // Whatever else happened: nothing of the side's may keep a unit that left it.
  TTeamNeighbours::Get().UnitLeftSide(*this, *unit);
}

void TTeam::SetTeamNextFrame(TBaseUnite *unit, TTeam *team) {
  if (unit != nullptr) {
    TTeamNeighbours::Get().PostSetTeam(*unit, team);
  }
}

void TTeam::AllUnitSetMouvementPause_IFN(bool pause) {
  using namespace TeamUnitFlags;
  const float factor = pause ? 0.0f : 1.0f;
  for (std::uint32_t i = 0; i < Lists->Units.GetCount(); ++i) {
    TBaseUnite *unit = Lists->Units[i];
    IUnitMovementHandler *handler = unit->GetMouvementHandler();
    if (handler != nullptr && !Has(*unit, kAvion) && !Has(*unit, kTruck)) {
      handler->SetSpeedModifier(kMembershipSpeedModifiers, kMembershipPauseModifier, factor);
    }
  }
}

void TTeam::PopCapChanged() {
  if (TunableStatics::UsePopCap) {
    OnPopCapChanged();
  }
}

TBaseUnite *TTeam::FindMainBuilding() const {
  if (TBaseUnite *hq = Lists->ByType[kMembershipHq].front()) {
    return hq;
  }
  if (TBaseUnite *factory = Lists->TruckFactories.front()) {
    return factory;
  }
  for (std::uint32_t i = 0; i < Lists->Batiments.GetCount(); ++i) {
    const std::int32_t type = MembershipTypeOf(Lists->Batiments[i]);
    if (type >= kMembershipFirstFactory && type <= kMembershipLastFactory) {
      return Lists->Batiments[i];
    }
  }
  if (TBaseUnite *building = Lists->Batiments.front()) {
    return building;
  }
  return Lists->Units.front();
}

Vector3 TTeam::GetMainHqPosition() const {
  const TBaseUnite *main = FindMainBuilding();
  return main != nullptr ? main->GetPosition3D() : Vector3{};
}

TBaseUnite *TTeam::GetNearestUnit(const TBaseUniteList &list, const Vector3 &point) {
  TBaseUnite *nearest = nullptr;
  float best = 0.0f;
  for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
    const Vector3 position = list[i]->GetPosition3D();
    const float dx = position.x - point.x;
    const float dy = position.y - point.y;
    const float dz = position.z - point.z;
    const float squared = dx * dx + dy * dy + dz * dz;
    if (nearest == nullptr || squared < best) {
      nearest = list[i];
      best = squared;
    }
  }
  return nearest;
}

std::int32_t TTeam::GetFactorySlotForType(std::int32_t type, bool decoy) {
  if (!decoy) {
    return type >= 0 && type < kFactorySlotCount ? type : 0;
  }
  if (type >= kMembershipFirstFactory && type <= kMembershipDefense) {
    return type + kMembershipDecoyOffset;
  }
  return type == kMembershipDecoyHq ? kMembershipDecoyHq : 0;
}

void TTeam::ComputePopCap() {
  if (!TunableStatics::UsePopCap) {
    return;
  }
  const TGameRules *rules = TGameRules::Current();
  const EPopCapConfig mode = rules != nullptr ? rules->PopCapConfig : EPopCapConfig::Undefined;
  if (mode == EPopCapConfig::PopCapSolo) {
    PopCap = IsIA ? rules->PopCapIA : rules->PopCapHuman;
    return;
  }
  if (mode != EPopCapConfig::PopCapSkirmish) {
    PopCap = 0;
    return;
  }
  const AlliancesManager::TAlliance *alliance = Alliance();
  std::int32_t fighting = alliance != nullptr ? alliance->GetNumberOfUndefeatedTeams() : 0;
  std::int32_t undefeated = 0;
  for (const TTeam *side : TTeamNeighbours::Get().GetTeams()) {
    undefeated += side->IsDefeated() ? 0 : 1;
  }
  fighting = fighting == 0 ? 1 : fighting;
  undefeated = undefeated == 0 ? 1 : undefeated;
  std::int32_t cap = TunableStatics::PopCapPerAlliance / fighting;
  cap = std::min(cap, TunableStatics::PopCapPerPlayer);
  const auto *table = AlliancesManager::TAlliancesManager::GetInstance();
  const bool twoAlliances = table != nullptr && table->GetLiveAllianceCount() == 2;
  if (!twoAlliances) {
    cap = std::min(cap, TunableStatics::PopCapTotal / undefeated);
  }
  PopCap = cap;
}

bool TTeam::PopCapReached(std::int32_t extra) const {
  if (!TunableStatics::UsePopCap) {
    return false;
  }
  const TGameRules *rules = TGameRules::Current();
  const EPopCapConfig mode = rules != nullptr ? rules->PopCapConfig : EPopCapConfig::Undefined;
  if (mode == EPopCapConfig::PopCapSolo && IsIA) {
    std::int32_t sum = 0;
    for (const TTeam *side : TTeamNeighbours::Get().GetTeams()) {
      sum += side->Is_IA() ? side->NbUnitPopCap : 0;
    }
    return extra + sum >= PopCap;
  }
  if (mode == EPopCapConfig::PopCapSolo || mode == EPopCapConfig::PopCapSkirmish) {
    return extra + NbUnitPopCap >= PopCap;
  }
  return false;
}

} // namespace Qelvane::IA
