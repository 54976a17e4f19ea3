// The moves of a helicopter: near the ground, at low altitude and down to a landing. Each tells
// the unit's company the flight level of the move before starting it and puts the unit at that
// level when it arrives. The flight height of the two airborne moves is the ground height plus
// the kind's altitude, spread by a draw of the world's generator when the kind asks for it.
#pragma once

#include "ia/states/UniteStateKordaneMove.h"

namespace Qelvane::IA {

// A move at a fixed flight level (near ground or low altitude).
class TUniteStateKordane_MoveAtFlightLevel : public TUniteStateKordane_Move {
public:
  // The destination's height becomes the flight height at its x and y, then as a move.
  void InitWithPosition(std::int32_t mode, const Vector3 &position, std::int32_t movementKind,
                        std::uint8_t noAuto) override;
  // The company hears the level, then a new request with both start flags.
  void StartMove() override;
  // The unit is at the level and the company hears of the arrival, then as a move.
  void OnMoveFinished(const TStateMachineEventParameters *parameters) override;

  std::int32_t GetFlightLevel() const { return Level; }

protected:
  TUniteStateKordane_MoveAtFlightLevel(IUnitStateStack *module, std::uint16_t id,
                                       std::int32_t level);

private:
  std::int32_t Level;
};

class TUniteStateKordane_MoveNearGround : public TUniteStateKordane_MoveAtFlightLevel {
public:
  // The weapon test value under which the unit climbs away.
  static constexpr float kWeaponTestValue = 2.0f;

  explicit TUniteStateKordane_MoveNearGround(IUnitStateStack *module);
  // Weapons busy during a sub-order: the move continues at low altitude instead.
  void OnTargetFinderDone() override;
};

class TUniteStateKordane_MoveLowAltitude : public TUniteStateKordane_MoveAtFlightLevel {
public:
  explicit TUniteStateKordane_MoveLowAltitude(IUnitStateStack *module);
};

// The landing: a move down to the ground at a point, then the rotor spins down.
class TUniteStateKordane_HelicoLand : public TUniteStateKordane_Move {
public:
  explicit TUniteStateKordane_HelicoLand(IUnitStateStack *module);
  // Lands at the point on the ground (its height replaced by the ground's) with movement kind 1.
  void EnterLanding(const Vector3 &position, std::int32_t mode, std::uint8_t noAuto);
  void StartMove() override;
  // Landed: statuses, landing time, rotor spun down, handler stopped, company told; then as a
  // move.
  void OnMoveFinished(const TStateMachineEventParameters *parameters) override;
};

} // namespace Qelvane::IA
