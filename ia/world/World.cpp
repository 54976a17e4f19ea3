#include "ia/world/World.h"

#include "application/sync/SynchronisationItem_ChangeIATick.h"
#include "application/sync/SynchronisationQueue.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "core3d/world/World3D.h"
#include "core3d/world/WorldFloor.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/data/Networkable.h"
#include "ia/data/SaveableDatabase.h"
#include "ia/data/SaveableDatabaseCPP.h"
#include "ia/data/WorldDatabases.h"
#include "ia/groups/GroupList.h"
#include "ia/groups/GroupOrderManagerList.h"
#include "ia/world/GroupListStatePart.h"
#include "ia/groups/WorldPathServices.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/orders/PathDatabase.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/states/StateMachinePass.h"
#include "ia/teams/HexagonMapConfig.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/CombatPropagation.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/ReplayInfoBlock.h"
#include "ia/world/TargetFinderProcessing.h"
#include "ia/world/VisibilityMarkers.h"
#include "ia/world/WorldUnitRegistries.h"
#include "ia/world/SimulationThreadCalls.h"
#include "ia/world/WorldTickEnd.h"
#include "ia/world/WorldUpdater.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

// The launch information's multiplayer game modes, the only ones in which an ally's surrender
// changes the local deck.
constexpr std::int32_t kFirstMultiplayerMode = 2;
constexpr std::int32_t kLastMultiplayerMode = 4;
// The data object whose floor answers the ground heights.
constexpr const char *kDefaultWorldName = "$/M3D/Scene/DefaultWorld";
// A full turn and a half turn in single precision, as the ring's angle is computed.
constexpr float kWorldTwoPi = 6.2831855f;
constexpr float kWorldPi = 3.1415927f;

TRandomGenerator &WorldThreadGenerator() {
  thread_local TRandomGenerator generator;
  return generator;
}

bool WorldTeamBefore(const TTeam *side, std::int32_t teamNumber) {
  return side->GetTeamNumber() < teamNumber;
}

} // namespace

TWorld::TWorld(std::unique_ptr<TWorldNeighbours> neighbours)
    : Meta::TSingleton<TWorld, 0>(this),
      Neighbours(neighbours != nullptr ? std::move(neighbours)
                                       : std::make_unique<TWorldNeighbours>()),
      MapInfo(std::make_unique<TMapInfo>()),
      GroupOrderManagers(std::make_unique<TGroupOrderManagerList<TBaseUnite>>()),
      Groups(std::make_unique<TGroupList>()),
      NetworkDatabase(std::make_unique<TNetworkableDatabase>()),
      LocalDatabase(std::make_unique<TSaveableDatabase>()),
      SaveableCPPDatabase(std::make_unique<TSaveableDatabaseCPP>()),
      CombatPropagation(std::make_unique<TCombatPropagation>()),
      VisibilityMarkers(std::make_unique<TVisibilityMarkers>()),
      UnitRegistries(std::make_unique<TWorldUnitRegistries>()) {
  TWorldDatabases databases = GetWorldDatabases();
  databases.Networkable = NetworkDatabase.get();
  databases.Saveable = LocalDatabase.get();
  databases.SaveableCPP = SaveableCPPDatabase.get();
  SetWorldDatabases(databases);
  Alliances = std::make_unique<AlliancesManager::TAlliancesManager>(
      AlliancesManager::TAlliancesManager::kWorldTeamCount);
  SetStatePart(EWorldStatePart::AllianceTable, Alliances.get());
  GroupsState = std::make_unique<TGroupListStatePart>(*Groups, *NetworkDatabase);
  SetStatePart(EWorldStatePart::GroupManager, GroupsState.get());
  if (TNdfDatabase::GetInstance() != nullptr) {
    TNdfDatabase::GetObjectAs<TWorld3D>(TNdfName(kDefaultWorldName), World3DObject);
  }
  WorldUpdater::Initialise();
  Neighbours->CreateManagers(IsKordane());
  TargetFinding = std::make_unique<TTargetFinderProcessing>();
}

