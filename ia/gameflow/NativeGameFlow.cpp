#include "ia/gameflow/NativeGameFlow.h"

#include "ia/GameType.h"
#include "ia/data/PackSignauxTeam.h"
#include "ia/gameflow/NativeGameFlowSide.h"
#include "ia/gameflow/StartingArmyPlacement.h"
#include "ia/groups/GroupOrders.h"
#include "ia/groups/WorldGroupOrderServices.h"
#include "ia/map/MapInfo.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/rules/GameRules.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/states/WorldUnitStateServices.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteWorldNeighbours.h"
#include "ia/unit/DescriptorUnitNeighbours.h"
#include "ia/unit/StateMachineService.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitStates.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/NetworkActionManager.h"
#include "ia/world/World.h"
#include "ia/world/WorldTickEnd.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// The tick in the precision real time is gathered in; a frame that brings the gathered time
// within this much of a whole tick counts the tick (float frame lengths do not add up exactly).
constexpr double kFlowTickSeconds = double(TWorld::kTickSeconds);
constexpr double kFlowTickSlack = 1e-6;
// What every playing side starts a new battle with, and the camp type whose enemies share what
// a side's eliminated units are worth.
constexpr std::int32_t kFlowStartingMoney = 1000;
constexpr std::int32_t kFlowCampType = 6;
// The compiled kinds of the starting army (data/ndf/Gameplay/Units), made in this order for each
// side.
constexpr std::int32_t kFlowTankKind = 8001;
constexpr std::int32_t kFlowSquadKind = 8002;
constexpr std::int32_t kFlowStartingKinds[] = {kFlowTankKind, kFlowTankKind, kFlowSquadKind};
// The flags a scripted group order hands each member's order: none, as a player's order.
constexpr std::int32_t kFlowGroupOrderFlags = 0;
// The state service's update rows: unit states, company states, group states.
constexpr std::uint32_t kFlowStateRows = 3;

// The queue the flow creates, null when one exists already.
TSynchronisationQueue *OpenFlowQueue(TSynchronisationTimeSource &timeSource) {
  if (TSynchronisationQueue::GetInstance() != nullptr) {
    return nullptr;
  }
  TSynchronisationQueue *queue = TSynchronisationQueue::CreateQueue(TWorld::kTickSeconds);
  queue->SetTimeSource(&timeSource);
  return queue;
}

// The flow's world: the scripts' saved game is the flow's, and its tick is followed by the
// per-tick update and the end of the tick, as a script world's tick is, so that whoever calls
// the world's tick (the flow, the command manager) runs the whole of it.
class TNativeGameFlowWorld final : public TWorld {
public:
  TNativeGameFlowWorld(const TNativeGameFlow &flow, std::unique_ptr<TWorldNeighbours> neighbours)
      : TWorld(std::move(neighbours)), Flow(flow), UnitGeoDB(std::make_unique<TGeoDBWithTimer>()) {
    SetGeoDB(UnitGeoDB.get());
  }
  ~TNativeGameFlowWorld() override { SetGeoDB(nullptr); }
  void OnTimer() override {
    TWorld::OnTimer();
    OnTimerKillableWithTimers();
    OnTimerUpdateGeoDB();
    WorldTickEnd();
  }
  bool get_game_save(TStream &stream, std::uint32_t) override {
    Flow.WriteSavedGame(stream);
    return true;
  }
  // A side that gives up surrenders (after the world's own steps).
  void PlayerSurrender(TTeam *side, std::uint8_t flag) override {
    TWorld::PlayerSurrender(side, flag);
    if (side != nullptr) {
      side->ApplySurrender(false);
    }
  }

private:
  const TNativeGameFlow &Flow;
  // The units' geo database, as a script game flow would hand it to the world.
  std::unique_ptr<TGeoDBWithTimer> UnitGeoDB;
};

std::unique_ptr<TWorld> CreateFlowWorld(const TNativeGameFlow &flow,
                                        std::unique_ptr<TWorldNeighbours> neighbours) {
  SetGameType(kGameTypeKordane);
  if (neighbours == nullptr) {
    neighbours = std::make_unique<TBaseUniteWorldNeighbours>();
  }
  return std::make_unique<TNativeGameFlowWorld>(flow, std::move(neighbours));
}

} // namespace

