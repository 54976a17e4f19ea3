// The native game flow: the engine's own stand-in for the game scripts that drive a battle. It
// creates the world of the tactical game type with its seed and the sides of its set-up (by
// default two playing sides and the four special sides), and runs frames: the real-time step
// every frame and, each time a tick's worth of real time has gathered, one deterministic tick
// (the world's tick, its per-tick update and the end of the tick). It also plays the main
// thread's side of the synchronisation queue, so that what the simulation hands over is received
// and deleted every tick. Its saved game (what the scripts' get_game_save writes) is its set-up,
// its sides' states, every unit of the battle, the tick, then the world's save state; loading one
// rebuilds the same battle at that tick. Its rules beat a side that loses its army; a side that gives up surrenders.
// Frames run either on their own or through the player command manager, which then decides when
// a tick runs (lockstep). Scripted unit orders stand in for the scripts' orders to units: each is
// given at the end of its tick, through the unit's own order entry, identically on every peer.
#pragma once

#include "application/sync/SynchronisationQueue.h"
#include "ia/ModularUnitId.h"
#include "ia/Team.h"
#include "ia/gameflow/GameFlowSetUp.h"
#include "ia/gameflow/ScriptedUnitOrder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TBaseUnite;
class TNetworkActionManager;
class TStreamSaveReader;
class TStreamSaveWriter;
class TWorld;
class TWorldNeighbours;
struct TIACreateUniteMessage;

class TNativeGameFlow {
public:
  // Team numbers of the two playing sides: the player ids of their players, by which the command
  // manager finds the side of a player's commands.
  static constexpr std::int32_t kFirstSide = 0;
  static constexpr std::int32_t kSecondSide = 1;
  // Team numbers of the special sides, above every playing side.
  static constexpr std::int32_t kSurrenderedSide = 28;
  static constexpr std::int32_t kNeutralSide = 29;
  static constexpr std::int32_t kEnemyWithAllSide = 30;
  static constexpr std::int32_t kAlliedWithAllSide = 31;

  // Sets the game type, installs the units' production services (unless some are installed),
  // creates the synchronisation queue (when none exists) and the world with its neighbours (null:
  // the ones that run base units), seeds it, then makes the sides (so that they enter its
  // networkable database) and enters them; the first side is the local player's.
  explicit TNativeGameFlow(std::uint64_t seed,
                           std::unique_ptr<TWorldNeighbours> neighbours = nullptr);
  // The same with the sides of the set-up (ids 0 get new ones), players active in set-up order.
  TNativeGameFlow(const TGameFlowSetUp &setUp, std::uint64_t seed,
                  std::unique_ptr<TWorldNeighbours> neighbours = nullptr);
  // Destroys the world, then the sides and the queue it created.
  ~TNativeGameFlow();
  TNativeGameFlow(const TNativeGameFlow &) = delete;
  TNativeGameFlow &operator=(const TNativeGameFlow &) = delete;

  // One frame of the given real seconds; returns the number of deterministic ticks it ran.
  // afterTick, when given, is called after each of them.
  std::uint32_t Frame(float seconds, const std::function<void()> &afterTick = {});
  // One deterministic tick, whatever real time has gathered.
  void Tick();
  // One frame through the command manager, which runs the real-time step and at most one tick;
  // the queue is handed over every frame. Returns the ticks run (0 or 1); afterTick, when given,
  // is called after the tick.
  std::uint32_t ManagedFrame(TNetworkActionManager &manager, float seconds,
                             const std::function<void()> &afterTick = {});

  TWorld &GetWorld() { return *World; }
  // The playing sides in set-up order (first and second in the standard battle).
  TTeam &GetSide(std::uint32_t index) { return *Players[index]; }
  std::uint32_t GetSideCount() const { return std::uint32_t(Players.size()); }
  // The set-up as the sides stand now: their ids, states and options, and the local side when it
  // is a player.
  TGameFlowSetUp GetSetUp() const;

