// What the order states of a unit reach of the modules built beside them: the movement handler
// (move requests and their identifiers, flight levels, formation places), the groups and the
// company, fuel, the weapons and sight, the automatic choosers of the game rules, and the
// building a unit starts in. States ask through this one installable object; each owner plugs
// its real module in by overriding the entries it serves, and tests install a recording fake.
// The defaults answer what a unit without that module would: no group, no company, fuel left,
// no weapons, nothing to choose.
#pragma once

#include "core/math/QelVector.h"
#include "ia/ModularUnitId.h"
#include "ia/states/AutomaticCandidate.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TTeam;

// One request to the movement handler.
struct TUnitMoveRequest {
  // What the handler builds the move from.
  enum class EKind : std::int32_t {
    // A path to the position with the movement kind.
    Path,
    // A formation path to the position with the movement kind, road bonus and smallest road.
    Formation,
    // A landing at the position.
    Landing,
    // The one-segment path from Position to Exit (the building exit).
    Segment,
  };
  EKind Kind = EKind::Path;
  Vector3 Position{};
  Vector3 Exit{};
  std::int32_t MovementKind = 2;
  std::int32_t RequestId = -1;
  // The two start flags the handler interprets.
  bool Flags = false;
};

class TUnitStateServices {
public:
  // Flight levels of a helicopter: landed, near the ground, low altitude.
  static constexpr std::int32_t kLanded = 1;
  static constexpr std::int32_t kNearGround = 2;
  static constexpr std::int32_t kLowAltitude = 3;
  // Movement handler kinds: none, land vehicle, helicopter.
  static constexpr std::int32_t kNoHandler = -1;
  static constexpr std::int32_t kHelicopter = 1;

  virtual ~TUnitStateServices() = default;
  // The installed services; the defaults when none is installed.
  static TUnitStateServices &Get();
  // Installs (null: back to the defaults); not owned.
  static void Install(TUnitStateServices *services);
  // The installed services; null when the defaults answer.
  static TUnitStateServices *GetInstalled();

  // --- Movement handler ---
  // The kind of the unit's movement handler; kNoHandler without one.
  virtual std::int32_t GetMovementKind(const TBaseUnite &unit) const;
  // True while the unit is in the air.
  virtual bool IsFlying(const TBaseUnite &unit) const;
  // The altitude state of the unit's position (kLanded for a unit on the ground).
  virtual std::int32_t GetAltitudeState(const TBaseUnite &unit) const;
  // Whether the unit's movement handler accepts the flight level.
  virtual bool AcceptsFlightLevel(const TBaseUnite &unit, std::int32_t level) const;
  // The flight level the company records for the unit's move.
  virtual void SetCompanyFlightLevel(TBaseUnite &unit, std::int32_t level);
  // Puts the unit at the flight level (altitude state and its statuses).
  virtual void SetFlightLevel(TBaseUnite &unit, std::int32_t level);
  // Tells the company's flight-level record that the unit's move arrived.
  virtual void NotifyFlightArrived(TBaseUnite &unit);
  // The next value of the world's movement request counter.
  virtual std::int32_t NextRequestId();
  // Starts the unit's movement handler on the request.
  virtual void StartMove(TBaseUnite &unit, const TUnitMoveRequest &request);
  virtual void StopMovement(TBaseUnite &unit);
  // Lets a helicopter hover where it is.
  virtual void Hover(TBaseUnite &unit);
  // The formation place the handler reports for the unit.
  virtual Vector3 GetFormationPlace(const TBaseUnite &unit) const;
  // A goal point at the range from the point; false when the handler gives none.
  virtual bool GetGoalAtRange(const TBaseUnite &unit, const Vector3 &from, float range,
                              Vector3 &goal) const;
  // The goal a helicopter's handler keeps; false when it keeps none.
  virtual bool GetHelicopterGoal(const TBaseUnite &unit, Vector3 &goal) const;
  // The unit's stop distance switched on with the value, or off.
  virtual void SetStopDistance(TBaseUnite &unit, bool on, float distance);
  // Where a flying helicopter can land: its own position when landing is allowed there, else the
  // centre of the first free hexagon of the neighbourhood walk; false when there is none.
  virtual bool FindLandingPoint(const TBaseUnite &unit, Vector3 &point) const;
  // The position the unit was last told to hold.
  virtual Vector3 GetHeldPosition(const TBaseUnite &unit) const;

  // --- Ground and flight data ---
  virtual float GetGroundHeight(float x, float y) const;
  // The descriptor's altitude and its spread for the flight level (near ground or low altitude).
  virtual void GetFlightAltitude(const TBaseUnite &unit, std::int32_t level, float &altitude,
                                 float &variation) const;
  // A value drawn uniformly in [low, high] by the world's generator.
  virtual float DrawUniform(float low, float high);
  // The descriptor's road speed bonus.
  virtual float GetSpeedBonusOnRoad(const TBaseUnite &unit) const;