TWorld::~TWorld() {
  // Managers reach their units as they go: before any unit can.
  GroupOrderManagers.reset();
  // Groups let their members go as they are destroyed: before any unit goes.
  SetStatePart(EWorldStatePart::GroupManager, nullptr);
  GroupsState.reset();
  Groups.reset();
  Neighbours->DestroyManagers(IsKordane());
  TargetFinding.reset();
  FinishPendingKills();
  WorldUpdater::Terminate();
  SetStatePart(EWorldStatePart::AllianceTable, nullptr);
  Alliances.reset();
  TimerObjects.Clear();
  ScriptTasks.Clear();
  for (const TTimedItem &timed : TimedItems) {
    delete timed.Item;
  }
  for (TTeam *side : Sides) {
    side->RemoveContainer(this);
  }
  // The special slots hold the sides outside the side list (a loaded special-side list may name
  // fewer of them than the slots do); a side set in two slots was registered once.
  TTeam *const slots[] = {CampSurrended, CampNeutre, CampEnemyWithAll, CampAlliedWithAll};
  for (std::uint32_t i = 0; i < 4; ++i) {
    TTeam *side = slots[i];
    if (side != nullptr && std::find(Sides.begin(), Sides.end(), side) == Sides.end() &&
        std::find(slots, slots + i, side) == slots + i) {
      side->RemoveContainer(this);
    }
  }
  TWorldDatabases databases = GetWorldDatabases();
  databases.Networkable = nullptr;
  databases.Saveable = nullptr;
  databases.SaveableCPP = nullptr;
  SetWorldDatabases(databases);
}

// --- Tick entries ---

void TWorld::OnTimer() {
  // What other threads asked of simulation objects happens first, at the same point of each tick.
  RunQueuedSimulationThreadCalls();
  if (TSynchronisationQueue::GetInstance() != nullptr) {
    NewSynchronisationItem<TSynchronisationItem_ChangeIATick>();
  }
  Neighbours->AdvanceMissionTick();
  ++NewTickCounters[0];
  ++NewTickCounters[1];
  const std::int32_t tick = GetTimeDeterministe();
  WorldUpdater::Tick(tick, kTickSeconds, float(tick) * kTickSeconds);
  if (PendingSideChange) {
    ChangeCampJoueur(PendingSideTeam, true);
    PendingSideChange = false;
  }
  if (!GameEnded()) {
    Neighbours->PropagateCombat(kTickSeconds);
    CombatPropagation->Step(GeoDB);
    CountDownTimedItems();
  }
  Neighbours->AdvanceMissionTick();
  DeterministicTasks.SetNow(tick + 1);
  DeterministicTasks.RunUntil(tick + 1);
  Neighbours->ProjectileOneShot(tick + 1);
  Neighbours->StepTerrainZoneQueries();
}

void TWorld::prepare_partie(bool keepManagers) {
  if (!keepManagers) {
    GroupOrderManagers = std::make_unique<TGroupOrderManagerList<TBaseUnite>>();
  }
}

void TWorld::AfterQelloaded() {
  Groups->RelinkAll();
  GroupOrderManagers->RelinkAll();
}

void TWorld::AfterLoadStateMachine() { AfterLoadStateMachines(); }

void TWorld::OnTimerUpdateGeoDB() {
  if (GeoDB != nullptr) {
    GeoDB->Refresh();
  }
}

void TWorld::SetFow(bool on) {
  if (on == FogOfWar) {
    return;
  }
  FogOfWar = on;
  WorldUpdater::RunVisibilityUpdate();
}

TTargetFinderProcessing *TWorld::GetTargetFinderProcessing() const { return TargetFinding.get(); }

void TWorld::CountDownTimedItems() {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < TimedItems.size(); ++i) {
    TTimedItem timed = TimedItems[i];
    timed.Remaining -= kTimedItemStep;
    if (timed.Remaining <= 0.0f) {
      timed.Item->Release();
      delete timed.Item;
    } else {
      TimedItems[kept++] = timed;
    }
  }
  TimedItems.Resize(kept);
}