  // The saved game: the set-up, each playing side's state in team order, every unit the world's
  // bank holds (however it was made), TimeDeterministe (int32), then the world's save state.
  void WriteSavedGame(TStream &stream) const;
  // A flow rebuilt from a saved game, at its tick; null when the bytes are damaged or the world
  // refuses its state (nothing of it survives then). prepare, when given, runs on the new flow
  // before the world's state is read: the services that own parts of that state (the command
  // manager) are made there.
  static std::unique_ptr<TNativeGameFlow>
  LoadSavedGame(TStream &stream, std::unique_ptr<TWorldNeighbours> neighbours = nullptr,
                const std::function<void(TNativeGameFlow &)> &prepare = {});
  // The starting army of a new battle: two tanks and one infantry squad for each playing side
  // (or the kinds set for the side), made through the world's creation request (the side's spawn
  // hook makes playable units) in slots around the side's first starting point (which the map's
  // loading gives the sides, as the scripts do; a side without one stands on the map's middle
  // line), on ground inside the map and apart from every other unit's slot; the kinds' current
  // prices are set to their defaults. Needs the compiled unit kinds; answers the units made (0
  // when the kinds are not loaded). A loaded battle has its saved units instead.
  std::uint32_t CreateStartingUnits();
  // Makes one unit through the world's creation request (its neighbours' CreateUnit) and answers
  // it; null, with the handle it took given back, when no unit was made. It costs the unit's own
  // creation, whatever the number of units in the world.
  static TModularUnitInstance *CreateUnitThroughWorld(TWorld &world, TIACreateUniteMessage create);
  // The kinds (compiled kind ids, in creation order) of the playing side's starting army in
  // place of the standard one; an empty list brings the standard one back.
  void SetStartingKinds(std::uint32_t side, std::vector<std::int32_t> kinds);
  // The starting units still registered, in creation order.
  evector<TModularUnitInstance *> GetStartingUnits() const;
  // The units a loaded battle made again from its save and that are still registered, in the
  // order they were made (the flow owns them, and takes them out when it goes).
  evector<TModularUnitInstance *> GetRestoredUnits() const;
  // The order is given at the end of its tick (after the tick's own steps, before whatever the
  // caller runs after the tick); orders of ticks already run are never given.
  void AddScriptedOrder(const TScriptedUnitOrder &order);
  // Most items the synchronisation lists held after a hand-over so far.
  std::uint32_t GetMostPendingItems() const { return MostPendingItems; }

private:
  void HandOver();
  // Gives the scripted orders of the tick just run, in the order they were added.
  void GiveScriptedOrders();
  // Gives the order to its living starting units together, as an order for a unit list.
  void GiveScriptedGroupOrder(const TScriptedUnitOrder &order);
  // The live units of the bank that carry a kind and a saveable id, in saveable-id order: their
  // count, then each one's base-unit byte, kind id, side, saveable id, handle, place, module
  // creation record, state and base-unit simulation state (each block after its size); the
  // starting units as indexes among them; then the target-finding pass.
  void WriteBattleUnits(TStreamSaveWriter &writer) const;
  // The pass's start time, its cursor among the saved units, and the saved units it holds as
  // their indexes in the save, in pass order.
  void WriteTargetFindingPass(TStreamSaveWriter &writer, const evector<TBaseUnite *> &saved) const;
  // The units and the pass, then the battle's clock (its tick).
  void WriteBattleUnitsAndClock(TStreamSaveWriter &writer) const;
  // Restores what WriteBattleUnitsAndClock wrote (base units by kind 19 through each unit's side,
  // plain modular units by kind 20, each under its saved handle), the clock first; false for
  // damaged bytes, a kind not loaded, a handle taken or a side the battle does not have.
  bool ReadBattleUnitsAndClock(TStreamSaveReader &reader);

  // The main side's clock for the queue: the frame count and the real time so far.
  class TFlowTimeSource final : public TSynchronisationTimeSource {
  public:
    double GetGameTime() const override { return Now; }
    float GetGameSpeed() const override { return 1.0f; }
    double Now = 0.0;
  };

  // The units' services while the flow lives (installed only when none were); they outlive the
  // world, whose units read them to the end.
  class TUnitServices;
  std::unique_ptr<TUnitServices> UnitServices;
  class TFlowRules;
  std::unique_ptr<TFlowRules> Rules;
  TFlowTimeSource TimeSource;
  TSynchronisationQueue *OwnedQueue = nullptr;
  std::unique_ptr<TWorld> World;
  // Made after the world, whose database gives them their ids; set-up order.
  std::vector<std::unique_ptr<TTeam>> AllSides;
  std::vector<EGameFlowSideRole> Roles;
  std::vector<TTeam *> Players;
  std::vector<std::unique_ptr<TPackSignaux_Team_Manager>> SignalManagers;
  // The starting units by handle: a killed unit may be gone before the flow.
  std::vector<TModularUnitId> StartingUnits;
  // The units a loaded battle made again, by handle, in the order they were made.
  std::vector<TModularUnitId> RestoredUnits;
  std::vector<TScriptedUnitOrder> ScriptedOrders;
  // Per playing side, the kinds of its starting army; empty: the standard army.
  std::vector<std::vector<std::int32_t>> StartingKinds;
  double PendingSeconds = 0.0;
  std::uint32_t FrameCount = 0;
  std::uint32_t MostPendingItems = 0;
};

} // namespace Qelvane::IA
