// The order interpreters without a target: each pushes the working state that carries out its
// order (a move, a formation move, a formation move that attacks on the way) and, when that
// state ends, ends the order. A new order ends them (and their working state) at once.
#pragma once

#include "ia/states/UniteStateWhileOrder.h"

#include <cstdint>

namespace Qelvane::IA {

// The base: the order mode, saved as one byte after the unit state's record.
class TUniteStateKordane_InterpretOrder : public TUniteState_WhileOrder {
public:
  // Bytes of the saved record.
  static constexpr std::uint32_t kRecordBytes = 7;

  using TUniteState_WhileOrder::TUniteState_WhileOrder;
  void SetOrderMode(std::int32_t mode) override { Mode = static_cast<std::uint8_t>(mode); }
  std::int32_t GetOrderModeByte() const { return Mode; }

  void FillState(TStream &stream) override;
  // The mirror; a record cut short leaves the mode.
  void LoadState(TStream &stream) override;
  using TUniteState_WhileOrder::FillState;
  using TUniteState_WhileOrder::LoadState;

private:
  std::uint8_t Mode = 0;
};

// A move to the order's position; ends in StandBy when the order asks for it (option byte 5),
// else with DoNothing.
class TUniteStateKordane_InterpretOrderMove : public TUniteStateKordane_InterpretOrder {
public:
  // The order option byte that asks for StandBy once the move is done.
  static constexpr std::uint32_t kStandByOption = 5;

  explicit TUniteStateKordane_InterpretOrderMove(IUnitStateStack *module);
  // Pushes the move towards the position.
  void InitWithDestination(std::int32_t mode, const Vector3 &position,
                           std::int32_t movementKind) override;
  // The move ended: StandBy or DoNothing as the order asks.
  void OnOrderFinished() override;
};

// A move in the unit's group formation; the order ends with it.
class TUniteStateKordane_InterpretOrderFollowFormation : public TUniteStateKordane_InterpretOrder {
public:
  explicit TUniteStateKordane_InterpretOrderFollowFormation(IUnitStateStack *module);
  void InitOrder(std::int32_t mode, std::int32_t movementKind, std::uint8_t noAuto) override;
  void OnOrderFinished() override { OrderDone(); }
};

// A formation move that attacks on the way: towards the order's target when it has one.
class TUniteStateKordane_InterpretOrderMoveAndAttack : public TUniteStateKordane_InterpretOrder {
public:
  explicit TUniteStateKordane_InterpretOrderMoveAndAttack(IUnitStateStack *module);
  void InitWithTarget(std::int32_t mode, TBaseUnite *target, std::int32_t movementKind,
                      std::uint8_t noAuto) override;
  void OnOrderFinished() override { OrderDone(); }
};

} // namespace Qelvane::IA
