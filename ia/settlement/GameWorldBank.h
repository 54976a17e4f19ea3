// The game world bank: builds every game world's controllers from the registered game world
// descriptors when a simulation starts, keeps them grouped by game world, and keeps the table
// from controller name to controller through which the simulation finds the one controller of a
// kind. It lives for the whole process; the worlds live from CreateWorlds to DestroyWorlds.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/world/ControllerNameToken.h"
#include "ia/world/WorldUnitIds.h"

#include <cstdint>

namespace Qelvane::IA {

class TGameWorldDescriptor;
class TWorldController;

// One game world: its descriptor, its controllers in creation order, the value-module
// controllers among them, and its live unit identifiers.
struct TGameWorld {
  const TGameWorldDescriptor *Descriptor = nullptr;
  evector<TWorldController *> Controllers;
  evector<TWorldController *> ValueControllers;
  TWorldUnitIds UnitIds;
};

class TGameWorldBank {
public:
  // Room of the controller table: controller names index it.
  static constexpr std::uint32_t kMaxControllers = 64;
  // Room of the game world array.
  static constexpr std::uint32_t kMaxGameWorlds = 4;
  // Smallest length of the descriptor vector once it grows.
  static constexpr std::uint32_t kMinDescriptorSlots = 8;

  enum class EState : std::int32_t { Empty = 0, Created = 2, Destroyed = 3 };

  // The process's bank.
  static TGameWorldBank &GetBank();

  TGameWorldBank() = default;
  TGameWorldBank(const TGameWorldBank &) = delete;
  TGameWorldBank &operator=(const TGameWorldBank &) = delete;
  virtual ~TGameWorldBank();

  // Puts the descriptor at its WorldIndex (replacing one there). A WorldIndex of 4 or more, or a
  // controller whose name lies beyond the controller table, is reported as a data error naming
  // the descriptor and nothing is stored.
  void Register(TGameWorldDescriptor *descriptor);
  // Takes the descriptor out (the last entry moves into its place); nothing when absent.
  void Unregister(TGameWorldDescriptor *descriptor);
  // Creates every registered world's controllers, then the controller table.
  void CreateWorlds(void *creationContext);
  // Deletes every controller (last first, each stopped first) and every world.
  void DestroyWorlds();

  std::uint32_t GetGameWorldCount() const { return GameWorldCount; }
  TGameWorld *GetGameWorld(std::uint32_t index) const {
    return index < GameWorldCount ? GameWorlds[index] : nullptr;
  }
  std::uint32_t GetDescriptorSlotCount() const { return Descriptors.size(); }
  TGameWorldDescriptor *GetDescriptor(std::uint32_t position) const {
    return position < Descriptors.size() ? Descriptors[position] : nullptr;
  }
  // The controller of a name; null when none.
  TWorldController *GetController(std::uint32_t nameIndex) const {
    return nameIndex < ControllerCount ? ControllerTable[nameIndex] : nullptr;
  }
  TWorldController *GetController(TControllerNameToken name) const {
    return GetController(std::uint32_t(name.GetIndex()));
  }
  std::uint32_t GetControllerTableLength() const { return ControllerCount; }
  EState GetState() const { return State; }

  // Every controller of every world, in order, gets NotifyUnits or NotifyModules.
  void BroadcastNotifyUnits(std::int32_t event, std::int32_t argument);
  void BroadcastNotifyModules(std::int32_t event, std::int32_t argument);

private:
  evector<TGameWorldDescriptor *> Descriptors;
  TGameWorld *GameWorlds[kMaxGameWorlds] = {};
  std::uint32_t GameWorldCount = 0;
  TWorldController *ControllerTable[kMaxControllers] = {};
  std::uint32_t ControllerCount = 0;
  EState State = EState::Empty;
};

} // namespace Qelvane::IA