TNativeGameFlow::TNativeGameFlow(std::uint64_t seed, std::unique_ptr<TWorldNeighbours> neighbours)
    : TNativeGameFlow(TGameFlowSetUp::MakeStandard(), seed, std::move(neighbours)) {}

// The match rules while the flow lives (made only when none exist): losing the army beats a side.
class TNativeGameFlow::TFlowRules {
public:
  TFlowRules() {
    if (TGameRules::Current() == nullptr) {
      Rules = std::make_unique<TGameRules>();
      Rules->DefaitePerteArmy = true;
    }
  }

private:
  std::unique_ptr<TGameRules> Rules;
};

class TNativeGameFlow::TUnitServices {
public:
  TUnitServices() {
    if (TBaseUniteNeighbours::GetInstalled() == nullptr) {
      TBaseUniteNeighbours::Install(&Services);
    }
    if (TUnitStateServices::GetInstalled() == nullptr) {
      TUnitStateServices::Install(&StateServices);
    }
    if (StateMachine::TStateMachineService::GetInstance() == nullptr) {
      OwnedStateService = StateMachine::TStateMachineService::Create(kFlowStateRows);
    }
  }
  ~TUnitServices() {
    if (TBaseUniteNeighbours::GetInstalled() == &Services) {
      TBaseUniteNeighbours::Install(nullptr);
    }
    if (TUnitStateServices::GetInstalled() == &StateServices) {
      TUnitStateServices::Install(nullptr);
    }
    // Last: the world's units released their states into it, which it deletes now.
    if (OwnedStateService != nullptr &&
        StateMachine::TStateMachineService::GetInstance() == OwnedStateService) {
      StateMachine::TStateMachineService::Destroy();
    }
  }
  TUnitServices(const TUnitServices &) = delete;
  TUnitServices &operator=(const TUnitServices &) = delete;

private:
  TDescriptorUnitNeighbours Services;
  // The order states drive the units' own movement handlers.
  TWorldUnitStateServices StateServices;
  // The service that ticks the order states and deletes the ended ones after the pass, made
  // unless one exists.
  StateMachine::TStateMachineService *OwnedStateService = nullptr;
};