void TWorld::AddTimedItem(TTimedSynchronisationItem *item, float seconds) {
  TimedItems.push_back({item, seconds});
}

void TWorld::OnTimerRealtime(float seconds) {
  const float now = GetTimeRealtime() + seconds;
  RealtimeTasks.SetNow(now);
  RealtimeTasks.RunUntil(now);
  Neighbours->StepWorldInterfaceRealtime(seconds, now);
  Neighbours->StepCursorFeedback(seconds);
  WorldUpdater::TickRealtime(seconds);
}

void TWorld::OnTimerKillableWithTimers() {
  {
    TKillableList<TTaskIA_Python>::TIterator it(ScriptTasks);
    while (it.Next()) {
      // Each hook may kill the task: the iteration then answers null.
      if (TTaskIA_Python *task = it.Get()) {
        task->PreStep();
      }
      if (TTaskIA_Python *task = it.Get()) {
        task->on_timer_task(kTickSeconds);
      }
      if (TTaskIA_Python *task = it.Get()) {
        task->PostStep();
      }
    }
  }
  if (IsKordane()) {
    Neighbours->ApplyPendingDamage();
  }
  if (IsKordane()) {
    WorldUpdater::RunWeaponPass(kTickSeconds);
  }
  Neighbours->FlushSignals();
  Neighbours->StepUnitAppearance();
  Neighbours->FlushSignals();
  WorldUpdater::RunDamagePass(kTickSeconds, Current_Time());
  Neighbours->FlushSignals();
  Neighbours->StepUnitOrders(kTickSeconds);
  Neighbours->FlushSignals();
  Neighbours->StepVisibilityMarkers();
  VisibilityMarkers->Step(GeoDB);
  Neighbours->FlushSignals();
  {
    TKillableList<TKillableWithOnTimer>::TIterator it(TimerObjects);
    while (it.Next()) {
      if (TKillableWithOnTimer *object = it.Get()) {
        object->OnTimer(kTickSeconds);
      }
    }
  }
  GroupOrderManagers->StepManagers();
  Neighbours->StepGroups();
  WorldUpdater::RunDamageAfterPass();
  Neighbours->StepProjectiles();
  Neighbours->FlushSignals();
  if (IsKordane()) {
    Neighbours->RefreshTerrain();
  }
}

void TWorld::KillTaskDeterminist() {
  TKillableList<TTaskIA_Python>::TIterator it(ScriptTasks);
  while (it.Next()) {
    if (TTaskIA_Python *task = it.Get()) {
      task->Kill();
    }
  }
}

void TWorld::ChangeCampJoueur(std::int32_t teamNumber, bool) {
  if (TTeam *side = GetCampByTeamNumber(teamNumber)) {
    SetCampDuJoueur(side);
  }
}

void TWorld::SetStrategicAIThreadManager(std::unique_ptr<TStrategicAIThreadManager> manager) {
  StrategicAI = std::move(manager);
}

void TWorld::Kill() {
  Neighbours->StopInterfaceAndSelection();
  StrategicAI.reset();
  Neighbours->StopFeedbacks();
  Killed = true;
  Neighbours->KillMissionsAndInterface();
  for (const TTimedItem &timed : TimedItems) {
    delete timed.Item;
  }
  TimedItems.Clear();
  if (IsKordane()) {
    Neighbours->ReleaseEndGameDisplayers();
    KillGroupedUnits();
  }
}

// --- Random numbers ---

float TWorld::RandomUnitFloat() {
  // While no simulation thread is named, the thread that runs the world (a tool, a test) is the
  // simulation's, as for every other simulation-thread rule: its draws are the world's.
  TRandomGenerator &generator = IsOnSimulationThread() ? Random : WorldThreadGenerator();
  return static_cast<float>(generator.NextUnit());
}

