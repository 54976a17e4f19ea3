// What a side asks of the rest of the simulation while it keeps its lists and leaves the battle:
// which modules a unit carries, killing and handing over units, scheduling its deterministic
// steps, telling the world that an alliance is beaten, and the neighbours that do not exist yet
// (computer players, tactical layers, hiding, the production menu). One object, installed by the
// world's owner; the defaults work on the base units and the world when they exist, and do
// nothing for the services still to come.
#pragma once

#include "core/runtime/Vector.h"

#include <memory>

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TFlareList;
class TTeam;
class TUniteDescriptor;
template <class Key> class TTaskIAScheduled;

class TTeamNeighbours {
public:
  virtual ~TTeamNeighbours() = default;
  // The installed neighbours; the process default when none was installed.
  static TTeamNeighbours &Get();
  // Installs (null: back to the default); not owned.
  static void Install(TTeamNeighbours *neighbours);

  // --- Unit modules (the controller-name table's command manager, building, supply) ---
  virtual bool HasCommandManager(const TBaseUnite &unit) const;
  virtual bool HasBuildingModule(const TBaseUnite &unit) const;
  virtual bool HasSupplyModule(const TBaseUnite &unit) const;
  // The weapon manager's two armed tests and its armour-class-1 bit, by the unit's kind.
  virtual bool PassesArmedTests(const TBaseUnite &unit) const;
  virtual bool CanDamageArmourClass1(const TBaseUnite &unit) const;

  // --- Unit operations ---
  // Kills the unit with the reason (through the kill message when it has an id).
  virtual void KillUnit(TBaseUnite &unit, std::int32_t reason);
  // The unit changes side a tick later (the set-team message).
  virtual void PostSetTeam(TBaseUnite &unit, TTeam *team);
  // The unit gets the stop order.
  virtual void StopUnit(TBaseUnite &unit, std::int32_t order, std::int32_t context);
  // The unit refreshes its appearance for an observer, or its hiding module.
  virtual void RefreshAppearance(TBaseUnite &unit);
  virtual void RefreshHiding(TBaseUnite &unit);

  // --- World ---
  // The world's sides in team-number order (empty without a world).
  virtual evector<TTeam *> GetTeams() const;
  // The side handed-over units go to (the surrendered side); null without one.
  virtual TTeam *GetReceivingSide() const;
  // The local player's side; null without one.
  virtual TTeam *GetLocalSide() const;
  // The world's match state (2: the match runs).
  virtual std::int32_t GetMatchState() const;
  // The world was asked to end the battle (false without a world).
  virtual bool IsEndGameAsked() const;
  // Schedules the task after the ticks in the world's deterministic table (nothing without one).
  virtual void ScheduleTask(TTaskIAScheduled<std::int32_t> &task, std::int32_t ticks);
  // An alliance has no fighting side left; reason is the last side's defeat state.
  virtual void OnAllianceBeaten(std::int32_t allianceNum, std::int32_t reason);
  // A side surrendered (the token message scripts and the interface hear).
  virtual void OnSideSurrendered(TTeam &side);
  // The local side's production menu is hidden.
  virtual void HideProductionMenu();

  // The launch's game mode (0 without a world).
  virtual std::int32_t GetGameMode() const;
  // The world asks every side for a flare list whatever the game mode.
  virtual bool WorldWantsFlareLists() const;

  // --- Services still to come ---
  // The strategic AI plays the side at the level from now on.
  virtual void AddComputerPlayer(TTeam &side, std::int32_t level);
  virtual void RemoveComputerPlayer(TTeam &side);
  virtual void ReleaseTacticalLayers(TTeam &side);
  // The unit left the side: the side's tactical layers forget it and the world's geo index of
  // units drops it.
  virtual void UnitLeftSide(TTeam &side, TBaseUnite &unit);
  virtual void StopFactories(TTeam &side);
  // A new side's flare list; null until the battle's presentation makes them.
  virtual std::unique_ptr<TFlareList> CreateFlareList(TTeam &side);
  // The unit kinds of the side's known, enabled technologies that the rules make available
  // (from its technology manager; none without one).
  virtual evector<const TUniteDescriptor *>
  GetKnownAvailableTechnologyKinds(const TTeam &side) const;
  // The production delay of the side's computer player (its strategist), or of one of the
  // side's production buildings, set to the value or multiplied by it.
  virtual void ChangeComputerProductionDelay(TTeam &side, float value, bool multiply);
  virtual void ChangeBuildingProductionDelay(TBaseUnite &building, float value, bool multiply);
};

} // namespace Qelvane::IA
