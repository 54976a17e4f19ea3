// The world's calls into the simulation services that other groups of the engine provide: the
// mission, projectile, group and order managers, the combat propagation, the terrain zone
// queries, the interface and cursor feedback, the player command manager. Each entry is the one
// point where the world steps that service, in the place the tick gives it; until a service
// exists its entry does nothing but report the call to an optional recorder, so that the order
// of the tick can be followed (and tested) before the services are written. A service replaces
// its entry by overriding it in the neighbours object the world is given.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/Team.h"

#include <cstdint>
#include <initializer_list>

namespace Qelvane::IA {

class TModuleInstance;
struct TIACreateUniteMessage;

// Receives the name of every neighbour call, in call order.
class IWorldCallRecorder {
public:
  virtual ~IWorldCallRecorder() = default;
  virtual void Record(const char *call) = 0;
};

class TWorldNeighbours {
public:
  virtual ~TWorldNeighbours() = default;

  // Null: calls are not reported.
  void SetRecorder(IWorldCallRecorder *recorder) { Recorder = recorder; }

  // --- Construction and destruction of the managers, in the world's orders ---
  // The managers the world creates after the world updater's set-up, in order.
  virtual void CreateManagers(bool kordane) {
    NoteAll({"MissionManager.Create", "WorldInterface.SetUp", "StrategicGlobals.Create",
             "TargetFinderProcessing.Create", "ProductionManager.Create",
             "CombatPropagation.Create", "CursorFeedback.Create", "CampaignDifficulty.Init",
             "ProjectileManager.Create", "GroupManager.Create", "UnitAppearanceManager.Create",
             "UnitOrderManager.Create", "AppearanceTimers.Create"});
    if (kordane) {
      NoteAll({"KordaneManagers.Create"});
    }
    NoteAll({"VisibilityMarkers.Create", "AgglomerationManager.Create",
             "NetworkActionManager.Create", "InGamePanel.Clear", "GamePhaseManager.Create"});
  }
  // The managers the world releases before its pending kills and the updater's terminate.
  virtual void DestroyManagers(bool kordane) {
    NoteAll({"InterfaceManager.Release", "SelectionManager.Release", "GamePhaseManager.Release",
             "VisibilityMarkers.Release", "AppearanceTimers.Release"});
    if (kordane) {
      NoteAll({"KordaneManagers.Release"});
    }
    NoteAll({"UnitOrderManager.Release", "UnitAppearanceManager.Release",
             "AgglomerationManager.Release", "ProjectileManager.Release",
             "CursorFeedback.Release", "CombatPropagation.Release", "MapInfo.Release",
             "MissionManager.Release", "WorldInterface.Release", "ProductionManager.Release",
             "GroupManager.Release", "StrategicGlobals.Release", "NetworkActionManager.Release"});
  }
  // The world's kill before the strategic AI stops: the interface and selection managers stop.
  virtual void StopInterfaceAndSelection() {
    NoteAll({"InterfaceManager.Stop", "SelectionManager.Stop"});
  }
  // After the strategic AI: the cursor feedback and the phase feedback stop.
  virtual void StopFeedbacks() { NoteAll({"CursorFeedback.Kill", "PhaseFeedback.Stop"}); }
  // After the killed flag: every mission is killed and the world interface stops.
  virtual void KillMissionsAndInterface() {
    NoteAll({"MissionManager.KillMissions", "WorldInterface.Stop"});
  }
  // The end-game screens' displayers are released (tactical game type).
  virtual void ReleaseEndGameDisplayers() { Note("EndGameDisplayers.Release"); }

