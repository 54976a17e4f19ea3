// The simulation world: the one object that owns and reaches everything of a running battle on
// the simulation thread. It holds the sides, the map rectangle, the random generator, the two
// clocks with their task tables, the script tasks and the objects stepped every tick, the two
// object databases, and it steps the services of the other groups in the fixed order of the tick.
// Every simulation class reaches it through its singleton. The game scripts subclass it; the
// virtual operations here are the defaults a script world replaces.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/KillableContainer.h"
#include "core/memory/KillableList.h"
#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/RandomGenerator.h"
#include "core/runtime/Vector.h"
#include "ia/data/TaskIATable.h"
#include "ia/map/MapInfo.h"
#include "ia/world/StrategicAIThreadManager.h"
#include "ia/world/TaskIA_Python.h"
#include "ia/world/WorldNeighbours.h"
#include "ia/world/WorldStatePart.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane {
class TOperationCallback;
class TStream;
class TWorld3D;
template <class C> class TQelString;
} // namespace Qelvane

namespace Qelvane::IA {

class TTeam;
class TBaseUnite;
class TPathDatabase;
class TGroupList;
class TGroupListStatePart;
template <class TUnit> class TGroupOrderManagerList;
class TGeoDBWithTimer;
class TCombatPropagation;
class TVisibilityMarkers;
class TWorldUnitRegistries;
class TTargetFinderProcessing;
class TTriangleTerrainZoneQueryEngine;
class TWorldPathServices;
class TNetworkableDatabase;
class TSaveableDatabase;
class TSaveableDatabaseCPP;
class TTaskRealTimeIA_Python;
class TSaveWriter;
class TReplayInfoBlock;
class IMatchMakingSession;
namespace AlliancesManager {
class TAlliancesManager;
}

// A command zone blocked for a side: the zone's position and the side.
struct TBlockedCommandZone {
  Vector3 Position{};
  TTeam *Team = nullptr;
};

// The world's abstract root.
class TAbstractWorld {
public:
  virtual ~TAbstractWorld() = default;
};

// A presentation item held back for a while: released to the synchronisation queue once its
// time has run out, then deleted by the world.
class TTimedSynchronisationItem {
public:
  virtual ~TTimedSynchronisationItem() = default;
  // Hands the item's work to the synchronisation queue.
  virtual void Release() = 0;
};

class TWorld : public TAbstractWorld,
               public IKillableContainer,
               public Meta::TSingleton<TWorld, 0> {
public:
  // Duration of a deterministic tick in seconds (the single-precision 0x3E4CCCCD).
  static constexpr float kTickSeconds = 0.2f;
  // What the timed synchronisation items lose per tick: half a tick, as the items were tuned.
  static constexpr float kTimedItemStep = 0.1f;
  // Ground heights are rounded to whole multiples of this.
  static constexpr float kAltitudeStep = 10.0f;
  // The kind of game phase in which command zones can be blocked.
  static constexpr std::int32_t kCommandZonePhaseKind = 3;
  // Durations the tick timing window keeps.
  static constexpr std::uint32_t kTickTimingWindow = 25;

  // Builds the world with its neighbours (null: the recording defaults); the random generator is
  // seeded from the clock, "$/M3D/Scene/DefaultWorld" is looked up, the world updater is
  // initialised and the managers are created.
  explicit TWorld(std::unique_ptr<TWorldNeighbours> neighbours = nullptr);
  // Releases the managers, carries out the pending kills, terminates the world updater.
  ~TWorld() override;
  TWorld(const TWorld &) = delete;
  TWorld &operator=(const TWorld &) = delete;

  // --- Tick entries ---
  // One deterministic tick: the calls other threads queued for the simulation thread, the world
  // updater, the pending side change, the combat propagation and timed items unless the game
  // ended, then TimeDeterministe + 1 and the due tasks.
  virtual void OnTimer();
  // Real time advances by seconds; the due real-time tasks run.
  virtual void OnTimerRealtime(float seconds);
  // The per-tick update: script tasks, the module passes, the objects with timers.
  virtual void OnTimerKillableWithTimers();
  // Kills every script task.
  void KillTaskDeterminist();
  // The script world's end-of-game test; false in the base.
  virtual bool GameEnded() { return GameEndedFlag; }
  void SetGameEnded(bool ended) { GameEndedFlag = ended; }
  // Real-time script tasks are kept by the script world; the base keeps nothing.
  virtual void add_task_real_time(TTaskRealTimeIA_Python *task) { (void)task; }
  // Applies a side change of the local player (the script world's business; the base only
  // records it through the command manager's option commit).
  virtual void ChangeCampJoueur(std::int32_t teamNumber, bool flag);
  // Queues a side change for the next OnTimer.
  void RequestSideChange(std::int32_t teamNumber) {
    PendingSideChange = true;
    PendingSideTeam = teamNumber;
  }
  // A player left the session (isLocal: this machine was cut off); script worlds react, the base
  // does nothing.
  virtual void OnJoueurDisconnected(std::int32_t player, bool isLocal) {
    (void)player, (void)isLocal;
  }
  // A player took a new name; script worlds show it, the base does nothing.
  virtual void OnJoueurNameChange(std::int32_t player, const std::u16string &name) {
    (void)player, (void)name;
  }
  // The world's kill: services stop, the world is marked killed.
  void Kill();
  bool IsKilled() const { return Killed; }

  // --- Clocks and tables ---
  std::int32_t GetTimeDeterministe() const { return DeterministicTasks.GetNow(); }
  void SetTimeDeterministe(std::int32_t tick) { DeterministicTasks.SetNow(tick); }
  float GetTimeRealtime() const { return RealtimeTasks.GetNow(); }
  void SetTimeRealtime(float seconds) { RealtimeTasks.SetNow(seconds); }
  // TimeDeterministe times the tick.
  float Current_Time() const { return float(GetTimeDeterministe()) * kTickSeconds; }
  TTaskIATable<std::int32_t> &GetDeterministicTable() { return DeterministicTasks; }
  TTaskIATable<float> &GetRealtimeTable() { return RealtimeTasks; }
  TKillableList<TTaskIA_Python> &GetScriptTasks() { return ScriptTasks; }
  TKillableList<TKillableWithOnTimer> &KillableWithOnTimer() { return TimerObjects; }
  // Takes the item; released after its seconds have run out at 0.1 per tick.
  void AddTimedItem(TTimedSynchronisationItem *item, float seconds);
  std::uint32_t GetTimedItemCount() const { return TimedItems.size(); }
  std::uint64_t GetNewTickCount() const { return NewTickCounters[0]; }
  std::uint64_t GetSavedNewTickCount() const { return NewTickCounters[1]; }

  // --- Random numbers ---
  // Reseeds the world's generator.
  void SetSeed(std::uint64_t seed) { Random.Seed(seed); }
  const TRandomGenerator &GetRandomGenerator() const { return Random; }
  // A float in [0, 1): from the world's generator on the simulation thread, from the calling
  // thread's own generator on every other thread.
  float RandomUnitFloat();
  // A point at a random angle and radius between inner and outer around the centre, inside the
  // map; z is 0.
  Vector3 RandomPositionInRing(const Vector3 &centre, float inner, float outer);

  // --- Ground and map ---
  // The ground height at the position rounded down (or up) to a multiple of 10; 0 without floor.
  float GetAltitude(const Vector3 &position, bool roundUp) const;
  // The 3D world of the data ("$/M3D/Scene/DefaultWorld"), null when the data has none.
  TWorld3D *World3D() const;
  // The map's information: a default square without layers until LoadMapInfo succeeds.
  TMapInfo &GetMapInfo() { return *MapInfo; }
  const TMapInfo &GetMapInfo() const { return *MapInfo; }
  // Replaces the map information by the ".win" file beside `mapFile` and makes a fresh terrain
  // zone engine and a fresh path finder for the map. False, with the previous information dropped
  // for the default one (which the new finder then searches), when the file is missing or does
  // not read.
  bool LoadMapInfo(const TFileName &mapFile);
  // The same for the file the map's generator description names ("DatapackMapInfoPath" of the
  // hexagon configuration's map information); false without one.
  bool LoadMapInfo();
  // The path services (finder and what it reads of the world) of the loaded map; null before the
  // first LoadMapInfo.
  TWorldPathServices *GetPathServices() const { return PathServices.get(); }
  // The computer opponent's strategic path database over the loaded map's path services; made
  // with them by LoadMapInfo, null before.
  TPathDatabase *GetPathDatabase() const { return PathDatabase.get(); }

  // --- Group order managers ---
  // The computer opponent's group order managers (owned); purged and stepped every tick by
  // OnTimerKillableWithTimers, saved with the world's state.
  TGroupOrderManagerList<TBaseUnite> &GetGroupOrderManagerList() { return *GroupOrderManagers; }
  // The groups of units moving together (owned); a group leaves it, and is destroyed, when it
  // ends. Destroyed at teardown while the units still exist.
  TGroupList &GetGroupList() { return *Groups; }
  // A new battle: the managers are deleted and the list replaced by an empty one, unless
  // keepManagers asks to keep them.
  void prepare_partie(bool keepManagers);
  // After a load, once every unit exists again: the groups and then the loaded managers reconnect
  // to their units and targets.
  void AfterQelloaded();
  // The end of a load for the order states, after the state service has resolved its rows: the
  // states of every unit and company state machine loaded from the save reconnect what they
  // watch, and the machines leave their loaded mark. A second call changes nothing.
  void AfterLoadStateMachine();

  // --- Sides ---
  // Inserts the side by team number; a side that sorts last also joins the special list.
  void AddCamp(TTeam *side);
  // The sides in team-number order.
  const evector<TTeam *> &GetTeamList() const { return Sides; }
  const evector<TTeam *> &GetSpecialTeamList() const { return SpecialSides; }
  // The special side first, then the side list; null when no side has the number.
  TTeam *GetCampByTeamNumber(std::int32_t teamNumber) const;
  void SetCampNeutre(TTeam *side);
  void SetCampSurrended(TTeam *side) { SetSpecial(CampSurrended, side); }
  void SetCampEnemyWithAll(TTeam *side) { SetSpecial(CampEnemyWithAll, side); }
  void SetCampAlliedWithAll(TTeam *side) { SetSpecial(CampAlliedWithAll, side); }
  TTeam *GetCampNeutre() const { return CampNeutre; }
  TTeam *GetCampSurrended() const { return CampSurrended; }
  TTeam *GetCampEnemyWithAll() const { return CampEnemyWithAll; }
  TTeam *GetCampAlliedWithAll() const { return CampAlliedWithAll; }
  // The local player's side; its listeners hear of the change; the options are committed.
  void SetCampDuJoueur(TTeam *side);
  TTeam *GetCampDuJoueur() const { return CampDuJoueur; }
  // Sides whose state is active.
  std::uint32_t GetActiveSideCount() const;
  // A side gave up (the player command's effect). The base acts for the tactical game type only:
  // when an ally of the local side (not the local side itself) gives up in a multiplayer game
  // that is not a replay, the local deck's ratio is recomputed and the HUD menu refreshed.
  // Script worlds replace it.
  virtual void PlayerSurrender(TTeam *side, std::uint8_t flag);
  // The HUD's menu is refreshed; the script world forwards it, the base does nothing.
  virtual void HudUpdateMenu() {}
  // An alliance has no fighting side left, for the reason (the last side's defeat state); the
  // base keeps the pair, in the order the alliances fell.
  virtual void OnAllianceBeaten(std::int32_t allianceNum, std::int32_t reason) {
    BeatenAlliances.push_back({allianceNum, reason});
  }
  struct TBeatenAlliance {
    std::int32_t AllianceNum;
    std::int32_t Reason;
  };
  const evector<TBeatenAlliance> &GetBeatenAlliances() const { return BeatenAlliances; }

  // --- Command zones ---
  // In a phase of kind 3: the zone at the position is blocked (unblocked) for the side, the pair
  // is recorded (the first equal pair removed, the last moved into its place) and the strategic
  // AI hears that command zones changed. In other phases nothing happens.
  void SetCommandZoneBlockedForTeam_IFP(const Vector3 &position, TTeam *side);
  void UnsetCommandZoneBlockedForTeam_IFP(const Vector3 &position, TTeam *side);
  // Appends the positions of the zones blocked for the side with the team number, in order.
  void BlockedCommandZonesOfTeam(std::int32_t teamNumber, evector<Vector3> &positions) const;
  const evector<TBlockedCommandZone> &GetBlockedCommandZones() const { return BlockedZones; }

  // --- Unit geo database and the services over it ---
  // The script game flow's geo database (not owned; null: none, every search finds nothing).
  void SetGeoDB(TGeoDBWithTimer *geoDB) { GeoDB = geoDB; }
  TGeoDBWithTimer *GetGeoDB() const { return GeoDB; }
  // The script entry that brings the geo database's entries to their units' positions; nothing
  // without a database.
  void OnTimerUpdateGeoDB();
  TCombatPropagation &GetCombatPropagation() { return *CombatPropagation; }
  TVisibilityMarkers &GetVisibilityMarkers() { return *VisibilityMarkers; }
  // The unit registry and the building registry.
  TWorldUnitRegistries &GetUnitRegistries() { return *UnitRegistries; }
  // The target finding of the units in passes, stepped as a script task (killed, not deleted,
  // when the script tasks are killed).
  TTargetFinderProcessing *GetTargetFinderProcessing() const;
  // The per-tick visibility scan runs while this is on (the default).
  bool IsScanEnabled() const { return ScanEnabled; }
  void SetScanEnabled(bool enabled) { ScanEnabled = enabled; }
  // The fog of war: on (the default), each side sees only what its scanners report; off, every
  // side sees every unit and no unit hides. Not part of the save state: the game flow sets it.
  bool Fow() const { return FogOfWar; }
  // Stores the switch; a change runs the visibility pass at once, so levels follow without
  // waiting for the next tick.
  void SetFow(bool on);

  // --- Save state ---
  // Hands the world a service's share of its state (null: the share is written as nothing).
  void SetStatePart(EWorldStatePart part, IWorldStatePart *state) {
    StateParts[std::uint32_t(part)] = state;
  }
  IWorldStatePart *GetStatePart(EWorldStatePart part) const {
    return StateParts[std::uint32_t(part)];
  }
  // Writes the world's save state in its fixed order; the scope SharedByPeers leaves out what
  // belongs to one peer, for the digest every peer compares.
  void WriteState(TSaveWriter &writer, EWorldStateScope scope = EWorldStateScope::SavedGame) const;
  // The script entries: the whole save state written to, and read from, the stream. A load that
  // finds damaged bytes (or a part that refuses its state) answers false; what it read before the
  // damage stays applied, so a refused load is followed by the world's destruction, never by play.
  void __getstate__(TStream &stream) const;
  bool __setstate__(TStream &stream);
  // A 32-bit world value kept in the save state; 0 from construction.
  std::int32_t GetSavedWorldValue() const { return SavedWorldValue; }
  void SetSavedWorldValue(std::int32_t value) { SavedWorldValue = value; }

  // --- Saved games ---
  // The scripts write the saved game into the stream; the base world writes nothing (false).
  virtual bool get_game_save(TStream &stream, std::uint32_t flags) {
    (void)stream, (void)flags;
    return false;
  }
  // Serialises the game through get_game_save and starts its asynchronous save: a game when the
  // flags' low byte is 0, a replay with the replay information (its tick brought up to date)
  // otherwise; the saved flags carry the session option flag in their low byte. A save that
  // cannot start (nothing written, no saved-game service, a replay without information) ends the
  // callback (may be null) with a failed-save notice.
  void SaveGame(TOperationCallback *callback, const TQelString<char> &name, std::uint32_t flags);

  // --- Replay information ---
  // The session the replay information is built from (not owned; null: none).
  void SetMatchMakingSession(const IMatchMakingSession *session) { MatchMaking = session; }
  // Builds the replay information block from the session; without a session the previous block
  // stays as it was.
  void SaveReplayInfo();
  // The block; null until one was built.
  const TReplayInfoBlock *GetReplayInfo() const { return ReplayInfo.get(); }
  TReplayInfoBlock *GetReplayInfo() { return ReplayInfo.get(); }

  // --- Game phases ---
  // The kind of the current game phase; 0 when there is none.
  std::int32_t GetCurrentGamePhaseType() const { return Neighbours->GetCurrentGamePhaseType(); }
  // The battle entered a phase of the type: every side of the side list is told.
  virtual void OnGamePhaseChanged(std::int32_t phase);

  // --- Flags ---
  bool IsReplay() const { return Replay; }
  void SetReplay(bool replay) { Replay = replay; }
  bool GetEndGameAsked() const { return EndGameAsked; }
  void SetEndGameAsked(bool asked) { EndGameAsked = asked; }
  bool GetAllowDeterministicCode() const { return AllowDeterministicCode; }
  void SetAllowDeterministicCode(bool allow) { AllowDeterministicCode = allow; }

  TWorldNeighbours &GetNeighbours() { return *Neighbours; }
  // The strategic AI's threads; null when the battle has no strategic AI.
  TStrategicAIThreadManager *GetStrategicAIThreadManager() const { return StrategicAI.get(); }
  void SetStrategicAIThreadManager(std::unique_ptr<TStrategicAIThreadManager> manager);
  TNetworkableDatabase &GetNetworkPersistenceDatabase() { return *NetworkDatabase; }
  TSaveableDatabase &GetLocalPersistenceDatabase() { return *LocalDatabase; }
  const TNetworkableDatabase &GetNetworkPersistenceDatabase() const { return *NetworkDatabase; }
  const TSaveableDatabase &GetLocalPersistenceDatabase() const { return *LocalDatabase; }
  const TSaveableDatabaseCPP &GetSaveableDatabaseCPP() const { return *SaveableCPPDatabase; }
  const TTaskIATable<std::int32_t> &GetDeterministicTable() const { return DeterministicTasks; }

  // IKillableContainer: a side the world holds died.
  void NotifyKilled(TKillable *) override {}
  void OnKillableDestroyed(TKillable *killable) override;

private:
  void SetSpecial(TTeam *&slot, TTeam *side);
  // True when the side is in the side list or is one of the four special sides (the world is
  // registered with each side once).
  bool HoldsSide(const TTeam *side) const;
  void ForgetSide(TTeam *side);
  void CountDownTimedItems();
  // The sides a load may point at: null or a side the world holds; anything else reads as null.
  TTeam *HeldOrNull(TTeam *side) const {
    return side != nullptr && HoldsSide(side) ? side : nullptr;
  }

  struct TTimedItem {
    TTimedSynchronisationItem *Item;
    float Remaining;
  };

  std::unique_ptr<TWorldNeighbours> Neighbours;
  std::unique_ptr<TStrategicAIThreadManager> StrategicAI;
  TRandomGenerator Random;
  std::unique_ptr<TMapInfo> MapInfo;
  // The terrain zones of the loaded map; made by LoadMapInfo.
  std::unique_ptr<TTriangleTerrainZoneQueryEngine> ZoneEngine;
  // The path finder of the loaded map; made by LoadMapInfo, gone before the map it searches.
  std::unique_ptr<TWorldPathServices> PathServices;
  // Searches through PathServices, so it goes before them.
  std::unique_ptr<TPathDatabase> PathDatabase;
  std::unique_ptr<TGroupOrderManagerList<TBaseUnite>> GroupOrderManagers;
  std::unique_ptr<TGroupList> Groups;
  // The groups' share of the save state (the group manager's part).
  std::unique_ptr<TGroupListStatePart> GroupsState;
  refptr<TWorld3D> World3DObject;
  std::unique_ptr<TNetworkableDatabase> NetworkDatabase;
  std::unique_ptr<TSaveableDatabase> LocalDatabase;
  std::unique_ptr<TSaveableDatabaseCPP> SaveableCPPDatabase;
  // The relations between sides, made with the world for 32 team numbers; saved first among the
  // services.
  std::unique_ptr<AlliancesManager::TAlliancesManager> Alliances;
  TTaskIATable<std::int32_t> DeterministicTasks;
  TTaskIATable<float> RealtimeTasks;
  TKillableList<TTaskIA_Python> ScriptTasks;
  TKillableList<TKillableWithOnTimer> TimerObjects;
  evector<TTimedItem> TimedItems;
  evector<TTeam *> Sides;
  evector<TTeam *> SpecialSides;
  TTeam *CampDuJoueur = nullptr;
  TTeam *CampSurrended = nullptr;
  evector<TBeatenAlliance> BeatenAlliances;
  TTeam *CampNeutre = nullptr;
  TTeam *CampEnemyWithAll = nullptr;
  TTeam *CampAlliedWithAll = nullptr;
  std::uint64_t NewTickCounters[2] = {0, 0};
  IWorldStatePart *StateParts[std::uint32_t(EWorldStatePart::Count)] = {};
  evector<TBlockedCommandZone> BlockedZones;
  const IMatchMakingSession *MatchMaking = nullptr;
  std::unique_ptr<TReplayInfoBlock> ReplayInfo;
  TGeoDBWithTimer *GeoDB = nullptr;
  std::unique_ptr<TCombatPropagation> CombatPropagation;
  std::unique_ptr<TVisibilityMarkers> VisibilityMarkers;
  std::unique_ptr<TWorldUnitRegistries> UnitRegistries;
  // Owned; a kill of the script tasks stops it but leaves it in place until the world goes.
  std::unique_ptr<TTargetFinderProcessing> TargetFinding;
  bool ScanEnabled = true;
  bool FogOfWar = true;
  std::int32_t SavedWorldValue = 0;
  std::int32_t PendingSideTeam = 0;
  bool PendingSideChange = false;
  bool GameEndedFlag = false;
  bool EndGameAsked = false;
  bool Replay = false;
  bool AllowDeterministicCode = false;
  bool Killed = false;
};

// The position with x kept within [margin, width - margin] and y within [margin, height - margin]
// of the world's map; z is kept.
Vector3 ClampPositionInsideMap(const Vector3 &position, float margin);

} // namespace Qelvane::IA