Vector3 TWorld::RandomPositionInRing(const Vector3 &centre, float inner, float outer) {
  const float u = RandomUnitFloat();
  const float v = RandomUnitFloat();
  float angle = std::fmod(v * kWorldTwoPi, kWorldTwoPi);
  if (angle > kWorldPi) {
    angle -= kWorldTwoPi;
  }
  const float radius = inner + (outer - inner) * u;
  float x = centre.x + std::cos(angle) * radius;
  float y = centre.y + std::sin(angle) * radius;
  x = std::min(std::max(x, 0.0f), MapInfo->GetWidth());
  y = std::min(std::max(y, 0.0f), MapInfo->GetHeight());
  return Vector3{x, y, 0.0f};
}

// --- Ground and map ---

TWorld3D *TWorld::World3D() const { return World3DObject.Get(); }

float TWorld::GetAltitude(const Vector3 &position, bool roundUp) const {
  const TWorld3D *world = World3DObject.Get();
  const TWorldFloor *floor = world != nullptr ? world->GetFloor() : nullptr;
  if (floor == nullptr) {
    return 0.0f;
  }
  // The floor keeps no per-thread query state yet, so no cache is handed over on any thread.
  const float height = floor->GetHeightAtPosition(Vector4{position.x, position.y, 0.0f, 1.0f},
                                                  nullptr);
  const float tenths = height * (1.0f / kAltitudeStep);
  return (roundUp ? std::ceil(tenths) : std::floor(tenths)) * kAltitudeStep;
}

bool TWorld::LoadMapInfo(const TFileName &mapFile) {
  // The previous map's finder and information go first: the two maps never live together.
  PathDatabase.reset();
  PathServices.reset();
  ZoneEngine.reset();
  MapInfo = std::make_unique<TMapInfo>();
  std::unique_ptr<TMapInfo> loaded = TMapInfo::LoadFile(mapFile);
  ZoneEngine = std::make_unique<TTriangleTerrainZoneQueryEngine>();
  ZoneEngine->LoadZoneMesh();
  PathServices = std::make_unique<TWorldPathServices>(*this);
  PathDatabase = std::make_unique<TPathDatabase>(*PathServices,
                                                 [this] { return GetTimeDeterministe(); });
  if (loaded == nullptr) {
    return false;
  }
  MapInfo = std::move(loaded);
  return true;
}

bool TWorld::LoadMapInfo() {
  const THexagonMapConfig *config = THexagonMapConfig::GetInstance();
  if (config == nullptr || !config->MapInfoLoader) {
    return false;
  }
  return LoadMapInfo(config->MapInfoLoader->DatapackMapInfoPath);
}

Vector3 ClampPositionInsideMap(const Vector3 &position, float margin) {
  const TMapInfo &map = TWorld::GetInstance()->GetMapInfo();
  Vector3 result = position;
  if (result.x < margin) {
    result.x = margin;
  } else if (result.x > map.GetWidth() - margin) {
    result.x = map.GetWidth() - margin;
  }
  if (result.y < margin) {
    result.y = margin;
  } else if (result.y > map.GetHeight() - margin) {
    result.y = map.GetHeight() - margin;
  }
  return result;
}

// --- Sides ---

bool TWorld::HoldsSide(const TTeam *side) const {
  return side == CampSurrended || side == CampNeutre || side == CampEnemyWithAll ||
         side == CampAlliedWithAll || std::find(Sides.begin(), Sides.end(), side) != Sides.end();
}

void TWorld::AddCamp(TTeam *side) {
  const bool held = HoldsSide(side);
  auto place = std::lower_bound(Sides.begin(), Sides.end(), side->GetTeamNumber(),
                                WorldTeamBefore);
  const bool last = place == Sides.end();
  Sides.Insert(place, side);
  if (last) {
    SpecialSides.push_back(side);
  }
  if (!held) {
    side->AddContainer(this);
  }
}