  // --- Tick steps ---
  // The mission manager's tick counter (every 25th advance deletes the missions it let go).
  virtual void AdvanceMissionTick() { Note("MissionManager.AdvanceTick"); }
  virtual void PropagateCombat(float seconds) {
    (void)seconds;
    Note("CombatPropagation.Step");
  }
  // The projectile manager's pending one-shot action, once the tick reaches its due tick.
  virtual void ProjectileOneShot(std::int32_t timeDeterministe) {
    (void)timeDeterministe;
    Note("ProjectileManager.OneShot");
  }
  virtual void StepTerrainZoneQueries() { Note("TerrainZoneQueryEngine.Step"); }
  virtual void StepWorldInterfaceRealtime(float seconds, float timeRealtime) {
    (void)seconds;
    (void)timeRealtime;
    Note("WorldInterface.Realtime");
  }
  virtual void StepCursorFeedback(float seconds) {
    (void)seconds;
    Note("CursorFeedback.Realtime");
  }
  // The per-tick update's steps that follow the weapon and damage passes.
  virtual void ApplyPendingDamage() { Note("DamageController.ApplyPendingDamage"); }
  virtual void StepUnitAppearance() { Note("UnitAppearanceManager.Step"); }
  virtual void StepUnitOrders(float seconds) {
    (void)seconds;
    Note("UnitOrderManager.Step");
  }
  virtual void StepVisibilityMarkers() { Note("VisibilityMarkers.Step"); }
  virtual void FlushSignals() { Note("Signals.Flush"); }
  virtual void StepGroups() { Note("GroupManager.Step"); }
  virtual void StepProjectiles() { Note("ProjectileManager.Step"); }
  virtual void RefreshTerrain() { Note("TerrainRefresh"); }

  // --- World updater ---
  // The game type's services, created by the updater's Initialise and destroyed by Terminate in
  // the reverse order.
  virtual void CreateUpdaterServices(bool kordane) {
    Note(kordane ? "Updater.CreateServices" : "Updater.CreateAlliances");
  }
  virtual void DestroyUpdaterServices(bool kordane) {
    Note(kordane ? "Updater.DestroyServices" : "Updater.DestroyAlliances");
  }
  // A pass of the tick sequence that other groups own (company lists, state machines, scans,
  // supply, experience, capture...), by name.
  virtual void RunUpdaterPass(const char *pass) { Note(pass); }
  // The real-time refresh of the display-side services.
  virtual void RefreshDisplayServices() { Note("Updater.RefreshDisplayServices"); }
  // A unit event reaches the unit and the world; a unit message reaches the variable unit groups,
  // the world and the unit, then (tactical game type) the module services, and for kill
  // messages the AI-side listener and the experience levels.
  virtual void DeliverUnitEvent(TModularUnitId unit, std::int32_t event) {
    (void)unit, (void)event;
    Note("Unit.Event");
  }
  virtual void DeliverUnitMessage(TModularUnitId unit, std::int32_t message) {
    (void)unit, (void)message;
    Note("Unit.Message");
  }
  virtual void DeliverUnitMessageToServices(TModularUnitId unit, std::int32_t message,
                                            bool killMessage) {
    (void)unit, (void)message;
    Note(killMessage ? "Unit.MessageToServicesAndKillListeners" : "Unit.MessageToServices");
  }
  // The per-tick steps of one weapon manager and one damage module, by module instance.
  virtual void StepWeaponManager(TModuleInstance *module, float seconds) {
    (void)module;
    (void)seconds;
    Note("WeaponManager.Step");
  }
  virtual void ProcessDamageModule(TModuleInstance *module, float seconds, float time) {
    (void)module;
    (void)seconds;
    (void)time;
    Note("DamageModule.Process");
  }
  virtual void DamageModuleAfterStep(TModuleInstance *module) {
    (void)module;
    Note("DamageModule.ProcessPendingHits");
  }

