// The moves of a unit inside its group's formation. The group moves the unit and tells it its
// place in the formation (event 1); the state ends when the group's request for the unit ends.
// After a sub-order (a still attack) the unit goes back to its formation place. The two fighting
// variants attack what comes in range on the way, or one target they close in on.
#pragma once

#include "ia/states/UnitStateServices.h"
#include "ia/states/UniteStateKordaneOrderPlayer.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_FollowFormation : public TUniteStateKordane_OrderPlayer {
public:
  // Bytes of the saved record: the order player's, formation place and request identifier.
  static constexpr std::uint32_t kRecordBytes = TUniteStateKordane_OrderPlayer::kRecordBytes + 16;

  explicit TUniteStateKordane_FollowFormation(IUnitStateStack *module);

  // Stores the order, listens, climbs to low altitude where the handler allows it, applies the
  // stop distance, and registers a new request with the unit's group; a unit its group cannot
  // move leaves the group and the state ends at once.
  void InitOrder(std::int32_t mode, std::int32_t movementKind, std::uint8_t noAuto) override;
  // Event 1: the formation place; event 2 for the stored request: unless a sub-order runs, the
  // move-finished signal and the end. Both are handled; other events are not.
  bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;
  // Back to the stored formation place.
  void OnSubOrderFinished() override { MoveToPlace(Place); }
  // Unless a sub-order runs: stores the place the movement handler reports.
  virtual void OnFormationPlace(const TStateMachineEventParameters *parameters);
  // Stores the place; (0, 0) ends the state, otherwise a formation path there under a new request.
  void MoveToPlace(const Vector3 &place);

  void FillState(TStream &stream) override;
  // The mirror; a record cut short leaves the fields read so far.
  void LoadState(TStream &stream) override;
  using TUniteStateKordane_OrderPlayer::FillState;
  using TUniteStateKordane_OrderPlayer::LoadState;

  const Vector3 &GetPlace() const { return Place; }
  std::int32_t GetRequestId() const { return RequestId; }

protected:
  void SetPlace(const Vector3 &place) { Place = place; }
  // Runs a still attack on the unit above this state.
  void AttackOnTheWay(TBaseUnite *target);

private:
  Vector3 Place{};
  std::int32_t RequestId = -1;
};

// A formation move that attacks, with a still attack, what the game rules propose on the way.
class TUniteStateKordane_MoveAndAttack : public TUniteStateKordane_FollowFormation {
public:
  explicit TUniteStateKordane_MoveAndAttack(IUnitStateStack *module);
  // For the stored request: the place is the order's position on the ground.
  void OnFormationPlace(const TStateMachineEventParameters *parameters) override;
  // Unless a sub-order runs: an attack the chooser proposes becomes a still attack.
  void OnTickAction() override;
};

// A formation move that closes in on one target and attacks it (or what comes in range).
class TUniteStateKordane_MoveAndAttackTarget : public TUniteStateKordane_FollowFormation {
public:
  explicit TUniteStateKordane_MoveAndAttackTarget(IUnitStateStack *module);
  // Watches the target, then as the formation move.
  void InitWithTarget(std::int32_t mode, TBaseUnite *target, std::int32_t movementKind,
                      std::uint8_t noAuto) override;
  // Unless a sub-order runs: ends without an active target; follows a target that moved away;
  // attacks it when it can, or what the chooser proposes.
  void OnTickAction() override;
  // Stops the movement handler, then as the base.
  void OnLeave() override;
};

} // namespace Qelvane::IA
