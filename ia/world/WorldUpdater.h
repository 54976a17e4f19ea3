// The world updater: once per tick of 0.2 s it runs the fixed sequence of controller updates and
// per-tick services of the tactical game type, and it creates and destroys what that sequence
// needs (the typed message dispatcher, the game worlds' controllers, the game type's services).
// It exists when the game's data holds a "TWorldUpdater" object; without one the world ticks
// without controllers.
#pragma once

#include "core/memory/Singleton.h"
#include "ia/ModularUnitId.h"
#include "ia/world/ControllerNameToken.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TControllerNamesManager;
class TWorldController;
class TSaveWriter;
class TPhysicalSaveReader;
class IWorldStatePart;
struct TProcessModuleParameters;

namespace WorldUpdater {

class TWorldUpdater : public RTTI::TBaseClass, public Meta::TSingleton<TWorldUpdater, 0> {
  QEL_DECLARE_CLASS(TWorldUpdater, RTTI::TBaseClass)

  TWorldUpdater() : Meta::TSingleton<TWorldUpdater, 0>(this) {}
};

// At the world's construction: the dispatcher and the controllers (when the updater exists),
// then the game type's services.
void Initialise();
// At the world's destruction: the services in reverse order, the dispatcher, the controllers.
void Terminate();
// The tick sequence (game type 3) with the tick counter, the tick's seconds and their product.
void Tick(std::int32_t tick, float tickSeconds, float time);
// The real-time step (game type 3): the debug controller, then the display-side services.
void TickRealtime(float seconds);
// The controllers' NotifyModules for a unit: the two group controllers for handles of the group
// page, every controller of every game world otherwise.
void NotifyModulesOfUnit(TModularUnitId unit, std::int32_t message);
// A unit event: (game type 3) the company-list controller hears it first; then the unit and the
// world.
void RouteUnitEvent(TModularUnitId unit, std::int32_t event);
// A unit message: the groups, the world and the unit; then (game type 3) the two group
// controllers for handles of the group page, every controller otherwise, and the module
// services (with the kill listeners for the two kill messages).
void RouteUnitMessage(TModularUnitId unit, std::int32_t message, bool killMessage);
// The per-tick passes of the weapon manager and damage controllers, run by the world's update.
void RunWeaponPass(float seconds);
void RunDamagePass(float seconds, float time);
void RunDamageAfterPass();
// The visibility pass over every unit of the world's geo database, when the visibility controller
// exists: the tick runs it, and so does a change of the fog of war, whose effect must not wait.
void RunVisibilityUpdate();

// The updater's share of the world's save state: one chunk of the current version holding the
// state-machine service's state (an empty chunk when the service gave no state).
void SaveState(TSaveWriter &writer, const IWorldStatePart *stateMachine);
// Reads that chunk from the world save's physical reader; false when it is damaged.
bool LoadState(TPhysicalSaveReader &reader, IWorldStatePart *stateMachine);

// The controller named by the names manager's property at an index (0 to 37); null when the
// manager or the controller does not exist.
TWorldController *NamedController(std::uint32_t nameIndex);
// The same through the names manager's getter of the name.
TWorldController *NamedController(TControllerNameToken (TControllerNamesManager::*getter)() const);

} // namespace WorldUpdater
} // namespace Qelvane::IA
