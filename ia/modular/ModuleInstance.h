// A module instance: one piece of a modular unit's behaviour (position, movement, damage, fuel,
// supply...). The unit owns its modules; each was built by a module descriptor listed by the
// unit's kind, is known to the world controller of its module type, and is brought into and out
// of the world with its unit. This base does nothing in any hook: module classes override the
// hooks they need. The activation context is what one pass over a unit's modules hands to every
// module and controller of that pass.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TChunkSaveReader;
class TChunkSaveWriter;
class TCrcSaveWriter;
class TModularUnitInstance;
class TModuleDescriptor;
class TModuleInstance;
class TPhysicalSaveReader;
class TPhysicalSaveWriter;
class TSaveLoadContext;
class TUnitCreationParameters;
struct TProcessModuleParameters;

// One activation or deactivation pass over a unit's modules.
struct TModuleActivationContext {
  TModularUnitId Unit;
  // The unit's networkable identifier; 0 for a unit outside the networkable database.
  std::int32_t NetworkableId = 0;
  bool Networkable = false;
  // Set when the pass belongs to a refresh, or to a removal for the refresh reason.
  bool Refresh = false;
  // The unit's list of active modules, in activation order; never null during a pass.
  evector<TModuleInstance *> *ActiveModules = nullptr;
};

class TModuleInstance {
public:
  TModuleInstance() = default;
  // An instance built by that descriptor.
  explicit TModuleInstance(const TModuleDescriptor *descriptor) : Descriptor(descriptor) {}
  TModuleInstance(const TModuleInstance &) = delete;
  TModuleInstance &operator=(const TModuleInstance &) = delete;

  // Once per module, when the unit object exists; modules that keep their unit store it.
  virtual void SetUnit(TModularUnitInstance *unit) { (void)unit; }
  virtual ~TModuleInstance() = default;
  // Writes the creation parameters needed to build this module again.
  virtual void FillCreationParameters(TUnitCreationParameters &params) { (void)params; }

  // The save forms: checksum, chunk load and save, physical load and save (the base skips or
  // writes one empty chunk so that readers stay in step), raw stream (nothing in the base).
  virtual void FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *context);
  virtual void LoadState(TChunkSaveReader &reader, TSaveLoadContext *context);
  virtual void FillState(TChunkSaveWriter &writer, TSaveLoadContext *context);
  virtual void LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *context);
  virtual void FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *context);
  virtual void FillState(TStream &stream) { (void)stream; }
  virtual void LoadState(TStream &stream) { (void)stream; }

  // The parameterless step of the controller's module processing.
  virtual void OnStep() {}
  // Binds the module to its unit; overrides also read their creation parameters here.
  virtual void SetOwner(const TModularUnitId &unit, std::int32_t value,
                        TUnitCreationParameters &params) {
    (void)value, (void)params;
    Owner = unit;
  }
  // After the unit was restored or loaded.
  virtual void OnUnitLoaded() {}
  // The module becomes active.
  virtual void OnAddedToWorld(TModuleActivationContext &context) { (void)context; }
  // A unit event forwarded by the controller.
  virtual void OnOwnerEvent(std::int32_t a, std::int32_t b) { (void)a, (void)b; }
  // The controller's interval update of an active module.
  virtual void Update(const TProcessModuleParameters &parameters) { (void)parameters; }
  // A unit left (a kill among other events): modules drop their references to it.
  virtual void OnKillableRemoved(std::int32_t unit, std::int32_t eventKind) {
    (void)unit, (void)eventKind;
  }
  // The module becomes inactive.
  virtual void OnRemovedFromWorld(TModuleActivationContext &context) { (void)context; }
  // The module leaves its unit.
  virtual void DetachOwner() { Owner = TModularUnitId(); }
  // Right before the instance is deleted.
  virtual void OnDiscarded() {}

  // The descriptor that built the instance; null only for instances made outside the framework.
  const TModuleDescriptor *GetDescriptor() const { return Descriptor; }
  // The owning unit's handle; -1 while the instance belongs to none.
  TModularUnitId GetUnitId() const { return Owner; }
  void SetUnitId(TModularUnitId unit) { Owner = unit; }
  void ReleaseUnitId() { Owner = TModularUnitId(); }

private:
  const TModuleDescriptor *Descriptor = nullptr;
  TModularUnitId Owner;
};

} // namespace Qelvane::IA
