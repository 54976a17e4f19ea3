// How a side that surrendered or was beaten leaves the match: its allies may follow, its money
// and units go to an ally, or its units are taken away or destroyed over time.
#include "ia/Team.h"

#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/rules/GameRules.h"
#include "ia/teams/TeamLists.h"
#include "ia/teams/TeamNeighbours.h"
#include "ia/teams/TeamUnitFlags.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

// The match runs (the world's match state in which team play may share a surrendered side).
constexpr std::int32_t kSurrenderMatchRunning = 2;
// The kind's category of aircraft ("Avion").
constexpr std::int32_t kSurrenderAircraftCategory = 7;

bool SurrenderIsAircraft(const TBaseUnite &unit) {
  const TUniteDescriptor *kind = unit.GetUniteDescriptor();
  return TeamUnitFlags::Has(unit, TeamUnitFlags::kAircraftKind) ||
         (kind != nullptr && kind->HasFlag(TeamUnitFlags::kAircraftKind));
}

} // namespace

bool TTeam::CountsAsAllyFor(const TTeam &ally) const { return !ally.IsIA || IsIA; }

bool TTeam::IsAllianceGroupActive() const {
  const AlliancesManager::TAlliance *alliance = Alliance();
  if (alliance == nullptr) {
    return false;
  }
  for (const TTeam *side : alliance->GetTeamList()) {
    if (side != this && side->IsActive()) {
      return true;
    }
  }
  return false;
}

TTeam *TTeam::FindReceivingAlly() const {
  const AlliancesManager::TAlliance *alliance = Alliance();
  if (alliance == nullptr) {
    return nullptr;
  }
  for (TTeam *side : alliance->GetTeamList()) {
    if (side != this && side->IsActive() && CountsAsAllyFor(*side)) {
      return side;
    }
  }
  return nullptr;
}

void TTeam::MakeAlliesFollow() {
  const AlliancesManager::TAlliance *alliance = Alliance();
  if (alliance == nullptr || alliance->GetNumberOfTeams() < 2 || FindReceivingAlly() != nullptr) {
    return;
  }
  for (TTeam *side : evector<TTeam *>(alliance->GetTeamList())) {
    if (side != this) {
      side->ApplySurrender(true);
    }
  }
}

void TTeam::ApplySurrender(bool fromAlly) {
  if (State != kStateActive) {
    return;
  }
  State = kStateSurrender;
  TTeamNeighbours &services = TTeamNeighbours::Get();
  if (services.GetLocalSide() == this) {
    services.HideProductionMenu();
  }
  services.ReleaseTacticalLayers(*this);
  if (!fromAlly) {
    MakeAlliesFollow();
  }
  if (!IsAllianceGroupActive()) {
    ResolveSurrender();
  } else if (fromAlly || !ShareMoneyWithAllies()) {
    EndTeam();
  }
  services.OnSideSurrendered(*this);
}

void TTeam::RunDefeatProcedure() {
  MakeAlliesFollow();
  const TGameRules *rules = TGameRules::Current();
  if (rules != nullptr && rules->TeamPlayOption2 && SharingMoney) {
    EndMatchForTeam();
  } else if (!ShareMoneyWithAllies()) {
    ResolveSurrender();
  }
}

void TTeam::ResolveSurrender() {
  bool allComputer = true;
  bool divided = false;
  GetEnemySidesState(allComputer, divided);
  if (!divided) {
    EndTeam();
    return;
  }
  if (!allComputer) {
    EliminateUnits();
    return;
  }
  EndTeam();
  const TGameRules *rules = TGameRules::Current();
  if (IsIA || (rules != nullptr && rules->TeamPlayOption2)) {
    return;
  }
  const auto *table = AlliancesManager::TAlliancesManager::GetInstance();
  if (table == nullptr) {
    return;
  }
  AlliancesManager::TAlliance *group = nullptr;
  for (std::int32_t n = 0; n < AlliancesManager::TAlliancesManager::kAllianceSlots; ++n) {
    AlliancesManager::TAlliance *alliance = table->GetAllianceTable()[n];
    if (alliance != nullptr && alliance->IsValid() && alliance->GetNumberOfTeams() > 0 &&
        IsAllie(alliance->GetTeamList().front())) {
      group = alliance;
    }
  }
  if (group != nullptr) {
    for (TTeam *side : evector<TTeam *>(group->GetTeamList())) {
      side->ApplySurrender(true);
    }
  }
}

bool TTeam::ShareMoneyWithAllies() {
  const AlliancesManager::TAlliance *alliance = Alliance();
  if (alliance == nullptr || alliance->GetNumberOfTeams() < 2) {
    return false;
  }
  const TGameRules *rules = TGameRules::Current();
  TTeamNeighbours &services = TTeamNeighbours::Get();
  if (rules != nullptr && (rules->TeamPlayOption1 || rules->TeamPlayOption2) &&
      rules->AcceptsTeamPlay && services.GetMatchState() != kSurrenderMatchRunning) {
    return false;
  }
  TTeam *receiver = FindReceivingAlly();
  if (receiver == nullptr) {
    return false;
  }
  const std::int32_t share = Money->GetMoney() / (alliance->GetNumberOfTeams() - 1);
  if (share < 0) {
    EndTeam();
    return true;
  }
  // Pending purchases would make the account refuse to empty, and the money would be shared
  // while it stays: they are dropped first.
  Money->DropReservations();
  Money->SetMoney(0);
  GiveUnitsToTeam(receiver);
  for (TTeam *side : evector<TTeam *>(alliance->GetTeamList())) {
    if (side != this) {
      side->Money->AddMoney(share);
    }
  }
  EndMatchForTeam();
  return true;
}

void TTeam::EliminateUnits() {
  using namespace TeamUnitFlags;
  TTeamNeighbours &services = TTeamNeighbours::Get();
  {
    TBaseUniteList buildings = Lists->Batiments;
    TBaseUniteList::TIterator it(buildings);
    while (it.Next()) {
      services.KillUnit(*it.Get(), kEndTeamKillReason);
    }
  }
  StopFactories();
  std::int32_t excess = std::int32_t(Lists->Aircraft.GetCount()) -
                        get_nb_aerodrome() * TunableStatics::NbAvionsParAeroport;
  excess = excess < 0 ? 0 : excess;
  TTeam *receiver = services.GetReceivingSide();
  TBaseUniteList units = Lists->Units;
  TBaseUniteList::TIterator it(units);
  while (it.Next()) {
    TBaseUnite &unit = *it.Get();
    if (Has(unit, kTransportParachutiste) || Has(unit, kTruck)) {
      services.KillUnit(unit, kEndTeamKillReason);
    } else if (SurrenderIsAircraft(unit) && excess > 0) {
      services.KillUnit(unit, kEndTeamKillReason);
      --excess;
    } else {
      unit.SetStatusFlag(kHandedOver);
      unit.SetStatusFlag(kSecondSpecialState);
      services.PostSetTeam(unit, receiver);
    }
  }
  EndMatchForTeam();
}

} // namespace Qelvane::IA
