// The group order manager of the battle's units: besides what every group order manager keeps
// (see GroupOrderManager.h), it listens to its units and to its targets and raises the
// re-evaluation bits of its state flags when a unit stops following it, when a target changes
// its gameplay state or when a target's visibility changes. The order dispatch reads the bits.
#pragma once

#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/data/PackSignauxTeam.h"
#include "ia/groups/GroupOrderManager.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

class TGroupOrderManagerBaseUnite : public TGroupOrderManager<TBaseUnite>,
                                    public TPackSignaux_BaseUnite_Listener,
                                    public TPackSignaux_GameplayUnite_Listener {
public:
  // State flag bits the listeners raise: re-evaluate against the targets (3), the targets
  // changed their state (4), the units changed their order (5).
  static constexpr std::uint8_t kTargetsSeenBit = 1u << 3;
  static constexpr std::uint8_t kTargetsChangedBit = 1u << 4;
  static constexpr std::uint8_t kUnitsChangedBit = 1u << 5;
  // The unit gameplay signals the manager hears from its units, the one it hears from targets
  // and the unit signal of a target's visibility change.
  static constexpr auto kUnitOrderSignal = EPackSignaux_GameplayUnite::Signal2;
  static constexpr auto kUnitOtherSignal = EPackSignaux_GameplayUnite::Signal1;
  static constexpr auto kTargetGameplaySignal = EPackSignaux_GameplayUnite::Signal1;
  static constexpr auto kTargetVisibilitySignal = EPackSignaux_BaseUnite::StatusFlagSet;

  TGroupOrderManagerBaseUnite();
  // Stops listening to the units and targets still held.
  ~TGroupOrderManagerBaseUnite() override;

  // Listens to the unit's gameplay signals 1 and 2 (nothing without its gameplay pack).
  void ConnectUnit(TBaseUnite *unit) override;
  void DisconnectUnit(TBaseUnite *unit) override;
  // Listens to the target's visibility and, when watching targets, to its gameplay signal 1.
  void ConnectTarget(TBaseUnite *unit) override;
  void DisconnectTarget(TBaseUnite *unit) override;

  // A unit following this manager changed its order: the units must be looked at again.
  void On_Signal_GameplayUnite_2(TModularUnitInstance *unit) override;

  // A value the dispatch keeps; 0 from construction.
  std::int32_t DispatchValue = 0;

private:
  // Hears the targets on the manager's behalf.
  class TGroupOrderTarget_BaseUnite_Listener : public TPackSignaux_BaseUnite_Listener,
                                               public TPackSignaux_GameplayUnite_Listener {
  public:
    explicit TGroupOrderTarget_BaseUnite_Listener(TGroupOrderManagerBaseUnite &manager)
        : Manager(manager) {}
    // A target changed its gameplay state.
    void On_Signal_GameplayUnite_1(TModularUnitInstance *) override;
    // A target's visibility changed.
    void On_Signal_StatusFlag_Set(TModularUnitInstance *) override;

  private:
    TGroupOrderManagerBaseUnite &Manager;
  };

  TGroupOrderTarget_BaseUnite_Listener TargetListener;
};

} // namespace Qelvane::IA