  // --- Units: the unit hooks the end of the tick drives ---
  // Creates the unit of a creation request.
  virtual void CreateUnit(const TIACreateUniteMessage &message) {
    (void)message;
    Note("Unit.Create");
  }
  // True when the handle resolves to a live unit.
  virtual bool IsUnitAlive(TModularUnitId unit) {
    (void)unit;
    return false;
  }
  virtual bool IsUnitInWorld(TModularUnitId unit) {
    (void)unit;
    return false;
  }
  virtual void AddUnitToWorld(TModularUnitId unit, std::int32_t mode) {
    (void)unit, (void)mode;
    Note("Unit.AddToWorld");
  }
  virtual void RemoveUnitFromWorld(TModularUnitId unit, std::int32_t mode) {
    (void)unit, (void)mode;
    Note("Unit.RemoveFromWorld");
  }
  // The unit's own added and removed hooks.
  virtual void OnUnitAdded(TModularUnitId unit) {
    (void)unit;
    Note("Unit.OnAdded");
  }
  virtual void OnUnitRemoved(TModularUnitId unit) {
    (void)unit;
    Note("Unit.OnRemoved");
  }
  // The world's hooks: every mission hears of an added unit; the selection, decision infos,
  // feedback managers, interface and missions of a removed one.
  virtual void WorldUnitAddedHook(TModularUnitId unit) {
    (void)unit;
    Note("World.UnitAddedHook");
  }
  virtual void WorldUnitRemovedHook(TModularUnitId unit) {
    (void)unit;
    Note("World.UnitRemovedHook");
  }
  virtual void TellVariableUnitGroupsRemoved(TModularUnitId unit) {
    (void)unit;
    Note("VariableUnitGroups.Removed");
  }
  // The unit's gameplay kill with its reason, then its kill flag and VirtualKillUnit.
  virtual void KillUnitGameplay(TModularUnitId unit, std::int32_t reason) {
    (void)unit, (void)reason;
    Note("Unit.KillGameplay");
  }
  virtual void VirtualKillUnit(TModularUnitId unit) {
    (void)unit;
    Note("Unit.VirtualKill");
  }
  // Marks a live unit's killable base killed.
  virtual void MarkUnitKilled(TModularUnitId unit) {
    (void)unit;
    Note("Unit.MarkKilled");
  }
  // A unit that is no longer alive: its modules leave their controllers, its handle is cleared,
  // its slot released and its killable base marked killed.
  virtual void DiscardUnit(TModularUnitId unit) {
    (void)unit;
    Note("Unit.Discard");
  }
  // The remains of a unit whose logic kill was carried out in this end of tick.
  virtual void ReleaseUnitRemains(TModularUnitId unit) {
    (void)unit;
    Note("Unit.ReleaseRemains");
  }
  // The unit's team number; -1 when the unit is unknown.
  virtual std::int32_t GetUnitTeamNumber(TModularUnitId unit) {
    (void)unit;
    return -1;
  }
  // SetTeam on the unit (when it exists) and the team number of its modular instance.
  virtual void SetUnitTeam(TModularUnitId unit, TTeam *team) {
    (void)unit, (void)team;
    Note("Unit.SetTeam");
  }
  // The company module, the transportable and transporter modules and the label service hear of
  // the new side.
  virtual void OnUnitSideChanged(TModularUnitId unit, TTeam *team) {
    (void)unit, (void)team;
    Note("Unit.SideChanged");
  }
  // The units of a company, in list order; false when the unit is not a company.
  virtual bool GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) {
    (void)unit, (void)units;
    return false;
  }
  virtual void OnVictoryPointSideChange(TModularUnitId unit, TTeam *team) {
    (void)unit, (void)team;
    Note("ConquestMode.SideChange");
  }
  // A new unit handle (for companies created by transfers); -1 when none can be given.
  virtual TModularUnitId NewUnitHandle() { return TModularUnitId(); }
  // Creates a company under a handle, of the kind and side of another company, carrying the
  // information of a unit.
  virtual void CreateCompanyLike(TModularUnitId company, TModularUnitId model,
                                 TModularUnitId unit) {
    (void)company, (void)model, (void)unit;
    Note("Company.Create");
  }
  // The local selection without these units.
  virtual void DeselectUnits(const evector<TModularUnitId> &units) {
    (void)units;
    Note("Selection.Deselect");
  }
  virtual void NotifySelectionChanged() { Note("InGameInterface.SelectionChanged"); }
  // Moves the unit between the companies' lists. False when either list module or the unit's
  // company module is missing (nothing moved). Out: whether the destination list was inactive,
  // waiting and empty before, whether the source list is empty after, and the transport
  // companies (source and destination, -1 when none) when the unit has a loaded transporter.
  struct TCompanyTransfer {
    bool DestinationWaitingEmpty = false;
    bool SourceEmpty = false;
    bool FollowTransport = false;
    TModularUnitId SourceTransport;
    TModularUnitId DestinationTransport;
  };
  virtual bool MoveUnitBetweenCompanies(TModularUnitId source, TModularUnitId destination,
                                        TModularUnitId unit, TCompanyTransfer &transfer) {
    (void)source, (void)destination, (void)unit, (void)transfer;
    return false;
  }
  // Records a transport company created for a destination company.
  virtual void SetTransportCompany(TModularUnitId company, TModularUnitId transport) {
    (void)company, (void)transport;
    Note("Company.SetTransport");
  }
  // The source company's list module after a change.
  virtual void AfterCompanyListChange(TModularUnitId company) {
    (void)company;
    Note("Company.AfterChange");
  }
  // The end-of-tick services: transport unloads and loads, company labels, supply, experience.
  virtual void RunTickEndService(const char *service) { Note(service); }

