#include "ia/world/WorldUpdater.h"

#include "ia/GameType.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/ScannerManager.h"
#include "ia/world/World.h"
#include "ia/world/WorldController.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA::WorldUpdater {

QEL_IMPLEMENT_CLASS(TWorldUpdater, 0, nullptr)

namespace {

// Page of the group handles, whose messages go to the two group controllers only.
constexpr std::uint16_t kUpdaterGroupPage = 1;

TWorldNeighbours *UpdaterNeighbours() {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? &world->GetNeighbours() : nullptr;
}

void UpdaterPass(const char *pass) {
  if (TWorldNeighbours *neighbours = UpdaterNeighbours()) {
    neighbours->RunUpdaterPass(pass);
  }
}

// One interval update of the named controller; nothing when the name has no controller.
void UpdaterStep(TControllerNameToken (TControllerNamesManager::*getter)() const) {
  if (TWorldController *controller = NamedController(getter)) {
    controller->UpdateAtInterval(controller->MakeProcessParameters());
  }
}

// A pass that other groups own over the named controller; skipped when it has no controller.
void UpdaterPassOver(TControllerNameToken (TControllerNamesManager::*getter)() const,
                     const char *pass) {
  if (NamedController(getter) != nullptr) {
    UpdaterPass(pass);
  }
}

// Calls visit(instance) for every live unit of the controller's world whose slot holds an
// active module of the controller.
template <class Visit> void UpdaterForEachLiveModule(TWorldController *controller, Visit &&visit) {
  if (controller == nullptr) {
    return;
  }
  TGameWorld *world =
      TGameWorldBank::GetBank().GetGameWorld(std::uint32_t(controller->GetWorldIndex()));
  if (world == nullptr) {
    return;
  }
  TWorldUnitIds::TRange range(world->UnitIds);
  for (std::uint32_t i = 0; i < range.GetCount(); ++i) {
    const TModuleTableView table = controller->GetModuleList(true);
    const std::uint32_t slot = range[i].GetSlot();
    if (slot < table.Count && table.Data[slot] != nullptr) {
      visit(table.Data[slot]);
    }
  }
}

// The scan of the tick, while the world's scan switch is on.
void RunVisibilityScan() {
  const TWorld *world = TWorld::GetInstance();
  Scanner::TScannerManager *scanner = Scanner::TScannerManager::GetInstance();
  if (world != nullptr && world->IsScanEnabled() && scanner != nullptr) {
    scanner->LaunchScan();
  }
}

// The levels of every unit of the world's geo database (grid A's, then grid B's) are committed
// for the next scan.
void CommitVisibilityLevels() {
  const TWorld *world = TWorld::GetInstance();
  const TGeoDBWithTimer *geoDB = world != nullptr ? world->GetGeoDB() : nullptr;
  if (geoDB == nullptr) {
    return;
  }
  evector<TVisibilityModule *> modules;
  for (const TUnitGeoDB *grid : {&geoDB->GetGridA(), &geoDB->GetGridB()}) {
    for (std::uint32_t i = 0; i < grid->GetEntryCount(); ++i) {
      if (auto *module = dynamic_cast<TVisibilityModule *>(
              grid->GetObjectAt(i)->GetVisibilityManager())) {
        modules.push_back(module);
      }
    }
  }
  TVisibilityModule::UpdateAllVisibility(
      std::span<TVisibilityModule *const>(modules.data(), modules.size()));
}

} // namespace

TWorldController *NamedController(TControllerNameToken (TControllerNamesManager::*getter)() const) {
  const TControllerNamesManager *names = TControllerNamesManager::GetInstance();
  if (names == nullptr) {
    return nullptr;
  }
  const TControllerNameToken name = (names->*getter)();
  // Index 0 is the empty name: no controller is entered under it.
  return name.GetIndex() != 0 ? TGameWorldBank::GetBank().GetController(name) : nullptr;
}

TWorldController *NamedController(std::uint32_t nameIndex) {
  const TControllerNamesManager *names = TControllerNamesManager::GetInstance();
  if (names == nullptr || nameIndex >= TControllerNamesManager::kNameCount) {
    return nullptr;
  }
  const TControllerNameToken name = names->Names[nameIndex];
  return name.GetIndex() != 0 ? TGameWorldBank::GetBank().GetController(name) : nullptr;
}

void RunVisibilityUpdate() {
  if (NamedController(&TControllerNamesManager::GetVisibilityControllerName) != nullptr) {
    CommitVisibilityLevels();
  }
}

void Initialise() {
  if (TWorldUpdater::GetInstance() != nullptr) {
    if (TMaskorrMessageDispatcher::GetInstance() == nullptr) {
      new TMaskorrMessageDispatcher();
    }
    TGameWorldBank::GetBank().CreateWorlds(nullptr);
  }
  if (IsKordane() && Scanner::TScannerManager::GetInstance() == nullptr) {
    new Scanner::TScannerManager();
  }
  if (TWorldNeighbours *neighbours = UpdaterNeighbours()) {
    neighbours->CreateUpdaterServices(IsKordane());
  }
}

