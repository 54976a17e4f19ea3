// The pieces of the world's save state that belong to services of other groups: the player
// command manager, the game managers, the unit lists, the phase manager, the alliance table and
// the services saved under the world updater. Each service that exists hands the world its part;
// a part that no service handed in writes and reads nothing, so a save of a world built without
// that service stays readable by the same world.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TSaveWriter;
class TSaveReader;

// One service's share of the world's save state.
class IWorldStatePart {
public:
  virtual ~IWorldStatePart() = default;
  // Writes the service's state, raw fields in its own format.
  virtual void FillState(TSaveWriter &writer) const = 0;
  // Reads what FillState wrote; false when the bytes are damaged (the load is then refused).
  virtual bool LoadState(TSaveReader &reader) = 0;
};

// The parts, in the order the world's state writes them.
enum class EWorldStatePart : std::uint32_t {
  CommandManager,      // the player command manager's block (one peer's own)
  ProjectileManager,   // the game managers...
  ProductionManager,
  MissionManager,
  StrategicGlobals,
  GroupManager,
  CurrentDeck,         // the local player's nation deck (one peer's own)
  KordaneService,      // the optional tactical service
  WorldInterfaceUnits, // the world interface's unit-pointer record
  UnitLists,           // the ten unit lists
  GamePhaseManager,
  AllianceTable,
  KordaneMessageService,
  StateMachineService, // saved inside the world updater's chunk
  Count
};

// What a write of the world's state holds.
enum class EWorldStateScope : std::uint8_t {
  // Everything: the saved game.
  SavedGame,
  // Without what belongs to one peer only (the command manager's block, the local side, the
  // current deck), so that every peer of a match writes the same bytes.
  SharedByPeers,
};

} // namespace Qelvane::IA
