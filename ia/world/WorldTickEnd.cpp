#include "ia/world/WorldTickEnd.h"

#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/PendingKills.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/StrategicAIThreadManager.h"
#include "ia/world/World.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldUpdater.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// Token levels the end of the tick delivers before the company transfers.
constexpr std::int32_t kTickEndFirstTokenLevel = 3;
constexpr std::int32_t kTickEndLastTokenLevel = 6;

TWorldNeighbours &TickEndNeighbours() { return TWorld::GetInstance()->GetNeighbours(); }

TMaskorrMessageDispatcher *TickEndDispatcher() { return TMaskorrMessageDispatcher::GetInstance(); }

template <class M> void TickEndPost(const M &message) {
  if (TMaskorrMessageDispatcher *dispatcher = TickEndDispatcher()) {
    dispatcher->Post(message, false);
  }
}

// Takes the kind's current buffer; false when there is no dispatcher or nothing queued.
template <class M> bool TickEndTake(TMessageBufferImpl<M> &local) {
  TMaskorrMessageDispatcher *dispatcher = TickEndDispatcher();
  return dispatcher != nullptr && dispatcher->TakeBuffer(local);
}

void TickEndPostLogicKill(TModularUnitId unit, TModularUnitInstance *object) {
  TIAKillLogicMessage kill;
  kill.Unit = unit;
  kill.UnitObject = object;
  TickEndPost(kill);
}

} // namespace

// --- Notifications ---

void NotifyUnitAdded(TModularUnitId unit) {
  TWorldNeighbours &neighbours = TickEndNeighbours();
  if (IsKordane()) {
    if (TWorldController *controller =
            WorldUpdater::NamedController(&TControllerNamesManager::GetUnitListCompanyControllerName)) {
      controller->NotifyUnits(unit.GetHandle(), kUnitEventAdded);
    }
  }
  if (neighbours.IsUnitAlive(unit)) {
    neighbours.OnUnitAdded(unit);
  }
  neighbours.WorldUnitAddedHook(unit);
}

void NotifyUnitRemoved(TModularUnitId unit) {
  TWorldNeighbours &neighbours = TickEndNeighbours();
  neighbours.TellVariableUnitGroupsRemoved(unit);
  neighbours.WorldUnitRemovedHook(unit);
  if (neighbours.IsUnitAlive(unit)) {
    neighbours.OnUnitRemoved(unit);
  }
  if (!IsKordane()) {
    return;
  }
  WorldUpdater::NotifyModulesOfUnit(unit, kUnitEventRemoved);
  neighbours.RunTickEndService("World.KordaneRemovalHooks");
}

// --- Life-cycle passes ---

bool ProcessCreateUnitMessages() {
  TMessageBufferImpl<TIACreateUniteMessage> taken;
  if (!TickEndTake(taken)) {
    return false;
  }
  TWorldNeighbours &neighbours = TickEndNeighbours();
  for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
    neighbours.CreateUnit(taken[i]);
    if (taken[i].AddToWorld) {
      NotifyUnitAdded(taken[i].Unit);
    }
  }
  return true;
}

bool ProcessAddUnitToWorldMessages() {
  TMessageBufferImpl<TIAAddUnitToWorldMessage> taken;
  if (!TickEndTake(taken)) {
    return false;
  }
  TWorldNeighbours &neighbours = TickEndNeighbours();
  for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
    if (neighbours.IsUnitInWorld(taken[i].Unit)) {
      continue;
    }
    NotifyUnitAdded(taken[i].Unit);
    neighbours.AddUnitToWorld(taken[i].Unit, taken[i].Mode);
  }
  return true;
}

bool ProcessRemoveUnitFromWorldMessages() {
  TMessageBufferImpl<TIARemoveUnitFromWorldMessage> taken;
  if (!TickEndTake(taken)) {
    return false;
  }
  for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
    RemoveUnitFromWorldNow(taken[i].Unit, taken[i].Mode);
  }
  return true;
}

void RemoveUnitFromWorldNow(TModularUnitId unit, std::int32_t mode) {
  if (TWorld::GetInstance() == nullptr) {
    TModularUnitInstance *object = unit.GetUnit();
    if (object != nullptr && object->IsInWorld()) {
      object->RemoveFromWorld(mode);
    }
    return;
  }
  NotifyUnitRemoved(unit);
  TickEndNeighbours().RemoveUnitFromWorld(unit, mode);
}

