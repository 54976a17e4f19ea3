// The base of the states of a single unit. It binds the state to its unit (a killable pointer,
// empty once the unit is gone), marks the state when it is left, and gives the order hooks
// through which a state that interprets an order hands a sub-order to the state it pushes: each
// hook is empty here and overridden by the states that take that kind of sub-order. Entering a
// state starts it (Start); a state resumes (OnOrderFinished) when the states above it end.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/KillablePtr.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitState.h"

#include <cstdint>

namespace Qelvane::IA {

class TStateMachineModule;

class TUniteState : public TModularUnitState {
public:
  // The order mode states give with the orders they set themselves.
  static constexpr std::int32_t kOwnOrderMode = 2;

  // Bound to the unit of the module, while that unit is alive.
  explicit TUniteState(IUnitStateStack *module);

  // --- Lifecycle ---
  // Start, then the base.
  void OnEnter() override;
  // Marks the state left.
  void OnLeave() override;
  // OnOrderFinished, then the base.
  void OnResume(TModularUnitState *endedState) override;
  // The state word, then the unit's reference (0 for none).
  void FillState(TStream &stream) override;
  // The mirror; the unit is bound again to the unit of the reference (none for 0). A record cut
  // short changes nothing.
  void LoadState(TStream &stream) override;
  using TModularUnitState::FillState;
  using TModularUnitState::LoadState;

  // --- Order hooks: empty here ---
  // The order with a target unit.
  virtual void InitWithTarget(std::int32_t mode, TBaseUnite *target, std::int32_t movementKind,
                              std::uint8_t noAuto) {
    (void)mode, (void)target, (void)movementKind, (void)noAuto;
  }
  // The order without target or position (follow formation and its kin).
  virtual void InitOrder(std::int32_t mode, std::int32_t movementKind, std::uint8_t noAuto) {
    (void)mode, (void)movementKind, (void)noAuto;
  }
  // The order with a position.
  virtual void InitWithPosition(std::int32_t mode, const Vector3 &position,
                                std::int32_t movementKind, std::uint8_t noAuto) {
    (void)mode, (void)position, (void)movementKind, (void)noAuto;
  }
  // A destination to reach.
  virtual void InitWithDestination(std::int32_t mode, const Vector3 &position,
                                   std::int32_t movementKind) {
    (void)mode, (void)position, (void)movementKind;
  }
  // Climb or descent (the second value is ignored by this game's states).
  virtual void InitClimb(std::int32_t mode, std::int32_t value) { (void)mode, (void)value; }
  // The automatic behaviour's candidate: a state to run and its unit.
  virtual void InitAutomatic(std::uint16_t stateId, TBaseUnite *unit) {
    (void)stateId, (void)unit;
  }
  virtual void SetOrderMode(std::int32_t mode) { (void)mode; }
  // The unit the state deals with (a target, a threat).
  virtual void InitWithUnit(TBaseUnite *unit) { (void)unit; }
  virtual void InitStandBy(std::int32_t value) { (void)value; }
  // Called when the state is entered.
  virtual void Start() {}
  // Called when the state above ended and this one is current again.
  virtual void OnOrderFinished() {}

  // --- Services ---
  // The unit; null once it is gone.
  TBaseUnite *GetUnit() const { return Unit.Get(); }
  // True once the state was left.
  bool HasExited() const { return Exited != 0; }
  // True when the state is the top of its module's stack.
  bool IsCurrent() const;
  bool IsNotCurrent() const { return !IsCurrent(); }
  // The owning module as a state machine module; null for another kind of stack.
  TStateMachineModule *GetStateMachine() const;
  // Gives the unit the order DoNothing at the origin with default options and this family's
  // order mode, then ends the state.
  void OrderDone();
  // Pushes a state of the identifier and answers it as a unit state. When the factory makes
  // none, the pushing state's order ends (OrderDone) and null is answered; a state that is not a
  // unit state stays pushed and null is answered.
  TUniteState *PushUnitState(std::uint16_t id);

protected:
  // The unit as saved: reference and rebinding.
  static void WriteUnitReference(const TBaseUnite *unit, TStream &stream);
  // False, unit unchanged, for a short stream.
  static bool ReadUnitReference(TStream &stream, TKillablePtr<TBaseUnite> &unit);
  // Reads exactly size bytes; false for a short stream.
  static bool ReadBytes(TStream &stream, void *data, std::uint32_t size);

private:
  TKillablePtr<TBaseUnite> Unit;
  std::int32_t Exited = 0;
};

} // namespace Qelvane::IA