  // --- Groups and company ---
  virtual bool IsInGroup(const TBaseUnite &unit) const;
  // Whether the unit's group can move it: it has a movement handler that follows paths.
  virtual bool CanFollowGroupMoves(const TBaseUnite &unit) const;
  // Registers the request with the unit's group for its formation move.
  virtual void RegisterFormationMove(TBaseUnite &unit, std::int32_t requestId);
  // The unit, taking an order of its own, leaves its group (nothing without one).
  virtual void LeaveGroup(TBaseUnite &unit);
  // The unit's company; an invalid identifier for none.
  virtual TModularUnitId GetCompany(const TBaseUnite &unit) const;
  // Hands an automatic-behaviour candidate to the unit's company-unit module.
  virtual void OfferAutomaticBehaviour(TBaseUnite &unit, const TAutomaticCandidate &candidate);

  // --- Base-unit state ---
  // Bit 1 of the unit's state byte: no automatic behaviour for now.
  virtual bool HoldsAutomaticBehaviour(const TBaseUnite &unit) const;
  // Bit 3 of the unit's state byte set, or its active flag clear: the unit is out of the fight.
  virtual bool IsOutOfAction(const TBaseUnite &unit) const;

  // --- Fuel and command ---
  // True when the unit's fuel amount is at or below 0 (false without a fuel module).
  virtual bool IsOutOfFuel(const TBaseUnite &unit) const;
  // A command unit able to deploy.
  virtual bool CanDeployCommand(const TBaseUnite &unit) const;

  // --- Weapons and sight ---
  // The largest range of the unit's weapons against the target.
  virtual float GetMaxRange(const TBaseUnite &unit, const TBaseUnite &target) const;
  // Whether a turret can engage the target (direct fire required or not).
  virtual bool CanEngage(const TBaseUnite &unit, const TBaseUnite &target,
                         bool directRequired) const;
  // The weapon manager's forced target (none clears it).
  virtual void SetForcedTarget(TBaseUnite &unit, TBaseUnite *target);
  // The descriptor's indirect-fire test on the target.
  virtual bool IndirectFireAccepts(const TBaseUnite &unit, const TBaseUnite &target) const;
  // Whether the target's visibility module still reports it to the team.
  virtual bool IsReportedTo(const TBaseUnite &target, const TTeam *team) const;
  // The unit's sight range towards the target.
  virtual float GetSightRange(const TBaseUnite &unit, const TBaseUnite &target) const;
  // The weapon test: the manager or a turret busy, or a turret's counter not above the value.
  virtual bool AreWeaponsBusy(const TBaseUnite &unit, float value) const;
  // The direct-attack test of the game rules.
  virtual bool CanAttackNow(const TBaseUnite &unit, const TBaseUnite &target) const;

  // --- Choosers of the game rules ---
  virtual TAutomaticCandidate ChooseAttackWhileMoving(TBaseUnite &unit);
  // The automatic-behaviour choice; the default runs it over the default queries.
  virtual TAutomaticCandidate ChooseAutomaticBehaviour(TBaseUnite &unit);

  // The defence candidate for the unit, and the threat candidate (an enemy within its own reach).
  virtual TAutomaticCandidate ChooseDefence(TBaseUnite &unit);
  virtual TAutomaticCandidate ChooseThreat(TBaseUnite &unit);
  // The most dangerous of the unit's known enemies; null for none.
  virtual TBaseUnite *GetMostDangerousEnemy(TBaseUnite &unit);
  // How dangerous the known enemies are (0 or less: nothing to flee from).
  virtual float EvaluateThreat(TBaseUnite &unit);
  // The point the unit flees to; false for none.
  virtual bool GetFleeTarget(TBaseUnite &unit, Vector3 &point);
  // The unit tells its company whether its defence is done (the company's roster).
  virtual void ReportDefence(TBaseUnite &unit, bool done, std::uint16_t stateId);
  // The descriptor's engagement test of the unit on the target.
  virtual bool DescriptorCanEngage(const TBaseUnite &unit, const TBaseUnite &target) const;
  // The first component of the combat distance from the unit to the target.
  virtual float GetCombatDistance(const TBaseUnite &unit, const TBaseUnite &target) const;
  // The unit keeps radio silence.
  virtual bool IsRadioSilent(const TBaseUnite &unit) const;

  // --- Buildings ---
  virtual bool IsInBuilding(const TBaseUnite &unit) const;
  // The two exit points of the unit's building.
  virtual void GetBuildingExit(const TBaseUnite &unit, Vector3 &from, Vector3 &to) const;
  virtual void ClearBuildingLink(TBaseUnite &unit);
  // The time the unit's rotor was stopped (negative: never).
  virtual float GetLandingTime(const TBaseUnite &unit) const;
  virtual void SetLandingTime(TBaseUnite &unit, float seconds);
  // The rotor to the power over the duration (seconds).
  virtual void SetRotor(TBaseUnite &unit, float power, float duration);

private:
  std::int32_t LastRequestId = 0;
};

} // namespace Qelvane::IA
