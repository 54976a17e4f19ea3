// The base of the world controllers: one object per game world and per module type that knows
// the live module instances of its type, keeps the identifiers of the units that carry them and
// updates them at its own interval. The module framework calls the non-virtual wrappers when
// instances appear, activate, deactivate and disappear; controller kinds override the hooks.
#pragma once

#include "ia/ModularUnitId.h"
#include "ia/world/ControllerNameToken.h"
#include "ia/world/WorldControllerUnitList.h"

#include <cstdint>

namespace Qelvane::IA {

class TModuleDescriptor;
class TModuleInstance;
class TUnitCreationParameters;
class TWorldControllerDescriptor;
struct TModuleActivationContext;

// The record handed to module processing.
struct TProcessModuleParameters {
  virtual ~TProcessModuleParameters() = default;
  // Seconds covered by this update.
  float DeltaTime = 0.0f;
  // The world's tick counter times the tick.
  float CurrentTime = 0.0f;
};

// A view of a module table: the instances by unit slot (null where none).
struct TModuleTableView {
  TModuleInstance *const *Data = nullptr;
  std::uint32_t Count = 0;
};

class TWorldController {
public:
  TWorldController() = default;
  TWorldController(const TWorldController &) = delete;
  TWorldController &operator=(const TWorldController &) = delete;
  virtual ~TWorldController() = default;

  // Binds the controller to the data object that made it.
  virtual void SetDescriptor(const TWorldControllerDescriptor *descriptor) {
    Descriptor = descriptor;
  }
  // Stops the interval updates (countdown -1).
  virtual void ResetLastUpdate() { UpdateCountdown = -1; }
  virtual void UpdateRealtime(float seconds) { (void)seconds; }
  // A unit's module joins the controller (the instance may be null: a module that built nothing,
  // or a value module); the descriptor is the unit's module entry's.
  virtual void OnModuleAdded(TModularUnitId unit, TModuleInstance *instance,
                             const TModuleDescriptor *moduleDescriptor, std::int32_t value,
                             TUnitCreationParameters &params) {
    (void)unit, (void)instance, (void)moduleDescriptor, (void)value, (void)params;
  }
  virtual void OnModuleActivated(TModuleInstance *instance, TModuleActivationContext &unit) {
    (void)instance, (void)unit;
  }
  virtual void NotifyUnits(std::int32_t a, std::int32_t b) { (void)a, (void)b; }
  virtual void NotifyModules(std::int32_t context, std::int32_t a) { (void)context, (void)a; }
  virtual void OnModuleDeactivated(TModuleInstance *instance, TModuleActivationContext &unit) {
    (void)instance, (void)unit;
  }
  virtual void OnModuleRemoved(TModularUnitId unit, TModuleInstance *instance,
                               std::int32_t value) {
    (void)unit, (void)instance, (void)value;
  }
  // Discards and deletes a present instance.
  virtual void DestroyModuleInstance(std::int32_t ignored, TModuleInstance *instance);
  virtual void UnregisterModuleInstance(TModularUnitId unit, TModuleInstance *instance) {
    (void)unit, (void)instance;
  }
  virtual void RegisterModuleInstance(TModularUnitId unit, TModuleInstance *instance,
                                      bool active) {
    (void)unit, (void)instance, (void)active;
  }
  // The active (true) or inactive (false) instances by unit slot; empty in the base.
  virtual TModuleTableView GetModuleList(bool active) const {
    (void)active;
    return {};
  }
  virtual TModuleTableView GetModuleInstanceList(bool active) const {
    return GetModuleList(active);
  }
  virtual void ProcessModules() {}
  // The interval update of every instance.
  virtual void UpdateModules(const TProcessModuleParameters &parameters) { (void)parameters; }
  virtual void AfterUpdate() {}

  // --- Wrappers called by the module framework ---
  TControllerNameToken GetName() const;
  // OnModuleAdded, then the instance's SetOwner unless the request's kind restores a saved unit
  // (19, 20), then the unit joins the registered list (networkable units in the front part).
  void AddModule(TModularUnitId unit, TModuleInstance *instance,
                 const TModuleDescriptor *moduleDescriptor, std::int32_t value,
                 std::int32_t requestKind, TUnitCreationParameters &params, bool networkable);
  // OnModuleActivated, then the instance's OnAddedToWorld and its append to the active list.
  void ActivateModule(TModuleActivationContext &unit, TModuleInstance *instance);
  // The instance leaves the end of the active list and gets OnRemovedFromWorld, then
  // OnModuleDeactivated.
  void DeactivateModule(TModuleActivationContext &unit, TModuleInstance *instance);
  void RemoveModule(TModularUnitId unit, TModuleInstance *instance, std::int32_t value,
                    bool ordered);
  void UnregisterModule(TModularUnitId unit, TModuleInstance *instance, bool ordered);
  void RegisterModule(TModularUnitId unit, TModuleInstance *instance, bool active, bool ordered);
  // DeltaTime (N + 1) ticks, CurrentTime the world's tick times the tick.
  TProcessModuleParameters MakeProcessParameters() const;
  // Counts down; updates at 0 and reloads the countdown with the interval in ticks.
  void UpdateAtInterval(const TProcessModuleParameters &parameters);

  const TWorldControllerDescriptor *GetDescriptor() const { return Descriptor; }
  const TWorldControllerUnitList &GetRegisteredUnits() const { return RegisteredUnits; }
  const TWorldControllerUnitList &GetActiveUnits() const { return ActiveUnits; }
  std::int32_t GetUpdateCountdown() const { return UpdateCountdown; }
  std::int32_t GetWorldIndex() const { return WorldIndex; }
  void SetWorldIndex(std::int32_t index) { WorldIndex = index; }

private:
  bool NeedsUnitIds() const;

  const TWorldControllerDescriptor *Descriptor = nullptr;
  TWorldControllerUnitList RegisteredUnits;
  TWorldControllerUnitList ActiveUnits;
  std::int32_t UpdateCountdown = 0;
  std::int32_t WorldIndex = 0;
};

} // namespace Qelvane::IA
