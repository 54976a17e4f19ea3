// The base of the unit states that carry out an order: it remembers how the order was given (its
// mode, the movement kind, whether automatic behaviour is allowed), runs a per-tick action while
// it is armed (the state sits in the unit update row from its initialiser to its leaving), and
// hands sub-orders to the states it pushes. It may watch one unit (its target): when that unit
// leaves the game the state forgets it. The module counts such states among its message
// listeners, so that they hear of units leaving the game.
#pragma once

#include "ia/data/PackSignauxTeam.h"
#include "ia/states/UniteState.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_OrderPlayer : public TUniteState,
                                       public TPackSignaux_GameplayUnite_Listener {
public:
  // The update row of unit states.
  static constexpr std::uint32_t kUnitUpdateRow = 0;
  // The mode in which no tick action is armed by the initialiser.
  static constexpr std::int32_t kModeWithoutTickAction = 1;
  static constexpr std::int32_t kDefaultMovementKind = 2;
  static constexpr std::int32_t kDefaultOrderMode = 1;
  // Bytes of the saved record.
  static constexpr std::uint32_t kRecordBytes = 26;

  // Counted among the module's message listeners.
  explicit TUniteStateKordane_OrderPlayer(IUnitStateStack *module);
  // Counted out unless the state was left already.
  ~TUniteStateKordane_OrderPlayer() override;

  // Stores mode, movement kind and flag, joins the unit update row, and arms the tick action
  // when the flag is 0 and the mode is not kModeWithoutTickAction.
  void InitOrder(std::int32_t mode, std::int32_t movementKind, std::uint8_t noAuto) override;
  // Marks the state left, leaves the update row, disarms the tick action, counts out.
  void OnLeave() override;
  // The tick action while armed.
  void OnTick() override;
  // The watched unit left: listening stops, the target is forgotten and nothing is watched.
  void OnUnitRemoved(TModularUnitId unit, std::int32_t messageType) override;
  // The sub-order ended: listening and the tick action resume, then OnSubOrderFinished.
  void OnOrderFinished() override;

  // Disarms the tick action, marks a sub-order running, calls OnSubOrderPushed, pops the states
  // above, stops listening, then pushes the state of the identifier and hands it the target
  // (InitWithTarget with this state's mode and movement kind, automatic behaviour off). When
  // no state can be made, the order ends (OrderDone).
  virtual void PushSubOrder(std::uint16_t stateId, TBaseUnite *target);
  virtual void StartListening() { Listening = 1; }
  virtual void StopListening() { Listening = 0; }
  virtual void OnSubOrderPushed() {}
  virtual void OnSubOrderFinished() {}
  // The distance at which the state stops short of its goal; answers whether it has one.
  virtual bool GetStopDistance(float *distance) const;
  virtual void OnTickAction() {}

  // The raw record of TUniteState, then the target's and the watched unit's references, the
  // sub-order byte, the movement kind, the no-auto, listening and tick-action bytes and the
  // order mode (26 bytes in all).
  void FillState(TStream &stream) override;
  // The mirror; a record cut short leaves the fields read so far.
  void LoadState(TStream &stream) override;
  using TUniteState::FillState;
  using TUniteState::LoadState;

  TModularUnitId GetWatchedUnit() const { return WatchedUnit; }
  TBaseUnite *GetTarget() const { return Target.Get(); }
  std::int32_t GetMovementKind() const { return MovementKind; }
  std::int32_t GetOrderMode() const { return OrderMode; }
  bool IsNoAuto() const { return NoAuto != 0; }
  bool IsListening() const { return Listening != 0; }
  bool IsSubOrderRunning() const { return SubOrderRunning != 0; }
  bool IsTickActionArmed() const { return TickActionArmed != 0; }
  bool IsInUpdateRow() const { return InUpdateRow; }

protected:
  void ArmTickAction() { TickActionArmed = 1; }
  void DisarmTickAction() { TickActionArmed = 0; }
  // Watches the unit (its handle; -1 and the target forgotten for none).
  void SetTarget(TBaseUnite *target);
  void JoinUpdateRow();
  void LeaveUpdateRow();

private:
  void CountOutListener();

  TModularUnitId WatchedUnit;
  TKillablePtr<TBaseUnite> Target;
  std::int32_t MovementKind = kDefaultMovementKind;
  std::int32_t OrderMode = kDefaultOrderMode;
  std::uint8_t NoAuto = 0;
  std::uint8_t Listening = 0;
  std::uint8_t SubOrderRunning = 0;
  std::uint8_t TickActionArmed = 0;
  bool InUpdateRow = false;
  bool CountedAsListener = false;
};

} // namespace Qelvane::IA
