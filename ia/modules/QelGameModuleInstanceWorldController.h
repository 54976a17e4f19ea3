// The module world controllers of this game family. The plain controller updates every active
// instance once per run, in the order of the world's unit identifiers; the interval controller
// keeps a countdown per instance and updates an instance only when its own countdown runs out.
// Instances are kept by unit slot ("NeedIndexedModules") or as parallel positional lists.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldControllerDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

class TQelGameModuleInstanceWorldControllerDescriptor : public TWorldControllerDescriptor {
  QEL_DECLARE_CLASS(TQelGameModuleInstanceWorldControllerDescriptor, TWorldControllerDescriptor)

  // A plain controller bound to this descriptor.
  TWorldController *CreateController(void *creationArgument) const override;
};

class TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor
    : public TQelGameModuleInstanceWorldControllerDescriptor {
  QEL_DECLARE_CLASS(TModuleInstanceWorldControllerWithIndividualIntervalsDescriptor,
                    TQelGameModuleInstanceWorldControllerDescriptor)
  // "IndividualIntervalInSecs".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // After the base, the individual interval in whole ticks (rounded down).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // An interval controller bound to this descriptor.
  TWorldController *CreateController(void *creationArgument) const override;

  float IndividualIntervalInSecs = 0.0f;
  std::int32_t IndividualIntervalTicks = 0;
};

class TQelGameModuleInstanceWorldController : public TWorldController {
public:
  void ResetLastUpdate() override;
  void OnModuleAdded(TModularUnitId unit, TModuleInstance *instance,
                     const TModuleDescriptor *moduleDescriptor, std::int32_t value,
                     TUnitCreationParameters &params) override;
  void OnModuleActivated(TModuleInstance *instance, TModuleActivationContext &unit) override;
  void NotifyUnits(std::int32_t a, std::int32_t b) override;
  void NotifyModules(std::int32_t context, std::int32_t a) override;
  void OnModuleDeactivated(TModuleInstance *instance, TModuleActivationContext &unit) override;
  void OnModuleRemoved(TModularUnitId unit, TModuleInstance *instance,
                       std::int32_t value) override;
  void UnregisterModuleInstance(TModularUnitId unit, TModuleInstance *instance) override;
  void RegisterModuleInstance(TModularUnitId unit, TModuleInstance *instance,
                              bool active) override;
  TModuleTableView GetModuleList(bool active) const override;
  void ProcessModules() override;
  void UpdateModules(const TProcessModuleParameters &parameters) override;

protected:
  bool IsIndexed() const;
  // Grows the inactive, then the active table to hold the slot.
  void GrowTo(std::uint32_t slot);
  // Positions in a table; the count when absent.
  static std::uint32_t Find(const evector<TModuleInstance *> &table, TModuleInstance *instance);
  // The live identifiers of the controller's world, walked in a deferring range.
  template <class Visit> void ForEachLiveSlot(Visit &&visit);
  template <class Visit> void ForEachNotifiedInstance(Visit &&visit);

  evector<TModuleInstance *> Active;
  evector<TModuleInstance *> Inactive;
};

class TModuleInstanceWorldControllerWithIndividualIntervals
    : public TQelGameModuleInstanceWorldController {
public:
  void OnModuleAdded(TModularUnitId unit, TModuleInstance *instance,
                     const TModuleDescriptor *moduleDescriptor, std::int32_t value,
                     TUnitCreationParameters &params) override;
  void OnModuleRemoved(TModularUnitId unit, TModuleInstance *instance,
                       std::int32_t value) override;
  void UpdateModules(const TProcessModuleParameters &parameters) override;

  // The countdown of the instance at a position (tests and diagnostics).
  std::int32_t GetCountdown(std::uint32_t position) const { return Countdowns[position]; }

private:
  evector<std::int32_t> Countdowns;
};

} // namespace Qelvane::IA
