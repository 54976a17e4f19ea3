// A module instance of a modular unit: one piece of a unit's behaviour (movement, damage, fuel,
// supply...) that a world controller of its type updates. Here is the part the controllers use:
// the hooks they call when the instance is attached, activated, updated, notified, deactivated
// and discarded, and the unit record that counts a unit's active modules.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TCrcSaveWriter;
class TModuleInstance;
struct TProcessModuleParameters;

// What the controllers see of a unit: its handle, the part of the controllers' id lists it
// belongs to and its active modules.
struct TModularUnitRecord {
  TModularUnitId Id;
  bool Ordered = false;
  evector<TModuleInstance *> ActiveModules;
  std::int32_t ActiveModuleCount = 0;
};

class TModuleInstance {
public:
  TModuleInstance() = default;
  TModuleInstance(const TModuleInstance &) = delete;
  TModuleInstance &operator=(const TModuleInstance &) = delete;
  virtual ~TModuleInstance() = default;

  // The interval update of the module's controller.
  virtual void Update(const TProcessModuleParameters &parameters) { (void)parameters; }
  // The parameterless step of the controller's ProcessModules.
  virtual void Process() {}
  // Unit events and messages routed by the controller.
  virtual void OnOwnerEvent(std::int32_t a, std::int32_t b) {
    (void)a;
    (void)b;
  }
  virtual void OnKillableRemoved(std::int32_t context, std::int32_t a) {
    (void)context;
    (void)a;
  }
  // Attachment to the unit, and detachment.
  virtual void SetOwner(TModularUnitId unit, std::int32_t creationValue, std::int32_t ownerValue) {
    (void)creationValue;
    (void)ownerValue;
    UnitId = unit;
  }
  virtual void DetachOwner() {}
  // The instance starts or stops being updated.
  virtual void OnActivated(TModularUnitRecord &unit) { (void)unit; }
  virtual void OnRemovedFromWorld(TModularUnitRecord &unit) { (void)unit; }
  // Called right before the controller deletes the instance.
  virtual void OnDiscarded() {}
  // The instance's state into a checksum.
  virtual void FillCrcState(TCrcSaveWriter &writer) const { (void)writer; }

  TModularUnitId GetUnitId() const { return UnitId; }
  void SetUnitId(TModularUnitId unit) { UnitId = unit; }
  // Forgets the unit's handle.
  void ReleaseUnitId() { UnitId = TModularUnitId(); }

private:
  TModularUnitId UnitId;
};

} // namespace Qelvane::IA
