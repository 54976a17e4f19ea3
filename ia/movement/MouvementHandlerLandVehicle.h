// The movement of tanks, cars and infantry on the ground. Each tick the handler decides from its
// state what to do (follow its order's path, brake, back up to where it last stopped, turn on the
// spot toward a unit), steers along its own waypoints with bounded acceleration, braking and turn
// rate, stages the move as a capsule in the land-vehicle collision world, reads back where the
// world let it go, and reports arrival, pushes and blockages. When the way ahead is blocked it
// plans short detours with the collision world's local hexagonal search. Everything depends only
// on its saved state, the collision world and the tick counter, so lockstep peers agree.
#pragma once

#include "ia/groups/Target.h"
#include "ia/movement/LandCollisionAgent.h"
#include "ia/movement/LandVehicleLimits.h"
#include "ia/movement/LandVehicleSteering.h"
#include "ia/movement/LandVehicleWaypoints.h"
#include "ia/movement/MouvementHandlerWithTarget.h"
#include "ia/unit/MovementEventList.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TLandVehicleCollisionWorld;
class TMouvementHandlerLandVehicleDescriptor;
class TTargetWithPath;
struct TObstacleMobileInternal;

class TMouvementHandlerLandVehicle : public TMouvementHandlerWithTarget {
public:
  // Version marker of the saved record (hexadecimal 198524); the two before it lack fields.
  static constexpr std::int32_t kSaveVersion = 1672484;
  static constexpr std::int32_t kVersionWithTicksOnTarget = 1672483;
  // Ticks on target given to saves that did not keep them.
  static constexpr std::int32_t kOldTicksOnTarget = 100;
  // Replanning counters saturate here.
  static constexpr std::uint16_t kCounterCeiling = 65534;
  // Speed keys the handler sets itself.
  static constexpr std::int32_t kTerrainSpeedKey = 4;
  static constexpr std::int32_t kAreaSpeedKey = 5;
  static constexpr std::int32_t kRoadSpeedKey = 10;
  static constexpr std::int32_t kBlockedSpeedKey = 12;

  explicit TMouvementHandlerLandVehicle(const TMouvementHandlerLandVehicleDescriptor *descriptor);
  ~TMouvementHandlerLandVehicle() override;

  // --- Module framework and handler passes ---
  void FillHandlerState(TSaveWriter &writer) const override;
  // Also fails on an unknown target type code or a count beyond the bytes left; a record that
  // does not load whole changes nothing.
  bool LoadHandlerState(TStreamSaveReader &reader) override;
  // Base, then the sizes, the sub type, the speeds and the limits.
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  void OnKillableRemoved(std::int32_t unit, std::int32_t eventKind) override;
  // Drops the target, leaves the collision world, back to NotInWorld.
  void OnRemovedFromWorld(TModuleActivationContext &context) override;
  void PredictPosition(Vector3 &out, float time) const override;
  bool AcceptsLevel(std::int32_t level) const override { return level < 2; }
  void OnRequesterRemoved(const void *requester) override;
  // The collision capsule and masks (only when not in the world).
  void OnActivated(TModuleActivationContext &context, TMouvementHandlerData &data) override;
  // Placement in the collision world (only when not in the world).
  void OnJoinedActiveList(TMouvementHandlerData &data) override;
  // The tick's decision and staged move.
  void Step(std::uint8_t &flag) override;
  // The collision world's answer, arrival and state changes.
  void AvoidObstacles(TMouvementHandlerData &data, TZQueryBatch &batch) override;
  // The tick's keyframe and the pending obstacle-mask change.
  void StepMovement(TMovementKeyframeList &keyframes, TZQueryBatch &batch) override;
  void OnSpeedModifiersChanged() override { RecomputeLimits(); }
  void OnRotationModifiersChanged() override { RecomputeLimits(); }

  // --- Order-facing ---
  std::unique_ptr<TTarget> CreateFormationTarget(std::int32_t slot, const TPath &path) override;
  std::unique_ptr<TTarget> CreatePathTarget(const TPath &path, std::int32_t a,
                                            std::int32_t b) override;
  std::unique_ptr<TTarget> CreatePositionTargetWithSpeed(const Vector3 &point, std::int32_t a,
                                                         float x, float y) override;
  std::unique_ptr<TTarget> CreatePositionTarget(const Vector3 &point, std::int32_t a,
                                                std::int32_t b) override;
  TTarget *GetTarget() const override { return Target.get(); }
  // Cancels the held target, takes the new one (started, accepted) and decides on reversing.
  void SetTarget(std::unique_ptr<TTarget> target, bool checkTurn, bool b, const Vector3 &point,
                 std::int32_t orderId) override;
  void GetPathProgress(TPathProgress &out) const override;
  void SetSpeedLimit(float value) override;
  float GetSpeedLimit() const override { return SpeedLimit; }
  void SetObstacleMask(std::uint32_t mask) override;
  void FaceUnit(TBaseUnite *unit, const void *requester) override;
  void StopFacingUnit() override;
  bool IsFacingUnit(const TBaseUnite *unit) const override;
  bool ShouldReverse(const TPath &path) const override;

  // --- Limits and path step ---
  // The acceleration, braking and turn limits from the data and the current factors.
  void RecomputeLimits();
  // Whether the waypoints ahead are clear for distance, with the test flags.
  bool IsPathClear(float distance, std::uint32_t flags) const;
  // A local detour toward a waypoint ahead; false when the search failed or it was not its turn.
  bool ReplanAroundObstacle(bool longReplan, bool improvementOnly, std::int32_t attempts);
  // Jumps a vehicle boxed in on every side one data unit away, when the point there is free.
  void Unstick();