void TWorld::SetSpecial(TTeam *&slot, TTeam *side) {
  if (slot == side) {
    return;
  }
  TTeam *previous = slot;
  slot = nullptr;
  if (previous != nullptr) {
    auto found = std::find(SpecialSides.begin(), SpecialSides.end(), previous);
    if (found != SpecialSides.end()) {
      SpecialSides.Erase(found, found + 1);
    }
    if (!HoldsSide(previous)) {
      previous->RemoveContainer(this);
    }
  }
  if (side != nullptr) {
    const bool held = HoldsSide(side);
    slot = side;
    SpecialSides.push_back(side);
    if (!held) {
      side->AddContainer(this);
    }
  }
}

void TWorld::SetCampNeutre(TTeam *side) { SetSpecial(CampNeutre, side); }

TTeam *TWorld::GetCampByTeamNumber(std::int32_t teamNumber) const {
  for (TTeam *special : {CampSurrended, CampNeutre, CampEnemyWithAll, CampAlliedWithAll}) {
    if (special != nullptr && special->GetTeamNumber() == teamNumber) {
      return special;
    }
  }
  auto place = std::lower_bound(Sides.begin(), Sides.end(), teamNumber, WorldTeamBefore);
  return place != Sides.end() && (*place)->GetTeamNumber() == teamNumber ? *place : nullptr;
}

void TWorld::OnKillableDestroyed(TKillable *killable) { ForgetSide(static_cast<TTeam *>(killable)); }

void TWorld::ForgetSide(TTeam *side) {
  bool special = false;
  for (TTeam **slot : {&CampSurrended, &CampNeutre, &CampEnemyWithAll, &CampAlliedWithAll}) {
    if (*slot == side) {
      *slot = nullptr;
      special = true;
    }
  }
  if (!special) {
    auto place = std::lower_bound(Sides.begin(), Sides.end(), side->GetTeamNumber(),
                                  WorldTeamBefore);
    while (place != Sides.end() && (*place)->GetTeamNumber() == side->GetTeamNumber()) {
      if (*place == side) {
        Sides.Erase(place, place + 1);
        break;
      }
      ++place;
    }
  }
  auto found = std::find(SpecialSides.begin(), SpecialSides.end(), side);
  if (found != SpecialSides.end()) {
    *found = SpecialSides.back();
    SpecialSides.pop_back();
  }
  for (TBlockedCommandZone &zone : BlockedZones) {
    if (zone.Team == side) {
      zone.Team = nullptr;
    }
  }
  if (CampDuJoueur == side) {
    CampDuJoueur = nullptr;
  }
}

void TWorld::PlayerSurrender(TTeam *side, std::uint8_t) {
  if (!IsKordane() || side == nullptr || CampDuJoueur == nullptr || side == CampDuJoueur ||
      Replay || !Neighbours->AreTeamsAllied(*side, *CampDuJoueur)) {
    return;
  }
  const std::int32_t mode = Neighbours->GetLaunchGameMode();
  if (mode < kFirstMultiplayerMode || mode > kLastMultiplayerMode) {
    return;
  }
  Neighbours->RecomputeDeckRatio();
  HudUpdateMenu();
}

void TWorld::OnGamePhaseChanged(std::int32_t phase) {
  for (TTeam *side : evector<TTeam *>(Sides)) {
    side->OnGamePhaseChanged(phase);
  }
}

void TWorld::SetCampDuJoueur(TTeam *side) {
  if (side != CampDuJoueur) {
    CampDuJoueur = side;
    for (TTeam *team : Sides) {
      if (ITeamPlayerListener *listener = team->GetPlayerListener()) {
        listener->OnLocalSideChanged(side);
      }
    }
  }
  if (!Replay) {
    Neighbours->CommitPlayerOptions(side);
  }
  if (IsKordane()) {
    Neighbours->SetUpLocalDeck();
  }
}

std::uint32_t TWorld::GetActiveSideCount() const {
  std::uint32_t count = 0;
  for (const TTeam *side : Sides) {
    count += side->IsActive() ? 1 : 0;
  }
  return count;
}

} // namespace Qelvane::IA