bool ProcessKillMessages(TPendingKills &killed) {
  TMessageBufferImpl<TIAKillGameplayMessage> gameplay;
  TMessageBufferImpl<TIAKillLogicMessage> logic;
  const bool tookGameplay = TickEndTake(gameplay);
  const bool tookLogic = TickEndTake(logic);
  if (!tookGameplay && !tookLogic) {
    return false;
  }
  killed.Merge(gameplay, logic);
  const evector<TPendingKills::TKill> kills = killed.GetKills();
  killed.ClearKills();
  TWorldNeighbours &neighbours = TickEndNeighbours();
  for (const TPendingKills::TKill &kill : kills) {
    if (kill.Gameplay && neighbours.IsUnitAlive(kill.Unit)) {
      neighbours.KillUnitGameplay(kill.Unit, kill.Reason);
    }
  }
  for (const TPendingKills::TKill &kill : kills) {
    if (kill.Gameplay) {
      if (neighbours.IsUnitAlive(kill.Unit)) {
        neighbours.VirtualKillUnit(kill.Unit);
      }
      // The unit's handle is released through its logic kill, in a later round.
      TickEndPostLogicKill(kill.Unit, kill.UnitObject);
    } else {
      NotifyUnitRemoved(kill.Unit);
    }
  }
  TMaskorrMessageDispatcher *dispatcher = TickEndDispatcher();
  for (const TPendingKills::TKill &kill : kills) {
    if (kill.Gameplay) {
      continue;
    }
    killed.MarkFinished(kill.Unit);
    if (!neighbours.IsUnitInWorld(kill.Unit)) {
      neighbours.AddUnitToWorld(kill.Unit, kWorldModeEnterForKill);
    }
    neighbours.RemoveUnitFromWorld(kill.Unit, kWorldModeLeaveForKill);
    if (neighbours.IsUnitAlive(kill.Unit)) {
      neighbours.MarkUnitKilled(kill.Unit);
    } else {
      neighbours.DiscardUnit(kill.Unit);
    }
    if (dispatcher != nullptr) {
      dispatcher->RemoveMessagesConcerning(kill.Unit);
    }
  }
  return true;
}

void WorldProcessKillMessage_TOLVEKTMP() {
  if (Message::TMessageDispatcher *tokens = Message::TMessageDispatcher::GetInstance()) {
    tokens->DispatchAll();
  }
  TPendingKills killed;
  for (;;) {
    if (ProcessCreateUnitMessages() || ProcessAddUnitToWorldMessages() ||
        ProcessRemoveUnitFromWorldMessages() || ProcessKillMessages(killed)) {
      continue;
    }
    break;
  }
  TWorldNeighbours &neighbours = TickEndNeighbours();
  for (TModularUnitId unit : killed.GetFinished()) {
    neighbours.ReleaseUnitRemains(unit);
  }
}

// --- Side changes ---

void ProcessTeamChanges() {
  TWorldNeighbours &neighbours = TickEndNeighbours();
  TMessageBufferImpl<TIASetTeamUnitMessage> taken;
  while (TickEndTake(taken)) {
    for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
      const TIASetTeamUnitMessage &message = taken[i];
      if (message.Team == nullptr ||
          message.Team->GetTeamNumber() == neighbours.GetUnitTeamNumber(message.Unit)) {
        continue;
      }
      neighbours.SetUnitTeam(message.Unit, message.Team);
      if (IsKordane()) {
        evector<TModularUnitId> units;
        if (neighbours.GetCompanyUnits(message.Unit, units)) {
          for (TModularUnitId unit : units) {
            TIASetTeamUnitMessage follow;
            follow.Unit = unit;
            follow.Team = message.Team;
            TickEndPost(follow);
          }
        }
        neighbours.OnUnitSideChanged(message.Unit, message.Team);
      }
    }
    taken.Clear();
  }
  if (!IsKordane()) {
    return;
  }
  TMessageBufferImpl<TIASetTeamUnitMessageInVictoryPointWorld> victory;
  while (TickEndTake(victory)) {
    for (std::uint32_t i = 0; i < victory.GetCount(); ++i) {
      neighbours.OnVictoryPointSideChange(victory[i].Unit, victory[i].Team);
    }
    victory.Clear();
  }
}

// --- Company transfers ---