void Terminate() {
  if (TWorldNeighbours *neighbours = UpdaterNeighbours()) {
    neighbours->DestroyUpdaterServices(IsKordane());
  }
  delete Scanner::TScannerManager::GetInstance();
  if (TWorldUpdater::GetInstance() != nullptr) {
    delete TMaskorrMessageDispatcher::GetInstance();
    TGameWorldBank::GetBank().DestroyWorlds();
  }
}

void Tick(std::int32_t, float, float) {
  if (TWorldUpdater::GetInstance() == nullptr || !IsKordane()) {
    return;
  }
  using N = TControllerNamesManager;
  UpdaterPassOver(&N::GetUnitListCompanyControllerName, "Updater.CompanyListPass");
  UpdaterPass("Updater.StateMachinePass");
  UpdaterStep(&N::GetMouvementHandlerControllerName);
  UpdaterPass("Updater.CompanySweeps");
  UpdaterPassOver(&N::GetUnitListCompanyControllerName, "Updater.HexagonOccupancyPass");
  UpdaterPass("Updater.CompanyModulePass");
  UpdaterPass("Updater.TurretPass");
  UpdaterPass("Updater.VisibilityScan");
  RunVisibilityScan();
  UpdaterPassOver(&N::GetVisibilityControllerName, "Updater.VisibilityPass");
  RunVisibilityUpdate();
  UpdaterStep(&N::GetDamageControllerName);
  UpdaterPassOver(&N::GetTargetManagerControllerName, "Updater.TargetManagerPass");
  UpdaterPassOver(&N::GetCommandManagerControllerName, "Updater.CommandManagerPass");
  UpdaterStep(&N::GetDebugControllerName);
  UpdaterStep(&N::GetGuidedMissileControllerName);
  UpdaterStep(&N::GetMainApparenceControllerName);
  UpdaterStep(&N::GetFxControllerName);
  UpdaterPassOver(&N::GetUnitListCompanyControllerName, "Updater.CompanyPass");
  UpdaterPass("Updater.SupplyUpdaterStep");
  UpdaterPass("Updater.ExperienceUpdaterStep");
  UpdaterStep(&N::GetGroupeCombatControllerName);
  UpdaterStep(&N::GetCriticalEffectControllerName);
  UpdaterPassOver(&N::GetCapturableControllerName, "Updater.CapturePass");
  UpdaterStep(&N::GetKordaneSupplyControllerName);
}

void TickRealtime(float seconds) {
  if (!IsKordane()) {
    return;
  }
  if (TWorldController *debug = NamedController(&TControllerNamesManager::GetDebugControllerName)) {
    debug->UpdateRealtime(seconds);
  }
  if (TWorldNeighbours *neighbours = UpdaterNeighbours()) {
    neighbours->RefreshDisplayServices();
  }
}

void NotifyModulesOfUnit(TModularUnitId unit, std::int32_t message) {
  if (unit.GetPage() == kUpdaterGroupPage) {
    for (auto getter : {&TControllerNamesManager::GetGroupableUnitControllerName,
                        &TControllerNamesManager::GetStateMachineGroupControllerName}) {
      if (TWorldController *controller = NamedController(getter)) {
        controller->NotifyModules(unit.GetHandle(), message);
      }
    }
  } else {
    TGameWorldBank::GetBank().BroadcastNotifyModules(unit.GetHandle(), message);
  }
}

void RouteUnitEvent(TModularUnitId unit, std::int32_t event) {
  TWorldNeighbours *neighbours = UpdaterNeighbours();
  if (IsKordane()) {
    if (TWorldController *companies =
            NamedController(&TControllerNamesManager::GetUnitListCompanyControllerName)) {
      companies->NotifyUnits(unit.GetHandle(), event);
    }
  }
  if (neighbours != nullptr) {
    neighbours->DeliverUnitEvent(unit, event);
  }
}

void RouteUnitMessage(TModularUnitId unit, std::int32_t message, bool killMessage) {
  TWorldNeighbours *neighbours = UpdaterNeighbours();
  if (neighbours != nullptr) {
    neighbours->DeliverUnitMessage(unit, message);
  }
  if (!IsKordane()) {
    return;
  }
  NotifyModulesOfUnit(unit, message);
  if (neighbours != nullptr) {
    neighbours->DeliverUnitMessageToServices(unit, message, killMessage);
  }
}

void RunWeaponPass(float seconds) {
  TWorldNeighbours *neighbours = UpdaterNeighbours();
  UpdaterForEachLiveModule(
      NamedController(&TControllerNamesManager::GetWeaponManagerControllerName),
      [&](TModuleInstance *module) { neighbours->StepWeaponManager(module, seconds); });
}

void RunDamagePass(float seconds, float time) {
  TWorldNeighbours *neighbours = UpdaterNeighbours();
  UpdaterForEachLiveModule(NamedController(&TControllerNamesManager::GetDamageControllerName),
                           [&](TModuleInstance *module) {
                             neighbours->ProcessDamageModule(module, seconds, time);
                           });
}

void RunDamageAfterPass() {
  TWorldNeighbours *neighbours = UpdaterNeighbours();
  UpdaterForEachLiveModule(NamedController(&TControllerNamesManager::GetDamageControllerName),
                           [&](TModuleInstance *module) {
                             neighbours->DamageModuleAfterStep(module);
                           });
}

} // namespace Qelvane::IA::WorldUpdater
