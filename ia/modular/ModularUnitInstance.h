// A simulation object (unit, building, ghost, corpse, group barycentre, scripted object): the
// container of its module instances. It knows its handle in the world's unit bank and its kind,
// owns its modules in a map by module name (whose dense order is the kind's module order), keeps
// the list of the modules currently active, brings them into and out of the world, and tears them
// down. Behaviour lives in the modules; the base unit of the game derives from this class. A unit
// writes its own state and then each module's (team number, activation reason, a unit chunk with
// the in-world flag, the module states), and its module creation record, from which loading
// rebuilds the same modules.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/data/Networkable.h"
#include "ia/modular/ModuleMap.h"
#include "ia/save/SaveStream.h"

#include <cstdint>
#include <utility>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TModuleInstance;
struct TModuleActivationContext;

class TModularUnitInstance : public TNetworkable {
public:
  // The reason given to AddToWorld and RemoveFromWorld by a refresh of the activation.
  static constexpr std::int32_t kRefreshReason = 3;
  // The activation reason of a unit that never entered the world.
  static constexpr std::int32_t kInitialReason = 2;

  // A unit entered in the world's networkable database at once when asked.
  explicit TModularUnitInstance(bool registerNow);
  // A unit registered under a known networkable id (restored units).
  explicit TModularUnitInstance(std::int32_t networkableId);
  // The same with the handle already known (units made outside the creation path).
  TModularUnitInstance(TModularUnitId id, bool registerNow) : TModularUnitInstance(registerNow) {
    Id = id;
  }
  TModularUnitInstance(TModularUnitId id, std::int32_t networkableId)
      : TModularUnitInstance(networkableId) {
    Id = id;
  }
  // Frees the map and the active list; modules are destroyed by ReleaseModules, not here.
  ~TModularUnitInstance() override;

  const char *GetDebugName() const override { return "TModularUnitInstance"; }
  // The unit's state, then each module's raw bytes and chunks, in map order.
  void FillState(TStream &stream) override;
  // Reads that state back into a unit whose modules exist (rebuilt from its creation record).
  void LoadState(TStream &stream) override;
  // LoadState that tells whether the state was whole: false when the stream ended inside it
  // (what could be read is read; nothing is read past the stream's end).
  bool TryLoadState(TStream &stream);
  // Every module's OnUnitLoaded, in map order.
  void qelloaded() override;
  // Once, after creation and the first AddToWorld.
  virtual void OnCreated() {}
  // The unit's own part of entering and leaving the world; nothing for a plain modular unit.
  virtual void VirtualAddToWorld() {}
  virtual void VirtualRemoveFromWorld() {}

  // The script entry "qelloaded": the hook above, then, for a plain modular unit, the refresh
  // of its activation.
  void ScriptQelLoaded();
  // Activates every module (map order), then the unit's own part; the unit is in the world.
  void AddToWorld(std::int32_t reason);
  // The unit's own part first, then deactivates the active modules, last activated first.
  void RemoveFromWorld(std::int32_t reason);
  // Out of the world: one activation and deactivation pass (reason kept). In the world: activates
  // the modules that are not active yet.
  void RefreshActivation();
  // The module creation record: module count, in-world byte, each module's flat leaf index.
  void GetModuleCreationInfo(TStream &stream) const;
  // Takes the named module out of the unit and its controller: (instance, was active), or
  // (null, false) when the unit has no such module.
  std::pair<TModuleInstance *, bool> DetachModule(const TModuleNameToken &name);
  // Gives a module to the unit under the name, active or not; the module keeps its state.
  void AttachModule(const TModuleNameToken &name, TModuleInstance *instance, bool active);
  // Removes every module from its controller and destroys it; the handle becomes -1.
  void ReleaseModules();

  TModularUnitId GetId() const { return Id; }
  TModularUnitId GetModularUnitId() const { return Id; }
  void SetId(TModularUnitId id) { Id = id; }
  // The unit's kind; null until creation assigns it.
  const TModularUnitDescriptor *GetDescriptor() const { return Descriptor; }
  void SetDescriptor(const TModularUnitDescriptor *descriptor) { Descriptor = descriptor; }
  // 1 for base units, 0 for plain modular units.
  std::int32_t GetBaseUnitFlag() const { return BaseUnitFlag; }
  void SetBaseUnitFlag(std::int32_t flag) { BaseUnitFlag = flag; }
  std::int32_t GetTeamNumber() const { return TeamNumber; }
  void SetTeamNumber(std::int32_t teamNumber) { TeamNumber = teamNumber; }
  bool IsInWorld() const { return InWorld; }
  std::int32_t GetActivationReason() const { return ActivationReason; }
  // The program's save version, or the version of the unit chunk the unit was loaded from.
  std::int32_t GetSaveVersion() const { return SaveVersion; }
  // The module of that name (the first inserted under it); null when absent.
  TModuleInstance *FindModule(const TModuleNameToken &name) const;
  const TModuleInstanceMap &GetModules() const { return Modules; }
  // Creation hands the new modules over; the unit's previous (empty) map goes back to the caller.
  void SwapModules(TModuleInstanceMap &modules) { std::swap(Modules, modules); }
  const evector<TModuleInstance *> &GetActiveModules() const { return ActiveModules; }

private:
  bool IsActive(const TModuleInstance *instance) const;
  // Activates one module as the world entry does (through its descriptor, or by hand for a
  // module without one that is not active yet).
  void ActivateModule(TModuleActivationContext &context, TModuleInstance *instance);
  TModuleActivationContext MakeContext(bool refresh);

  TModularUnitId Id;
  const TModularUnitDescriptor *Descriptor = nullptr;
  std::int32_t BaseUnitFlag = 1;
  evector<TModuleInstance *> ActiveModules;
  TModuleInstanceMap Modules;
  std::int32_t TeamNumber = 0;
  bool InWorld = false;
  std::int32_t ActivationReason = kInitialReason;
  std::int32_t SaveVersion = static_cast<std::int32_t>(kCurrentSaveVersion);
};

} // namespace Qelvane::IA