void ProcessCompanyTransfers() {
  TWorldNeighbours &neighbours = TickEndNeighbours();
  bool refreshSelection = false;
  TMessageBufferImpl<TIATransfertCompanyUnitMessage> taken;
  while (TickEndTake(taken)) {
    auto valid = [](const TIATransfertCompanyUnitMessage &m) {
      return m.SourceCompany.IsValid() && m.TargetCompany.IsValid() && m.Unit.IsValid();
    };
    evector<TModularUnitId> deselected;
    for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
      const TIATransfertCompanyUnitMessage &m = taken[i];
      refreshSelection = refreshSelection || m.Flag3;
      if (!valid(m)) {
        continue;
      }
      if (m.Flag2 && std::find(deselected.begin(), deselected.end(), m.Unit) == deselected.end()) {
        deselected.push_back(m.Unit);
      }
      if (m.Flag0) {
        neighbours.CreateCompanyLike(m.TargetCompany, m.SourceCompany, m.Unit);
      }
    }
    if (!deselected.empty()) {
      neighbours.DeselectUnits(deselected);
    }
    for (std::uint32_t i = 0; i < taken.GetCount(); ++i) {
      const TIATransfertCompanyUnitMessage &m = taken[i];
      TWorldNeighbours::TCompanyTransfer transfer;
      if (!valid(m) ||
          !neighbours.MoveUnitBetweenCompanies(m.SourceCompany, m.TargetCompany, m.Unit,
                                               transfer)) {
        continue;
      }
      if (transfer.DestinationWaitingEmpty) {
        TIAAddUnitToWorldMessage add;
        add.Unit = m.TargetCompany;
        add.Mode = kWorldModeCompanyJoins;
        TickEndPost(add);
      }
      if (m.Flag1 && transfer.SourceEmpty) {
        TickEndPostLogicKill(m.SourceCompany, nullptr);
      }
      if (transfer.FollowTransport) {
        TModularUnitId destinationTransport = transfer.DestinationTransport;
        if (!destinationTransport.IsValid()) {
          destinationTransport = neighbours.NewUnitHandle();
          neighbours.CreateCompanyLike(destinationTransport, transfer.SourceTransport, m.Unit);
          neighbours.SetTransportCompany(m.TargetCompany, destinationTransport);
        }
        TIATransfertCompanyUnitMessage follow;
        follow.SourceCompany = transfer.SourceTransport;
        follow.TargetCompany = destinationTransport;
        follow.Unit = m.Unit;
        follow.Flag1 = true;
        TickEndPost(follow);
      }
      neighbours.AfterCompanyListChange(m.SourceCompany);
    }
    taken.Clear();
  }
  if (refreshSelection && GetGameType() != kGameTypeSettlement) {
    neighbours.NotifySelectionChanged();
  }
}

// --- The end of the tick ---

void WorldTickEnd() {
  TWorld *world = TWorld::GetInstance();
  TWorldNeighbours &neighbours = world->GetNeighbours();
  if (IsKordane()) {
    neighbours.RunTickEndService("Transport.UnloadFromWrecks");
    neighbours.RunTickEndService("Transport.LoadCompanies");
    if (Message::TMessageDispatcher *tokens = Message::TMessageDispatcher::GetInstance()) {
      for (std::int32_t level = kTickEndFirstTokenLevel; level <= kTickEndLastTokenLevel;
           ++level) {
        tokens->DispatchUpTo(level);
      }
    }
    ProcessCompanyTransfers();
    neighbours.RunTickEndService("CompanyLabels.Refresh");
    neighbours.RunTickEndService("SupplyUpdater.Tick");
    neighbours.RunTickEndService("ExperienceUpdater.Tick");
  }
  neighbours.RunTickEndService("ExperienceLevels.Step");
  ProcessTeamChanges();
  WorldProcessKillMessage_TOLVEKTMP();
  if (IsKordane()) {
    neighbours.RunTickEndService("CompanyLabels.AfterTick");
  }
  if (TMaskorrMessageDispatcher *dispatcher = TickEndDispatcher()) {
    dispatcher->DeleteCurrentBuffers();
    dispatcher->Flip();
  }
  if (TStrategicAIThreadManager *ai = world->GetStrategicAIThreadManager()) {
    ai->Rendezvous(world->GetEndGameAsked());
  }
}

void KillGroupedUnits() {
  TWorldController *groups =
      WorldUpdater::NamedController(&TControllerNamesManager::GetGroupControllerName);
  if (groups != nullptr) {
    for (bool active : {true, false}) {
      const TModuleTableView table = groups->GetModuleList(active);
      for (std::uint32_t i = 0; i < table.Count; ++i) {
        if (table.Data[i] != nullptr) {
          TickEndPostLogicKill(table.Data[i]->GetUnitId(), nullptr);
        }
      }
    }
  }
  WorldProcessKillMessage_TOLVEKTMP();
}

void FinishPendingKills() { WorldProcessKillMessage_TOLVEKTMP(); }

} // namespace Qelvane::IA