TNativeGameFlow::TNativeGameFlow(const TGameFlowSetUp &setUp, std::uint64_t seed,
                                 std::unique_ptr<TWorldNeighbours> neighbours)
    : UnitServices(std::make_unique<TUnitServices>()), Rules(std::make_unique<TFlowRules>()),
      OwnedQueue(OpenFlowQueue(TimeSource)),
      World(CreateFlowWorld(*this, std::move(neighbours))) {
  World->SetSeed(seed);
  // Sides with a given id enter first, so that the new ids the others get never take one of them.
  AllSides.resize(setUp.Sides.size());
  for (std::size_t i = 0; i < AllSides.size(); ++i) {
    const TGameFlowSide &entry = setUp.Sides[std::uint32_t(i)];
    if (entry.ObjectId != 0) {
      AllSides[i] =
          std::make_unique<TNativeGameFlowSide>(entry.ObjectId, entry.TeamNumber, entry.AllianceNum);
    }
  }
  for (std::size_t i = 0; i < AllSides.size(); ++i) {
    if (AllSides[i] == nullptr) {
      AllSides[i] = std::make_unique<TNativeGameFlowSide>(setUp.Sides[std::uint32_t(i)].TeamNumber);
    }
  }
  for (std::size_t i = 0; i < AllSides.size(); ++i) {
    const TGameFlowSide &entry = setUp.Sides[std::uint32_t(i)];
    TTeam *side = AllSides[i].get();
    side->SetAllianceNum(entry.AllianceNum);
    side->SetState(entry.State);
    side->SetPlayerOption(entry.PlayerOption);
    if (entry.Role == EGameFlowSideRole::Player) {
      side->SetColourIndex(std::int32_t(Players.size()));
      Players.push_back(side);
    }
    Roles.push_back(entry.Role);
  }
  for (TTeam *player : Players) {
    World->AddCamp(player);
  }
  // Players of different alliances are enemies; the special sides stay neutral to all. Each
  // player hears its own elimination through a signal manager of its own.
  for (TTeam *player : Players) {
    for (TTeam *other : Players) {
      if (other != player && other->GetAllianceNum() != player->GetAllianceNum()) {
        player->SetEnnemi(other);
      } else if (other != player) {
        player->SetAllie(other);
      }
    }
    player->SetTypeCamp(kFlowCampType);
    player->PiggyBank().SetMoney(kFlowStartingMoney);
    SignalManagers.push_back(std::make_unique<TPackSignaux_Team_Manager>());
    player->Set_PackSignaux_Team(SignalManagers.back().get());
  }
  if (auto *table = AlliancesManager::TAlliancesManager::GetInstance()) {
    table->UpdateListeAlliances();
  }
  for (std::size_t i = 0; i < AllSides.size(); ++i) {
    TTeam *side = AllSides[i].get();
    switch (Roles[i]) {
    case EGameFlowSideRole::Surrendered:
      World->SetCampSurrended(side);
      break;
    case EGameFlowSideRole::Neutral:
      World->SetCampNeutre(side);
      break;
    case EGameFlowSideRole::EnemyWithAll:
      World->SetCampEnemyWithAll(side);
      break;
    case EGameFlowSideRole::AlliedWithAll:
      World->SetCampAlliedWithAll(side);
      break;
    default:
      break;
    }
  }
  if (setUp.LocalSide >= 0 && std::size_t(setUp.LocalSide) < AllSides.size()) {
    World->SetCampDuJoueur(AllSides[std::size_t(setUp.LocalSide)].get());
  }
}

TGameFlowSetUp TNativeGameFlow::GetSetUp() const {
  TGameFlowSetUp setUp;
  for (std::size_t i = 0; i < AllSides.size(); ++i) {
    const TTeam &side = *AllSides[i];
    setUp.Sides.push_back(TGameFlowSide{side.GetTeamNumber(), side.GetAllianceNum(), Roles[i],
                                        side.GetObjectId(), side.GetState(),
                                        side.GetPlayerOption()});
    // Only a player is the local side of a set-up; a loaded world may have made a special side
    // local, which its own state carries.
    if (&side == World->GetCampDuJoueur() && Roles[i] == EGameFlowSideRole::Player) {
      setUp.LocalSide = std::int32_t(i);
    }
  }
  return setUp;
}

void TNativeGameFlow::WriteSavedGame(TStream &stream) const {
  TStreamSaveWriter writer(stream);
  GetSetUp().Write(writer);
  for (const TTeam *side : World->GetTeamList()) {
    side->FillState(writer);
  }
  WriteBattleUnitsAndClock(writer);
  World->__getstate__(stream);
}

std::unique_ptr<TNativeGameFlow>
TNativeGameFlow::LoadSavedGame(TStream &stream, std::unique_ptr<TWorldNeighbours> neighbours,
                               const std::function<void(TNativeGameFlow &)> &prepare) {
  TStreamSaveReader reader(stream);
  TGameFlowSetUp setUp;
  if (!setUp.Read(reader)) {
    return nullptr;
  }
  auto flow = std::make_unique<TNativeGameFlow>(setUp, 0, std::move(neighbours));
  for (TTeam *side : evector<TTeam *>(flow->World->GetTeamList())) {
    if (!side->LoadState(reader)) {
      return nullptr;
    }
  }
  if (!flow->ReadBattleUnitsAndClock(reader)) {
    return nullptr;
  }
  if (prepare) {
    prepare(*flow);
  }
  if (!flow->World->__setstate__(stream)) {
    return nullptr;
  }
  // Once everything is back, each side (then each unit) resumes what was under way (its buildings' destruction).
  for (TTeam *side : evector<TTeam *>(flow->World->GetTeamList())) {
    side->after_qelloaded();
  }
  for (TModularUnitInstance *unit : flow->GetRestoredUnits()) {
    unit->after_qelloaded();
  }
  flow->World->AfterQelloaded();
  // The order states last: their service resolves what it could not yet, then every state
  // reconnects what it watches and its machine leaves its loaded mark.
  using StateMachine::TStateMachineService;
  if (TStateMachineService *service = TStateMachineService::GetInstance()) {
    service->OnSaveLoadEnd();
  }
  flow->World->AfterLoadStateMachine();
  return flow;
}

