// How a side is beaten and ends its match: the defeat check, team signal 5, the alliance queries,
// the destruction of a beaten side's possessions and observer mode.
#include "ia/Team.h"

#include "ia/data/PackSignauxBufferisation.h"
#include "ia/data/TunableConstante.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/rules/GameRules.h"
#include "ia/teams/TeamLists.h"
#include "ia/teams/TeamNeighbours.h"
#include "ia/teams/TeamUnitFlags.h"
#include "ia/unit/BaseUnite.h"

#include <cmath>
#include <limits>

namespace Qelvane::IA {
namespace {

// Truck factories and the factories of types 8 ("Caserne") to 13 ("UsineArtillerie") make a
// command building.
constexpr std::int32_t kDefeatFirstFactory = 8;
constexpr std::int32_t kDefeatLastFactory = 13;

// The sides of the alliance in its order; this side alone without one.
evector<TTeam *> DefeatAllianceSides(const TTeam &side) {
  if (const AlliancesManager::TAlliance *alliance = side.Alliance()) {
    return alliance->GetTeamList();
  }
  return {const_cast<TTeam *>(&side)};
}

// Runs the step on every unit of a copy of the list: deaths and removals during the walk leave
// the copy consistent.
template <class Step> void DefeatForEachUnit(const TBaseUniteList &list, Step &&step) {
  TBaseUniteList copy = list;
  TBaseUniteList::TIterator it(copy);
  while (it.Next()) {
    step(*it.Get());
  }
}

} // namespace

void TTeam::CheckDefeat() {
  if (TeamNumber < 0 || State != kStateActive) {
    return;
  }
  const TGameRules *rules = TGameRules::Current();
  if (rules == nullptr || !rules->HasCommandUnitDefeat() || HasCommandUnit()) {
    return;
  }
  if (CombatUnits == 0 || rules->IsAllyEliminatedWhenNoMoreComandUnit(this)) {
    if (SignalManager != nullptr) {
      EmitTeamSignal(SignalManager, kEliminatedSignal, this);
    } else {
      On_Signal_Team_5(this);
    }
  }
}

void TTeam::CheckAlliesAfterCommandUnitLoss() {
  const TGameRules *rules = TGameRules::Current();
  if (rules == nullptr || !(rules->TeamPlayOption1 || rules->TeamPlayOption2)) {
    return;
  }
  // Chosen before any is told: a beaten ally changes the alliance's counts.
  evector<TTeam *> condemned;
  for (TTeam *ally : DefeatAllianceSides(*this)) {
    if (ally != this &&
        (ally->CombatUnits <= 0 || rules->IsAllyEliminatedWhenNoMoreComandUnit(ally))) {
      condemned.push_back(ally);
    }
  }
  for (TTeam *ally : condemned) {
    ally->CheckDefeat();
  }
}

void TTeam::On_Signal_Team_5(TTeam *team) {
  // One manager may serve several sides: each handles its own elimination only.
  if ((team != nullptr && team != this) || State != kStateActive) {
    return;
  }
  State = kStateArmyDestroyed;
  CheckAllianceAfterDefeat();
  const TGameRules *rules = TGameRules::Current();
  if (rules != nullptr && rules->ModeObsPerteArmy && IsIA) {
    EndMatchForTeam();
    return;
  }
  RunDefeatProcedure();
}

bool TTeam::HasCommandUnit() const {
  const TTeamNeighbours &services = TTeamNeighbours::Get();
  for (const TTeam *side : DefeatAllianceSides(*this)) {
    for (std::uint32_t i = 0; i < side->Lists->Units.GetCount(); ++i) {
      if (services.HasCommandManager(*side->Lists->Units[i])) {
        return true;
      }
    }
  }
  return false;
}

bool TTeam::HasCommandBuilding() const {
  if (Lists->TruckFactories.GetCount() != 0) {
    return true;
  }
  for (std::int32_t type = kDefeatFirstFactory; type <= kDefeatLastFactory; ++type) {
    if (Lists->ByType[type].GetCount() != 0) {
      return true;
    }
  }
  return false;
}

TTeam *TTeam::FindUndefeatedAllianceMate() const {
  const AlliancesManager::TAlliance *alliance = Alliance();
  if (alliance == nullptr) {
    return nullptr;
  }
  for (TTeam *side : alliance->GetTeamList()) {
    if (side != this && side->IsActive() && (!side->IsIA || IsIA)) {
      return side;
    }
  }
  return nullptr;
}

TTeam *TTeam::CheckAllianceAfterDefeat() {
  const AlliancesManager::TAlliance *alliance = Alliance();
  if (alliance == nullptr) {
    return nullptr;
  }
  if (alliance->GetNumberOfTeams() < 2) {
    return this;
  }
  if (TTeam *mate = FindUndefeatedAllianceMate()) {
    return mate;
  }
  for (TTeam *side : evector<TTeam *>(alliance->GetTeamList())) {
    if (side != this) {
      side->ApplySurrender(true);
    }
  }
  return nullptr;
}

void TTeam::EndMatchForTeam() {
  TTeamNeighbours &services = TTeamNeighbours::Get();
  const TGameRules *rules = TGameRules::Current();
  if (rules != nullptr && rules->RemoveComputerPlayerOnDefeat) {
    services.RemoveComputerPlayer(*this);
  }
  AlliancesManager::TAlliance *alliance = Alliance();
  if (alliance != nullptr) {
    alliance->LowerUndefeatedTeams();
  }
  if (alliance != nullptr && alliance->GetNumberOfUndefeatedTeams() > 0) {
    StartObservateurMode(kObserverInTeam);
  } else {
    services.OnAllianceBeaten(AllianceNum, State);
    StartObservateurMode(kObserverTotal);
  }
  ShowDefeatMessage();
}

void TTeam::GetEnemySidesState(bool &allComputer, bool &divided) const {
  allComputer = true;
  divided = false;
  const TTeam *first = nullptr;
  for (const TTeam *side : TTeamNeighbours::Get().GetTeams()) {
    if (side == this || !side->IsActive() || !IsEnnemi(side)) {
      continue;
    }
    if (!side->IsIA) {
      allComputer = false;
    }
    if (first == nullptr) {
      first = side;
    } else if (side->IsEnnemi(first)) {
      divided = true;
    }
    if (divided && !allComputer) {
      return;
    }
  }
}

void TTeam::EndTeam() {
  using namespace TeamUnitFlags;
  TTeamNeighbours &services = TTeamNeighbours::Get();
  DefeatForEachUnit(Lists->Units, [&](TBaseUnite &unit) {
    if (!Has(unit, kBatiment) || Has(unit, kBatimentDefense)) {
      services.KillUnit(unit, kEndTeamKillReason);
    }
  });
  StopFactories();
  DefeatForEachUnit(Lists->BatimentsInConstruction,
                    [&](TBaseUnite &unit) { services.KillUnit(unit, kEndTeamKillReason); });
  if (Lists->Batiments.GetCount() == 0) {
    EndMatchForTeam();
    return;
  }
  float interval = TunableStatics::TimeBetweenBuildingDestructionForSurrender;
  const float count = float(Lists->Batiments.GetCount());
  if (count * interval > TunableStatics::TimeMaxForSurrender) {
    interval = TunableStatics::TimeMaxForSurrender / count;
  }
  // Never faster than a tick: a shorter interval (or none) would destroy again in the same pass.
  if (!(interval >= kTickSeconds)) {
    interval = kTickSeconds;
  }
  BuildingDestructionInterval = interval;
  ScheduleBuildingDestruction();
}

void TTeam::ScheduleBuildingDestruction() {
  const float ticks = std::floor(BuildingDestructionInterval / kTickSeconds);
  std::int32_t delay = 1;
  if (ticks >= float(std::numeric_limits<std::int32_t>::max())) {
    delay = std::numeric_limits<std::int32_t>::max();
  } else if (ticks > 1.0f) {
    delay = std::int32_t(ticks);
  }
  TTeamNeighbours::Get().ScheduleTask(DestructionTask, delay);
}

void TTeam::DestroyBatimentForSurrender() {
  using namespace TeamUnitFlags;
  if (Lists->Batiments.GetCount() == 0) {
    EndMatchForTeam();
    return;
  }
  TBaseUnite *target = nullptr;
  for (std::uint32_t i = 0; i < Lists->Batiments.GetCount() && target == nullptr; ++i) {
    if (!Has(*Lists->Batiments[i], kBatimentHq)) {
      target = Lists->Batiments[i];
    }
  }
  if (target == nullptr) {
    target = Lists->Batiments[Lists->Batiments.GetCount() - 1];
  }
  TTeamNeighbours::Get().KillUnit(*target, kEndTeamKillReason);
  ScheduleBuildingDestruction();
}

void TTeam::StopFactories() { TTeamNeighbours::Get().StopFactories(*this); }

void TTeam::GiveUnitsToTeam(TTeam *team) {
  TTeamNeighbours &services = TTeamNeighbours::Get();
  DefeatForEachUnit(Lists->Units, [&](TBaseUnite &unit) {
    if (!TeamUnitFlags::Has(unit, TeamUnitFlags::kDalleBatimentDepot)) {
      services.PostSetTeam(unit, team);
    }
  });
}

void TTeam::StopAllUnits() {
  TTeamNeighbours &services = TTeamNeighbours::Get();
  DefeatForEachUnit(Lists->Units, [&](TBaseUnite &unit) {
    services.StopUnit(unit, kStopOrder, kStopOrderContext);
  });
}

void TTeam::StartObservateurMode(std::int32_t mode) {
  ObservatorMode = mode;
  if (mode != kObserverTotal) {
    return;
  }
  TTeamNeighbours &services = TTeamNeighbours::Get();
  for (const TTeam *side : services.GetTeams()) {
    DefeatForEachUnit(side->Lists->Units, [&](TBaseUnite &unit) { services.RefreshAppearance(unit); });
  }
}

void TTeam::AddTeamEsclave(const evector<TTeam *> &slaves) {
  for (TTeam *slave : slaves) {
    Slaves.push_back(slave);
  }
}

namespace {

// Stores the flag and lets the side's units refresh their hiding.
void DefeatStoreUnableToHide(TTeam &side, bool value, bool &member) {
  member = value;
  TTeamNeighbours &services = TTeamNeighbours::Get();
  DefeatForEachUnit(side.GetUnitList(), [&](TBaseUnite &unit) { services.RefreshHiding(unit); });
}

} // namespace

void TTeam::SetUnableToHide(std::int32_t value) {
  if (value != 0 && value != 1) {
    return;
  }
  TTeam *head = Master != nullptr ? Master : this;
  const evector<TTeam *> &slaves = head->Slaves;
  if (value == 1) {
    if (Master != nullptr && Master->HasCommandBuilding()) {
      return;
    }
    if (Master != nullptr || !slaves.empty()) {
      for (const TTeam *slave : slaves) {
        if (slave->HasCommandBuilding()) {
          return;
        }
      }
    }
    if (!head->UnableToHide) {
      DefeatStoreUnableToHide(*head, true, head->UnableToHide);
    }
    for (TTeam *slave : slaves) {
      if (!slave->UnableToHide) {
        DefeatStoreUnableToHide(*slave, true, slave->UnableToHide);
        break;
      }
    }
    return;
  }
  if (head->UnableToHide) {
    DefeatStoreUnableToHide(*head, false, head->UnableToHide);
  }
  for (TTeam *slave : slaves) {
    DefeatStoreUnableToHide(*slave, false, slave->UnableToHide);
  }
}

void TTeam::QelFonctionalKill() {
  EmitTeamSignal(SignalManager, kEliminatedSignal, this);
  MarkKilled();
}

} // namespace Qelvane::IA
