// The order interpreters aimed at one unit (attack, observe, and the capture, landing, climbing,
// loading and supply interpreters of other families). They keep the target's last known
// position, so that a target that leaves the game or drops out of sight is followed to where it
// was last seen, and remember which working state they pushed and with which movement kind.
#pragma once

#include "core/memory/KillablePtr.h"
#include "core/memory/PoolAllocation.h"
#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/states/UniteStateKordaneInterpretOrder.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_InterpretOrderWithTarget : public TUniteStateKordane_InterpretOrder,
                                                    public TPackSignaux_BaseUnite_Listener {
public:
  // The sub-state word: bits 0 to 13 the working state, bits 14 and 15 the movement kind.
  static constexpr std::uint16_t kSubStateIdMask = 0x3FFF;
  static constexpr std::uint32_t kMovementKindShift = 14;
  // Movement kind 2, no working state.
  static constexpr std::uint16_t kInitialSubState = 0x8000;
  // Bytes of the saved record: the interpreter's, sub-state word, last known position, target.
  static constexpr std::uint32_t kRecordBytes =
      TUniteStateKordane_InterpretOrder::kRecordBytes + 18;

  // Counted among the module's message listeners until it is left.
  explicit TUniteStateKordane_InterpretOrderWithTarget(IUnitStateStack *module);
  ~TUniteStateKordane_InterpretOrderWithTarget() override;

  // Stores mode, target and movement kind; a living target's position becomes the last known
  // one and its leaving the game is listened to.
  void InitWithTarget(std::int32_t mode, TBaseUnite *target, std::int32_t movementKind,
                      std::uint8_t noAuto) override;
  // The target left the game: its last position is kept and listening stops.
  void On_Signal_0(TModularUnitInstance *unit) override;
  // The target removed from the world or its logic killed: as its signal 0, and it is dropped.
  void OnUnitRemoved(TModularUnitId unit, std::int32_t messageType) override;
  // Listens to a living target again after a load.
  void ReconnectSignals() override;
  // Marks the state left, counts out, stops the movement when asked to, stops listening.
  void OnLeave() override;

  // The distance from the target the order keeps.
  virtual float GetRangeToKeep() const { return 0.0f; }
  // Within range of the last known position: the order is done; otherwise a move to a goal at
  // that range (done when the handler has none).
  void MoveToLastKnownPosition();

  void FillState(TStream &stream) override;
  // The mirror; a record cut short leaves the fields read so far.
  void LoadState(TStream &stream) override;
  using TUniteStateKordane_InterpretOrder::FillState;
  using TUniteStateKordane_InterpretOrder::LoadState;

  TBaseUnite *GetOrderTarget() const { return OrderTarget.Get(); }
  std::uint16_t GetSubStateWord() const { return SubState; }
  std::uint16_t GetSubStateId() const { return SubState & kSubStateIdMask; }
  std::int32_t GetSubMovementKind() const { return SubState >> kMovementKindShift; }
  const Vector3 &GetLastKnownPosition() const { return LastKnown; }

protected:
  void SetSubStateId(std::uint16_t id);
  void RememberTargetPosition();
  // Pushes the working state of the identifier on the target (InitWithTarget with the order's
  // mode and the word's movement kind).
  void PushWorkingState(std::uint16_t id);

private:
  void Connect();
  void Disconnect();

  std::uint16_t SubState = kInitialSubState;
  Vector3 LastKnown{};
  TKillablePtr<TBaseUnite> OrderTarget;
  std::uint8_t StopOnLeave = 1;
  bool Connected = false;
  bool CountedAsListener = false;
};

// Attacks the order's target: observes it while it is out of sight (unless it can be fired at
// indirectly), attacks it while a turret can engage it, follows it to where it was last seen.
class TUniteStateKordane_InterpretOrderAttack : public TUniteStateKordane_InterpretOrderWithTarget {
public:
  // Status of units that fire indirectly.
  static constexpr std::uint32_t kIndirectFireStatus = 42;
  static constexpr std::uint32_t kRecordBytes =
      TUniteStateKordane_InterpretOrderWithTarget::kRecordBytes + 5;

  // One of the states made at nearly every attack order: they come from a pool of their own.
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TUniteStateKordane_InterpretOrderAttack)

  explicit TUniteStateKordane_InterpretOrderAttack(IUnitStateStack *module);
  // As the base; without target the order is done; otherwise the range and the first working
  // state.
  void InitWithTarget(std::int32_t mode, TBaseUnite *target, std::int32_t movementKind,
                      std::uint8_t noAuto) override;
  // The working state ended: done, attack again, observe, follow, or StandBy.
  void OnOrderFinished() override;
  // Also clears the weapon manager's forced target.
  void OnLeave() override;
  float GetRangeToKeep() const override { return Range; }

  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteStateKordane_InterpretOrderWithTarget::FillState;
  using TUniteStateKordane_InterpretOrderWithTarget::LoadState;

  bool FiresIndirectly() const { return Indirect != 0; }

private:
  bool IndirectRuleApplies(const TBaseUnite &unit, const TBaseUnite &target) const;
  // Attack when a turret can engage; otherwise StandBy and the end. False when the state ended.
  bool ChooseAttack(TBaseUnite &unit, TBaseUnite &target, std::uint16_t &choice);

  float Range = 0.0f;
  std::uint8_t Indirect = 0;
};

// Observes the order's target, following it while its team still hears of it.
class TUniteStateKordane_InterpretOrderVoir : public TUniteStateKordane_InterpretOrderWithTarget {
public:
  static constexpr std::uint32_t kRecordBytes =
      TUniteStateKordane_InterpretOrderWithTarget::kRecordBytes + 4;

  explicit TUniteStateKordane_InterpretOrderVoir(IUnitStateStack *module);
  void InitWithTarget(std::int32_t mode, TBaseUnite *target, std::int32_t movementKind,
                      std::uint8_t noAuto) override;
  void OnOrderFinished() override;
  float GetRangeToKeep() const override { return Range; }

  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteStateKordane_InterpretOrderWithTarget::FillState;
  using TUniteStateKordane_InterpretOrderWithTarget::LoadState;

private:
  float Range = 0.0f;
};

} // namespace Qelvane::IA