std::uint32_t TNativeGameFlow::CreateStartingUnits() {
  std::uint32_t made = 0;
  TStartingArmyPlacement placement(*World);
  const TMapInfo &map = World->GetMapInfo();
  for (std::size_t side = 0; side < Players.size(); ++side) {
    std::vector<std::int32_t> kinds(std::begin(kFlowStartingKinds), std::end(kFlowStartingKinds));
    if (side < StartingKinds.size() && !StartingKinds[side].empty()) {
      kinds = StartingKinds[side];
    }
    // A side without a starting point of its own stands on the map's middle line, the sides
    // spread evenly from west to east.
    Vector2 anchor{map.GetBoundsMin().x +
                       map.GetWidth() * float(side + 1) / float(Players.size() + 1),
                   map.GetBoundsMin().y + 0.5f * map.GetHeight()};
    if (!Players[side]->GetStartingPoints().empty()) {
      const Vector3 &point = Players[side]->GetStartingPoints()[0];
      anchor = Vector2{point.x, point.y};
    }
    const std::vector<Vector2> slots = placement.Place(anchor, std::uint32_t(kinds.size()));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      TUniteDescriptor *kind = TUniteDescriptor::GetFromIDIfPresent(kinds[i]);
      if (kind == nullptr) {
        return made;
      }
      // The price a game's scripts set when the battle starts, which its units score at.
      kind->SetActualProductionPrice(kind->GetDefaultProductionPrice(nullptr));
      TIACreateUniteMessage create;
      create.Descriptor = kind;
      create.Team = Players[side];
      create.Position[0] = slots[i].x;
      create.Position[1] = slots[i].y;
      create.AddToWorld = true;
      if (TModularUnitInstance *unit = CreateUnitThroughWorld(*World, create)) {
        StartingUnits.push_back(unit->GetId());
        ++made;
      }
    }
  }
  return made;
}

TModularUnitInstance *TNativeGameFlow::CreateUnitThroughWorld(TWorld &world,
                                                              TIACreateUniteMessage create) {
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  if (bank == nullptr || create.Descriptor == nullptr) {
    return nullptr;
  }
  // The handle the creation would take itself (the lowest free slot of the kind's page), taken
  // here so that the unit made is known without walking every unit of the world.
  create.Unit = bank->AllocateId(static_cast<std::uint16_t>(create.Descriptor->WorldIndex));
  world.GetNeighbours().CreateUnit(create);
  TModularUnitInstance *unit = bank->Resolve(create.Unit);
  if (unit == nullptr) {
    bank->ReleaseId(create.Unit);
  }
  return unit;
}

void TNativeGameFlow::SetStartingKinds(std::uint32_t side, std::vector<std::int32_t> kinds) {
  if (StartingKinds.size() <= side) {
    StartingKinds.resize(std::size_t(side) + 1);
  }
  StartingKinds[side] = std::move(kinds);
}

evector<TModularUnitInstance *> TNativeGameFlow::GetStartingUnits() const {
  evector<TModularUnitInstance *> units;
  for (TModularUnitId id : StartingUnits) {
    if (TModularUnitInstance *unit = id.GetUnit()) {
      units.push_back(unit);
    }
  }
  return units;
}

