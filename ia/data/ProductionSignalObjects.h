// The production side's signal objects that scripts use or subclass: the production pack's
// script-callable emitters, the concrete listener of a production request, the saveable base of
// a production process, and the acknowledgement-sound reference every unit carries (through
// which acknowledgement voices find the unit's carrier and its kind's acknowledgement data).
// Emissions go through the signal-buffering scope like every other pack's.
#pragma once

#include "ia/data/PackSignauxProductionRequest.h"
#include "ia/data/PackSignauxStrategicPacks.h"
#include "ia/data/SaveableNoTerminateCheck.h"

#include <cstdint>

namespace Qelvane::IA {

// The production pack with its script emitters.
class TPackSignaux_Production_ScriptManager : public TPackSignaux_Production_Manager {
public:
  // "Signal_Produced": signal 0 for the item.
  void Signal_Produced(TProduction *item) { Emit(EPackSignaux_Production::Signal0, item); }
  // "Signal_ProductionFinished": signal 1.
  void Signal_ProductionFinished(TProduction *item) { Emit(EPackSignaux_Production::Signal1, item); }
  // "Signal_TruckWaiting": signal 2.
  void Signal_TruckWaiting(TProduction *item) { Emit(EPackSignaux_Production::Signal2, item); }
  // The script signal object called with an index and an item: that signal (nothing outside 0-2).
  void EmitByIndex(std::int32_t signal, TProduction *item) {
    if (signal >= 0 && signal <= 2) {
      Emit(static_cast<EPackSignaux_Production>(signal), item);
    }
  }
};

// The concrete production-request listener scripts subclass; it leaves every pack it joined when
// it dies.
class TProductionRequestListener : public TPackSignaux_ProductionRequest_Listener {};

// A saveable production process of the scripts; made empty (new identifier) or under a known one.
class TProductionProcess : public TSaveableNoTerminateCheck {
public:
  TProductionProcess() = default;
  explicit TProductionProcess(std::int32_t objectId) : TSaveableNoTerminateCheck(objectId) {}
  const char *GetDebugName() const override { return "TProductionProcess"; }
  // Left to the script subclasses: one step of the process.
  virtual void Process() {}
};

// The reference through which acknowledgement voices reach a unit.
class IAcknowSoundReference {
public:
  virtual ~IAcknowSoundReference() = default;
};
// Where acknowledgement references are registered; told when one goes.
class IAcknowSoundRegistry {
public:
  virtual ~IAcknowSoundRegistry() = default;
  virtual void Drop(IAcknowSoundReference *reference) = 0;
};
class TUnitAcknowSoundReference : public IAcknowSoundReference {
public:
  TUnitAcknowSoundReference() = default;
  TUnitAcknowSoundReference(const TUnitAcknowSoundReference &) = delete;
  TUnitAcknowSoundReference &operator=(const TUnitAcknowSoundReference &) = delete;
  // Tells the registry (when registered) to drop the reference.
  ~TUnitAcknowSoundReference() override {
    if (Registry != nullptr) {
      Registry->Drop(this);
    }
  }
  // The value one of the unit's modules reports, and the value the unit's kind holds (0 here).
  virtual std::int32_t GetModuleValue() const { return 0; }
  virtual std::int32_t GetDescriptorValue() const { return 0; }
  IAcknowSoundRegistry *Registry = nullptr;
  std::int32_t Value = 0;
};

} // namespace Qelvane::IA