  // --- Sides ---
  // The player command that commits the local side's options.
  virtual void CommitPlayerOptions(TTeam *localSide) {
    (void)localSide;
    Note("NetworkActionManager.CommitOptionPlayer");
  }
  // The command manager's session option flag, the low byte of a saved game's flags.
  virtual std::uint8_t GetSessionOptionFlag() const { return 0; }
  // The local side's deck is set up again.
  virtual void SetUpLocalDeck() { Note("Decks.SetUpLocalDeck"); }
  // The local deck's ratio is computed again from the players' values.
  virtual void RecomputeDeckRatio() { Note("Decks.RecomputeRatio"); }
  // Whether two sides are allied: the same side, or allied in the alliance table.
  virtual bool AreTeamsAllied(const TTeam &first, const TTeam &second) const {
    return &first == &second || first.IsAllie(&second);
  }
  // The game mode of the launch information (2 to 4 are the multiplayer modes); 0 until the
  // launch information exists.
  virtual std::int32_t GetLaunchGameMode() const { return 0; }

  // --- Orders ---
  // The world executes its order entry of the index (a hotkey's order); false when it has none.
  virtual bool ExecuteOrderEntry(std::int32_t index) {
    (void)index;
    Note("World.ExecuteOrderEntry");
    return false;
  }

  // --- Command zones ---
  // The zone manager blocks (or unblocks) the command zone at the position for the side.
  virtual void BlockCommandZone(const Vector3 &position, TTeam *side, bool block) {
    (void)position, (void)side;
    Note(block ? "ZoneManager.BlockCommandZone" : "ZoneManager.UnblockCommandZone");
  }
  // The strategic AI's flag that command zones changed.
  virtual void NoteCommandZonesChanged() { Note("StrategicAI.CommandZonesChanged"); }

  // --- Game phases ---
  // The kind of the game-phase manager's current phase; 0 when there is none (no manager yet).
  virtual std::int32_t GetCurrentGamePhaseType() const { return 0; }

protected:
  void Note(const char *call) {
    if (Recorder != nullptr) {
      Recorder->Record(call);
    }
  }
  void NoteAll(std::initializer_list<const char *> calls) {
    for (const char *call : calls) {
      Note(call);
    }
  }

private:
  IWorldCallRecorder *Recorder = nullptr;
};

} // namespace Qelvane::IA