TNativeGameFlow::~TNativeGameFlow() {
  // The restored units are looked up once the starting units are gone: handles are not handed
  // out again meanwhile, so a unit gone with the first walk resolves to nothing in the second.
  const auto destroy = [](const evector<TModularUnitInstance *> &units) {
    for (std::uint32_t i = units.size(); i-- > 0;) {
      DestroyCreatedUnit(units[i]);
    }
  };
  destroy(GetStartingUnits());
  destroy(GetRestoredUnits());
  World.reset();
  for (auto &side : AllSides) {
    side->Set_PackSignaux_Team(nullptr);
  }
  if (OwnedQueue != nullptr) {
    // Shutdown order of the queue: both lists closed, the main side drains, then the queue goes.
    OwnedQueue->Close3DList();
    OwnedQueue->CloseIAList();
    OwnedQueue->DrainFrom3D();
    delete OwnedQueue;
  }
}

std::uint32_t TNativeGameFlow::Frame(float seconds, const std::function<void()> &afterTick) {
  World->OnTimerRealtime(seconds);
  TimeSource.Now += seconds;
  PendingSeconds += seconds;
  std::uint32_t ticks = 0;
  while (PendingSeconds + kFlowTickSlack >= kFlowTickSeconds) {
    PendingSeconds -= kFlowTickSeconds;
    Tick();
    GiveScriptedOrders();
    ++ticks;
    if (afterTick) {
      afterTick();
    }
  }
  return ticks;
}

void TNativeGameFlow::Tick() {
  World->SetAllowDeterministicCode(true);
  World->OnTimer();
  World->SetAllowDeterministicCode(false);
  HandOver();
}

std::uint32_t TNativeGameFlow::ManagedFrame(TNetworkActionManager &manager, float seconds,
                                            const std::function<void()> &afterTick) {
  TimeSource.Now += seconds;
  const std::int32_t before = World->GetTimeDeterministe();
  manager.OnTimer(seconds);
  HandOver();
  if (World->GetTimeDeterministe() == before) {
    return 0;
  }
  GiveScriptedOrders();
  if (afterTick) {
    afterTick();
  }
  return 1;
}

void TNativeGameFlow::AddScriptedOrder(const TScriptedUnitOrder &order) {
  ScriptedOrders.push_back(order);
}

void TNativeGameFlow::GiveScriptedOrders() {
  const std::int32_t tick = World->GetTimeDeterministe();
  for (const TScriptedUnitOrder &order : ScriptedOrders) {
    if (order.Tick != tick) {
      continue;
    }
    if (!order.Units.empty()) {
      GiveScriptedGroupOrder(order);
      continue;
    }
    if (order.Unit >= StartingUnits.size()) {
      continue;
    }
    auto *unit = dynamic_cast<TBaseUnite *>(StartingUnits[order.Unit].GetUnit());
    if (unit != nullptr && unit->IsAlive()) {
      unit->SetCurrentOrder(order.Kind, order.Point, nullptr, order.Params);
    }
  }
}

void TNativeGameFlow::GiveScriptedGroupOrder(const TScriptedUnitOrder &order) {
  TBaseUniteList units;
  for (std::uint32_t index : order.Units) {
    auto *unit = index < StartingUnits.size()
                     ? dynamic_cast<TBaseUnite *>(StartingUnits[index].GetUnit())
                     : nullptr;
    if (unit != nullptr && unit->IsAlive() && !units.Contains(unit)) {
      units.Add(unit);
    }
  }
  TWorldGroupOrderServices services(World->GetGroupList());
  GiveOrderToUnitList(services, order.Kind, units, order.Point, nullptr, order.Params,
                      kFlowGroupOrderFlags, nullptr);
}

void TNativeGameFlow::HandOver() {
  TSynchronisationQueue *queue = TSynchronisationQueue::GetInstance();
  if (queue == nullptr) {
    return;
  }
  // The main side goes first, then the simulation executes what it posted, and the main side's
  // next turn receives and deletes it.
  ++FrameCount;
  queue->SynchroniseFrom3D({FrameCount, TimeSource.Now}, false);
  queue->SynchroniseFromIA(false);
  queue->SynchroniseFrom3D({FrameCount, TimeSource.Now}, false);
  queue->SynchroniseFromIA(false);
  MostPendingItems = std::max(MostPendingItems, queue->ListForIA().GetPostedCount() +
                                                    queue->ListFor3D().GetPostedCount());
}

} // namespace Qelvane::IA