  // --- State, readable for the order states, tools and tests ---
  TMovementState GetState() const { return State; }
  const TLandVehicleState &GetVehicleState() const { return VehicleState; }
  const TWaypointList &GetWaypoints() const { return Waypoints; }
  const TWaypointProgress &GetProgress() const { return Progress; }
  const TLandCollisionAgent &GetAgent() const { return Agent; }
  const TObstacleMobileInternal *GetObstacle() const { return Obstacle; }
  const TMovementEventList &GetPendingEvents() const { return Events; }
  float GetStoppingDistance() const { return StoppingDistance; }
  float GetTurnRate() const { return TurnRate; }
  float GetAcceleration() const { return Acceleration; }
  float GetDeceleration() const { return Deceleration; }
  float GetSpeedFactor() const { return SpeedFactor; }
  float GetLastAcceleration() const { return LastAcceleration; }
  bool IsOnRoad() const { return OnRoad; }
  bool IsBlockedAhead() const { return BlockedAhead; }
  bool IsReversing() const { return Reverse; }
  bool HasHomePoint() const { return HomePointSet; }
  const Vector2 &GetHomePoint() const { return HomePoint; }
  std::int32_t GetTicksOnTarget() const { return TicksOnTarget; }
  std::int32_t GetPushTimer() const { return PushTimer; }
  std::int32_t GetOrderId() const { return OrderId; }
  std::uint16_t GetShortReplanAttempts() const { return ShortReplanAttempts; }
  std::uint16_t GetLongReplanAttempts() const { return LongReplanAttempts; }
  float GetLength() const { return Length; }
  float GetWidth() const { return Width; }

  // Test and tool hooks: place the vehicle (state, position) and size it without a unit.
  void SetStateForTest(TMovementState state) { State = state; }
  void SetVehicleStateForTest(const TLandVehicleState &state) { VehicleState = state; }
  void SetSizeForTest(float length, float width) {
    Length = length;
    Width = width;
  }
  void SetHomePointForTest(const Vector2 &point) {
    HomePoint = point;
    HomePointSet = true;
  }

private:
  const TMouvementHandlerLandVehicleDescriptor *LandDescriptor() const;
  TTargetWithPath *PathTarget() const;
  TLandVehicleCollisionWorld *CollisionWorld() const;
  bool TestSegment(const Vector2 &from, const Vector2 &to, std::uint32_t flags) const;
  void QueueEvent(std::int32_t code);
  void SetOnRoad(bool on);
  void ResetPathState();
  void Brake(bool clear, TMovementState state);
  void TurnToward(bool isNew);
  void FollowTarget(bool isNew);
  void MoveBack(bool isNew);
  void FollowPath();
  bool FollowWaypoints(float desiredSpeed, float acceleration, float deceleration, float turnRate);
  bool IsCandidateGood(const Vector2 &point, std::int32_t index, bool road, bool first) const;
  void UpdateNearestSegment();
  bool ArrivedNow();
  std::int32_t ChooseReplanTarget(std::uint32_t flags);
  bool LocalPlan(const Vector2 &from, const Vector2 &to, std::uint32_t flags, std::int32_t segment,
                 TWaypointList &list, float scale, std::int32_t budget, bool shortMode);
  bool IsPointFree(const Vector2 &point, std::uint32_t flags) const;
  void CreateObstacle();
  void DestroyObstacle();
  std::uint64_t CurrentTick() const;

  float SpeedLimit = 0.0f;
  std::unique_ptr<TTarget> Target;
  bool Reverse = false;
  TMovementState State = TMovementState::NotInWorld;
  std::int32_t SubType = 3;
  std::uint32_t RequestedObstacleMask = 1;
  std::uint16_t TicksSinceLocalPlan = 0;
  std::uint16_t ShortReplanAttempts = 0;
  std::uint16_t TicksSinceLongCheck = 0;
  std::uint16_t LongReplanAttempts = 0;
  bool OnRoad = false;
  bool BlockedLastTick = false;
  bool RegisteredAsMoving = false;
  bool PushedHeadOn = false;
  bool HomePointSet = false;
  bool BlockedAhead = false;
  TModularUnitId FacedUnit;
  const void *FaceRequester = nullptr;
  Vector3 Position3D{};
  std::int32_t GroundQueryIndex = -1;
  std::int32_t NearestAheadSegment = 0;
  float DistanceToEnd = 0.0f;
  std::int32_t NearestSegment = -1;
  float Length = 4.5f;
  float Width = 3.0f;
  float Acceleration = 0.0f;
  float Deceleration = 0.0f;
  float TurnRate = 0.0f;
  float StoppingDistance = 0.0f;
  float BaseSpeed = 0.0f;
  float LastAcceleration = 0.0f;
  Vector2 HomePoint{};
  float SpeedFactor = 1.0f;
  TLandCollisionAgent Agent;
  std::int32_t PushTimer = 0;
  TObstacleMobileInternal *Obstacle = nullptr;
  std::int32_t TicksOnTarget = 0;
  TWaypointList Waypoints;
  TWaypointProgress Progress;
  TLandVehicleState VehicleState;
  TMovementEventList Events;
  std::int32_t OrderId = -1;
};

} // namespace Qelvane::IA
