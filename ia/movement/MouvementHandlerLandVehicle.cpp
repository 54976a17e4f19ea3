#include "ia/movement/MouvementHandlerLandVehicle.h"

#include "core3d/world/ZQueryBatch.h"
#include "ia/GameType.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/MouvementHandlerLandVehicleDescriptor.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/groups/TargetFactory.h"
#include "ia/groups/TargetFormation.h"
#include "ia/groups/TargetPosition.h"
#include "ia/groups/WorldPathServices.h"
#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/movement/Path.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {

// Size given by SetOwner until the unit gives its own, data units.
constexpr float kDefaultLength = 4.5f;
constexpr float kDefaultWidth = 3.0f;
// Infantry collides as a disc of this size, data units.
constexpr float kInfantrySize = 4.0f;
constexpr float kHalfDataUnit = 107.5f;
// The blocked-ahead test: every 10 ticks, 10 data units ahead, against moving units only.
constexpr std::uint64_t kBlockedAheadPeriod = 10;
constexpr float kBlockedAheadDistance = 2150.0f;
constexpr std::uint32_t kBlockedAheadFlags = kTestMobileObstacles;
constexpr float kBlockedSpeedFactor = 0.95f;
// A contact keeps the push timer running this many ticks.
constexpr std::int32_t kPushTicks = 10;
// Slowed by less than 18 degrees of deflection: cos² 18° = 0.9025 (pushed head on).
constexpr float kHeadOnCosineSquared = 0.9025f;
// A new path keeps the current detour when it passes within 860 units (squared).
constexpr float kKeepDetourSquared = 739600.0f;
// Placement searches free ground in steps of one data unit, with every test.
constexpr float kPlacementStep = 215.0f;
constexpr std::uint32_t kPlacementFlags = kTestEverything;
// The last waypoint within 1 unit of the path's end reaches the order's target.
constexpr float kReachedSquared = 1.0f;
// The combat flag and the order type that use the combat reversing distance.
constexpr std::uint32_t kCombatFlag = 26;
constexpr std::int32_t kCombatOrderType = 6;
// The markers of the saved record's parts.
constexpr std::int32_t kPartMarker = TMouvementHandlerLandVehicle::kSaveVersion;
// Bytes of one saved waypoint and one trailing entry.
constexpr std::uint32_t kSavedWaypointBytes = 19;
constexpr std::uint32_t kTrailingEntryBytes = 8;
// Trailing entries this version writes: the push timer and requested mask, the contact flags.
constexpr std::int32_t kContactEntryCount = 2;
// The terrain layers that block vehicles and infantry.
constexpr std::int32_t kVehicleLayer = 2;
constexpr std::int32_t kInfantryLayer = 3;

Vector2 LandFlat(const Vector3 &v) {
  return {v.x, v.y};
}

Vector2 LandHeadingDirection(float heading) {
  float c, s;
  CosSin(heading, c, s);
  return {c, s};
}

void LandSaturate(std::uint16_t &counter) {
  if (counter < TMouvementHandlerLandVehicle::kCounterCeiling) {
    ++counter;
  }
}

void LandWriteBool(TSaveWriter &writer, bool value) {
  writer.WriteValue(static_cast<std::uint8_t>(value ? 1 : 0));
}

bool LandReadBool(TSaveReader &reader) {
  return reader.ReadValue<std::uint8_t>() != 0;
}

void LandWriteEvents(TSaveWriter &writer, const TMovementEventList &events) {
  writer.WriteValue(TMovementEventList::kSaveMarker);
  writer.WriteValue(static_cast<std::int32_t>(events.GetCount()));
  for (std::uint32_t i = 0; i < events.GetCount(); ++i) {
    writer.WriteValue(events[i].Code);
    writer.WriteValue(events[i].Value);
  }
  writer.WriteValue(TMovementEventList::kSaveMarker);
}

bool IsPathOfLengthZero(const TPath *path) {
  if (path == nullptr) {
    return true;
  }
  for (const TSegmentPath &segment : path->GetSegments()) {
    if (!(segment.Start == segment.End)) {
      return false;
    }
  }
  return true;
}

} // namespace

TMouvementHandlerLandVehicle::TMouvementHandlerLandVehicle(
    const TMouvementHandlerLandVehicleDescriptor *descriptor)
    : TMouvementHandlerWithTarget(descriptor, kHandlerLandVehicle) {
  Agent.ObstacleMask = RequestedObstacleMask;
}

TMouvementHandlerLandVehicle::~TMouvementHandlerLandVehicle() {
  DestroyObstacle();
}

const TMouvementHandlerLandVehicleDescriptor *TMouvementHandlerLandVehicle::LandDescriptor() const {
  return dynamic_cast<const TMouvementHandlerLandVehicleDescriptor *>(GetHandlerDescriptor());
}

TTargetWithPath *TMouvementHandlerLandVehicle::PathTarget() const {
  return dynamic_cast<TTargetWithPath *>(Target.get());
}

TLandVehicleCollisionWorld *TMouvementHandlerLandVehicle::CollisionWorld() const {
  return TLandVehicleCollisionWorld::GetInstance();
}

std::uint64_t TMouvementHandlerLandVehicle::CurrentTick() const {
  // The saved counter: a battle loaded mid-move staggers its checks as the original did.
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetSavedNewTickCount() : 0u;
}

bool TMouvementHandlerLandVehicle::TestSegment(const Vector2 &from, const Vector2 &to,
                                               std::uint32_t flags) const {
  const TLandVehicleCollisionWorld *world = CollisionWorld();
  return world == nullptr || Agent.TestSegment(*world, from, to, flags);
}

void TMouvementHandlerLandVehicle::QueueEvent(std::int32_t code) {
  Events.AddEvent(code, OrderId);
}

// --- Limits ---

void TMouvementHandlerLandVehicle::RecomputeLimits() {
  const TMouvementHandlerLandVehicleDescriptor *descriptor = LandDescriptor();
  if (descriptor == nullptr) {
    return;
  }
  TLandVehicleLimitInputs in;
  in.Maxspeed = descriptor->Maxspeed;
  in.MaxAcceleration = descriptor->MaxAcceleration;
  in.MaxDeceleration = descriptor->MaxDeceleration;
  in.HalfTurnSeconds = descriptor->TempsDemiTour;
  in.SpeedLimit = SpeedLimit;
  in.TerrainFactor = GetSpeedModifier(kTerrainSpeedKey);
  in.AreaFactor = GetSpeedModifier(kAreaSpeedKey);
  in.OtherSpeedProduct = GetSpeedProductExcept(kTerrainSpeedKey, kAreaSpeedKey);
  in.RotationProduct = GetRotationProduct();
  const TLandVehicleLimits limits = ComputeLandVehicleLimits(in);
  SpeedFactor = limits.SpeedFactor;
  Acceleration = limits.Acceleration;
  Deceleration = limits.Deceleration;
  TurnRate = limits.TurnRate;
  StoppingDistance = limits.StoppingDistance;
  if (limits.BrakeStepNotPositive) {
    descriptor->ReportBrakeFault();
  }
}

void TMouvementHandlerLandVehicle::SetOnRoad(bool on) {
  if (on == OnRoad) {
    return;
  }
  OnRoad = on;
  float bonus = 0.0f;
  if (const TBaseUnite *unit = GetUnit()) {
    if (const TUniteDescriptor *kind = unit->GetUniteDescriptor()) {
      bonus = kind->SpeedBonusOnRoad;
    }
  }
  // Each change that alters a product recomputes the limits through the modifier hook.
  SetSpeedModifier(kRoadSpeedKey, on ? 1.0f + bonus : 1.0f);
  SetSpeedModifierSuppressed(kTerrainSpeedKey, on);
}

// --- Module framework ---

void TMouvementHandlerLandVehicle::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                            TUnitCreationParameters &params) {
  TMouvementHandlerWithTarget::SetOwner(unit, value, params);
  Length = kDefaultLength;
  Width = kDefaultWidth;
  if (GetGameType() != kGameTypeSettlement && GetGameType() != kGameTypeKordane) {
    return;
  }
  if (const TMouvementHandlerLandVehicleDescriptor *descriptor = LandDescriptor()) {
    SubType = static_cast<std::int32_t>(descriptor->VehicleSubType);
  }
  BaseSpeed = MaxSpeed;
  SpeedLimit = MaxSpeed;
  RecomputeLimits();
}

void TMouvementHandlerLandVehicle::OnKillableRemoved(std::int32_t unit, std::int32_t eventKind) {
  TMouvementHandlerWithTarget::OnKillableRemoved(unit, eventKind);
  if (FacedUnit.IsValid() && unit == FacedUnit.GetHandle()) {
    StopFacingUnit();
  }
}

void TMouvementHandlerLandVehicle::OnRemovedFromWorld(TModuleActivationContext &context) {
  if (State != TMovementState::NotInWorld) {
    SetTarget(nullptr, false, false, GetPosition(), -1);
  }
  TMouvementHandlerWithTarget::OnRemovedFromWorld(context);
  DestroyObstacle();
  Agent.TerrainMask = 0;
  Agent.AgentWord = 0;
  Agent.ObstacleMask = 1;
  State = TMovementState::NotInWorld;
}

void TMouvementHandlerLandVehicle::PredictPosition(Vector3 &out, float time) const {
  out = Vector3{Position3D.x + time * VehicleState.Velocity.x,
                Position3D.y + time * VehicleState.Velocity.y, Position3D.z};
}

void TMouvementHandlerLandVehicle::OnRequesterRemoved(const void *requester) {
  if (requester == FaceRequester) {
    StopFacingUnit();
  }
}

void TMouvementHandlerLandVehicle::OnActivated(TModuleActivationContext &context,
                                               TMouvementHandlerData &data) {
  (void)context, (void)data;
  if (State != TMovementState::NotInWorld) {
    return;
  }
  const bool infantry = SubType == static_cast<std::int32_t>(TVehicleSubType::Infantry);
  if (infantry) {
    Length = kInfantrySize;
    Width = kInfantrySize;
  }
  // Other kinds keep the size SetOwner gave (or a tool set): units give no footprint yet.
  const float halfLength = (Length * kWorldUnitsPerDataUnit - Width * kHalfDataUnit * 2.0f) * 0.5f;
  const float radius = Width * kHalfDataUnit;
  std::uint32_t terrainMask = 0;
  if (const TKordaneTerrainsManager *terrains = TKordaneTerrainsManager::GetInstance()) {
    terrainMask = terrains->GetLayerMask(infantry ? kInfantryLayer : kVehicleLayer);
  }
  Agent.Configure(halfLength, radius, terrainMask, std::uint32_t(GetUpdateOrderKey()),
                  RequestedObstacleMask);
}

void TMouvementHandlerLandVehicle::CreateObstacle() {
  TLandVehicleCollisionWorld *world = CollisionWorld();
  if (world == nullptr || Obstacle != nullptr) {
    return;
  }
  Obstacle = Agent.RegisterObstacle(*world, VehicleState.Position, VehicleState.Velocity,
                                    LandHeadingDirection(VehicleState.Heading));
}

void TMouvementHandlerLandVehicle::DestroyObstacle() {
  if (Obstacle == nullptr) {
    return;
  }
  if (TLandVehicleCollisionWorld *world = CollisionWorld()) {
    Agent.UnregisterObstacle(*world, Obstacle);
  }
  Obstacle = nullptr;
}

void TMouvementHandlerLandVehicle::OnJoinedActiveList(TMouvementHandlerData &data) {
  if (State != TMovementState::NotInWorld) {
    return;
  }
  const float heading = WrapTurn(data.Orientation.x);
  Vector2 point = LandFlat(data.Position);
  if (const TLandVehicleCollisionWorld *world = CollisionWorld()) {
    point = Agent.FindFreePositionNear(*world, point, LandHeadingDirection(heading), Agent.Radius,
                                       kPlacementStep, kPlacementFlags);
  }
  Position3D = Vector3{point.x, point.y, data.Position.z};
  VehicleState = TLandVehicleState{point, {0.0f, 0.0f}, heading, 0.0f};
  State = TMovementState::FirstTurnInWorld;
  CreateObstacle();
  HomePointSet = true;
  HomePoint = point;
}

// --- Order-facing ---

std::unique_ptr<TTarget> TMouvementHandlerLandVehicle::CreateFormationTarget(std::int32_t slot,
                                                                             const TPath &path) {
  return std::make_unique<TTargetFormation>(slot, path);
}

std::unique_ptr<TTarget>
TMouvementHandlerLandVehicle::CreatePathTarget(const TPath &path, std::int32_t a, std::int32_t b) {
  return std::make_unique<TTargetPositionDefaultPathFind>(path, a, b);
}

std::unique_ptr<TTarget>
TMouvementHandlerLandVehicle::CreatePositionTargetWithSpeed(const Vector3 &point, std::int32_t a,
                                                            float x, float y) {
  auto target = std::make_unique<TTargetPositionDefaultPathFind>(point, a, 0);
  target->SetOverrides(x, y);
  return target;
}

std::unique_ptr<TTarget> TMouvementHandlerLandVehicle::CreatePositionTarget(const Vector3 &point,
                                                                            std::int32_t a,
                                                                            std::int32_t b) {
  return std::make_unique<TTargetPositionDefaultPathFind>(point, a, b);
}

void TMouvementHandlerLandVehicle::SetTarget(std::unique_ptr<TTarget> target, bool checkTurn,
                                             bool b, const Vector3 &point, std::int32_t orderId) {
  (void)point;
  if (Target != nullptr) {
    QueueEvent(kTargetCancelled);
    Target.reset();
    OrderId = -1;
  }
  NearestAheadSegment = 0;
  NearestSegment = 0;
  TicksOnTarget = 0;
  SetOnRoad(false);
  Target = std::move(target);
  OrderId = Target != nullptr ? orderId : -1;
  Reverse = false;
  if (Target == nullptr) {
    return;
  }
  QueueEvent(kTargetAccepted);
  TTargetWithPath *pathTarget = PathTarget();
  if (pathTarget != nullptr) {
    // Starting the target: its path from where the vehicle stands.
    TPathMover mover;
    TWorld *world = TWorld::GetInstance();
    mover.World = world != nullptr ? world->GetPathServices() : nullptr;
    mover.Position = Vector3{VehicleState.Position.x, VehicleState.Position.y, Position3D.z};
    mover.RoadFlag = OnRoad;
    pathTarget->RefreshPath(world != nullptr ? world->Current_Time() : 0.0f, mover);
    pathTarget->SetTaken();
  }
  const TPath *path = pathTarget != nullptr ? &pathTarget->GetPath() : nullptr;
  if (checkTurn ? (path != nullptr && ShouldReverse(*path)) : b) {
    Reverse = true;
  } else if (path != nullptr && path->IsSharedRoute()) {
    Reverse = true;
  }
}

void TMouvementHandlerLandVehicle::GetPathProgress(TPathProgress &out) const {
  out = TPathProgress{};
  const TTargetWithPath *target = PathTarget();
  if (target == nullptr || target->GetPath().IsEmpty()) {
    return;
  }
  out.Path = &target->GetPath();
  out.Point = VehicleState.Position;
  out.SegmentIndex = NearestAheadSegment;
}

void TMouvementHandlerLandVehicle::SetSpeedLimit(float value) {
  if (value != SpeedLimit) {
    SpeedLimit = value;
    RecomputeLimits();
  }
}

void TMouvementHandlerLandVehicle::SetObstacleMask(std::uint32_t mask) {
  RequestedObstacleMask = mask;
  if (mask != 0 || Agent.ObstacleMask == 0) {
    return;
  }
  TLandVehicleCollisionWorld *world = CollisionWorld();
  if (Obstacle == nullptr || (world != nullptr && world->TrySetObstacleMask(Agent, *Obstacle, 0))) {
    Agent.ObstacleMask = 0;
  }
}

void TMouvementHandlerLandVehicle::FaceUnit(TBaseUnite *unit, const void *requester) {
  if (unit == nullptr) {
    StopFacingUnit();
    return;
  }
  if (unit->GetId() != FacedUnit) {
    FacedUnit = unit->GetId();
    if (State == TMovementState::StoppedAlignedWithTarget ||
        State == TMovementState::AlignedWithTarget) {
      State = TMovementState::TurningTowardTarget;
    }
  }
  FaceRequester = requester;
}

void TMouvementHandlerLandVehicle::StopFacingUnit() {
  FacedUnit.Reset();
  FaceRequester = nullptr;
}

bool TMouvementHandlerLandVehicle::IsFacingUnit(const TBaseUnite *unit) const {
  return unit != nullptr &&
         (State == TMovementState::StoppedAlignedWithTarget ||
          State == TMovementState::AlignedWithTarget) &&
         unit->GetId() == FacedUnit;
}

bool TMouvementHandlerLandVehicle::ShouldReverse(const TPath &path) const {
  if (IsPathOfLengthZero(&path)) {
    return false;
  }
  const Vector2 end = path.GetSegment(path.GetSegmentCount() - 1).End;
  const Vector2 to = Sub(end, VehicleState.Position);
  const float d2 = CollisionGeometry::LengthSquared(to);
  const TBaseUnite *unit = GetUnit();
  const bool combat = unit != nullptr && (unit->HasStatusFlag(kCombatFlag) ||
                                          unit->GetCurrentOrderType() == kCombatOrderType);
  const float limit = combat ? TunableStatics::DistancePourDeclencherMarcheArriereEnCombat
                             : TunableStatics::DistancePourDeclencherMarcheArriere;
  if (d2 > limit * limit || d2 == 0.0f) {
    return false;
  }
  return std::fabs(WrapTurn(std::atan2(to.y, to.x) - VehicleState.Heading)) >
         TunableStatics::AngleArrierePourMarcheArriere;
}

// --- The tick ---

void TMouvementHandlerLandVehicle::ResetPathState() {
  Waypoints.ClearKeepingStorage();
  Progress = TWaypointProgress{};
  NearestAheadSegment = 0;
  NearestSegment = 0;
  DistanceToEnd = 0.0f;
}

void TMouvementHandlerLandVehicle::Brake(bool clear, TMovementState state) {
  State = state;
  if (clear) {
    Waypoints.ClearKeepingStorage();
  }
  LastAcceleration = BrakeStep(VehicleState, Deceleration * kWorldUnitsPerDataUnit);
}

void TMouvementHandlerLandVehicle::TurnToward(bool isNew) {
  if (isNew) {
    State = TMovementState::TurningTowardTarget;
  }
  Vector2 target = VehicleState.Position;
  if (const TModularUnitInstance *instance = FacedUnit.GetBaseUnit()) {
    if (const auto *unit = dynamic_cast<const TBaseUnite *>(instance)) {
      if (const IUnitPosition *position = unit->GetPositionModule()) {
        target = LandFlat(position->GetPosition());
      }
    }
  }
  const bool wasAligned = State == TMovementState::StoppedAlignedWithTarget;
  const bool aligned = TurnTowardStep(VehicleState, target, TurnRate, wasAligned);
  if (wasAligned) {
    State =
        aligned ? TMovementState::StoppedAlignedWithTarget : TMovementState::TurningTowardTarget;
  } else {
    State = aligned ? TMovementState::AlignedWithTarget : TMovementState::TurningTowardTarget;
  }
}

void TMouvementHandlerLandVehicle::FollowTarget(bool isNew) {
  State = TMovementState::MoveTowardTarget;
  if (isNew) {
    const TTargetWithPath *target = PathTarget();
    const TPath *path = target != nullptr ? &target->GetPath() : nullptr;
    if (IsPathOfLengthZero(path)) {
      QueueEvent(kTargetReached);
      Target.reset();
      OrderId = -1;
      ResetPathState();
      Progress.Index = -1;
      TicksOnTarget = 0;
      SetOnRoad(false);
      Brake(true, TMovementState::Stopping);
      return;
    }
    // The waypoints already passed go.
    if (Progress.Index > 0 && Progress.Index <= std::int32_t(Waypoints.size())) {
      Waypoints.Erase(Waypoints.begin(), Waypoints.begin() + Progress.Index);
      Progress.Index = 0;
    }
    // The current detour is kept when the new path passes near its end.
    std::int32_t kept = std::int32_t(Waypoints.size());
    for (std::int32_t i = 1; i < std::int32_t(Waypoints.size()); ++i) {
      if (Waypoints[i].SkipCheck != 0) {
        kept = i + 1;
        break;
      }
    }
    std::int32_t nearest = -1;
    if (kept > 1) {
      float best = 0.0f;
      const Vector2 end = Waypoints[kept - 1].Point;
      for (std::uint32_t k = 0; k < path->GetSegmentCount(); ++k) {
        const TSegmentPath &segment = path->GetSegment(k);
        const float d2 = PointSegmentDistance(end, segment.Start, segment.End).DistanceSquared;
        if (nearest < 0 || d2 < best) {
          nearest = std::int32_t(k);
          best = d2;
        }
      }
      if (!(best < kKeepDetourSquared)) {
        nearest = -1;
      }
    }
    if (nearest >= 0) {
      Waypoints.Resize(std::uint32_t(kept));
      for (TWaypoint &waypoint : Waypoints) {
        waypoint.SegmentIndex = nearest;
      }
      BuildWaypoints(*path, nearest + 1, VehicleState.Position, OnRoad, Waypoints);
      Progress.Index = 0;
    } else {
      Waypoints.ClearKeepingStorage();
      BuildWaypoints(*path, -1, VehicleState.Position, OnRoad, Waypoints);
      BlockedLastTick = false;
      Progress = TWaypointProgress{0, 0.0f, VehicleState.Position, std::uint8_t(OnRoad ? 1 : 0)};
      ShortReplanAttempts = 0;
      LongReplanAttempts = 0;
    }
    DistanceToEnd = std::sqrt(
        CollisionGeometry::LengthSquared(Sub(VehicleState.Position, Waypoints.back().Point)));
  }
  FollowPath();
}

void TMouvementHandlerLandVehicle::MoveBack(bool isNew) {
  State = TMovementState::MoveBackTowardTarget;
  if (isNew) {
    const std::uint8_t road = OnRoad ? 1 : 0;
    Waypoints.ClearKeepingStorage();
    Waypoints.push_back(TWaypoint{0, VehicleState.Position, 0, 0, road});
    Waypoints.push_back(TWaypoint{0, HomePoint, 0, 0, road});
    Progress = TWaypointProgress{0, 0.0f, VehicleState.Position, road};
    DistanceToEnd =
        std::sqrt(CollisionGeometry::LengthSquared(Sub(HomePoint, VehicleState.Position)));
    ShortReplanAttempts = 0;
    LongReplanAttempts = 0;
    BlockedLastTick = false;
    NearestAheadSegment = 0;
  }
  FollowPath();
}

void TMouvementHandlerLandVehicle::Step(std::uint8_t &flag) {
  (void)flag;
  LastAcceleration = 0.0f;
  bool blocked = false;
  if (State == TMovementState::MoveTowardTarget) {
    const std::uint64_t key = std::uint64_t(std::int64_t(GetUpdateOrderKey()));
    if ((key + CurrentTick()) % kBlockedAheadPeriod == 0) {
      const Vector2 ahead =
          Add(VehicleState.Position,
              Scale(LandHeadingDirection(VehicleState.Heading), kBlockedAheadDistance));
      blocked = !TestSegment(VehicleState.Position, ahead, kBlockedAheadFlags);
    } else {
      blocked = BlockedAhead;
    }
  }
  if (blocked != BlockedAhead) {
    BlockedAhead = blocked;
    SetSpeedModifier(kBlockedSpeedKey, blocked ? kBlockedSpeedFactor : 1.0f);
  }
  const bool hasTarget = Target != nullptr;
  const bool facing = FacedUnit.IsValid();
  switch (State) {
  case TMovementState::Stopped:
    if (hasTarget) {
      FollowTarget(true);
    } else if (!facing) {
      const float reach = (Width + Length) * kWorldUnitsPerDataUnit;
      if (HomePointSet &&
          CollisionGeometry::LengthSquared(Sub(VehicleState.Position, HomePoint)) > reach * reach) {
        MoveBack(true);
      }
    } else {
      TurnToward(true);
    }
    break;
  case TMovementState::StoppedAlignedWithTarget:
  case TMovementState::AlignedWithTarget:
  case TMovementState::TurningTowardTarget:
    if (hasTarget) {
      FollowTarget(true);
    } else if (!facing) {
      Brake(true, TMovementState::Stopping);
    } else {
      TurnToward(false);
    }
    break;
  case TMovementState::Stopping:
  case TMovementState::Shaken:
    if (hasTarget) {
      FollowTarget(true);
    } else {
      Brake(false, State);
    }
    break;
  case TMovementState::MoveTowardTarget:
    if (hasTarget) {
      FollowTarget(Events.HasStarted());
    } else {
      Brake(true, TMovementState::Stopping);
    }
    break;
  case TMovementState::MoveBackTowardTarget:
    if (hasTarget) {
      FollowTarget(Events.HasStarted());
    } else {
      FollowPath();
    }
    break;
  case TMovementState::NotInWorld:
  case TMovementState::FirstTurnInWorld:
  case TMovementState::UserPilot:
    break;
  }
  if (State == TMovementState::Stopped || State == TMovementState::StoppedAlignedWithTarget) {
    RegisteredAsMoving = false;
  } else {
    RegisteredAsMoving = true;
    if (Obstacle != nullptr) {
      if (TLandVehicleCollisionWorld *world = CollisionWorld()) {
        world->StageMove(*Obstacle, VehicleState.Position, VehicleState.Velocity,
                         LandHeadingDirection(VehicleState.Heading));
      }
    }
  }
  if (Obstacle != nullptr) {
    Obstacle->ContactCount = 0;
  }
  ++TicksOnTarget;
}

void TMouvementHandlerLandVehicle::AvoidObstacles(TMouvementHandlerData &data,
                                                  TZQueryBatch &batch) {
  PushedHeadOn = false;
  const TLandVehicleCollisionWorld *world = CollisionWorld();
  if (RegisteredAsMoving && Obstacle != nullptr && world != nullptr) {
    const Vector2 u = VehicleState.Velocity;
    const Vector2 v = Obstacle->Velocity;
    VehicleState.Position = Obstacle->Position;
    VehicleState.Heading = std::atan2(Obstacle->Heading.y, Obstacle->Heading.x);
    Agent.UpdateFreeBox(*world, VehicleState.Position);
    if (!(u == v)) {
      const float uu = CollisionGeometry::LengthSquared(u);
      const float vv = CollisionGeometry::LengthSquared(v);
      const float uv = CollisionGeometry::Dot(u, v);
      PushedHeadOn = uu > vv && uv > 0.0f && uv * uv > kHeadOnCosineSquared * uu * vv;
      VehicleState.Velocity = v;
    }
  }
  const bool contact = Obstacle != nullptr && Obstacle->ContactCount != 0;
  if (contact) {
    PushTimer = kPushTicks;
  } else if (PushTimer > 0) {
    --PushTimer;
  }
  const bool standing = VehicleState.Velocity.x == 0.0f && VehicleState.Velocity.y == 0.0f;
  switch (State) {
  case TMovementState::Stopped:
    if (contact) {
      State = TMovementState::Shaken;
    }
    break;
  case TMovementState::StoppedAlignedWithTarget:
    if (PushTimer > 0) {
      State = TMovementState::AlignedWithTarget;
    }
    break;
  case TMovementState::AlignedWithTarget:
    if (standing && PushTimer == 0) {
      State = TMovementState::StoppedAlignedWithTarget;
    }
    break;
  case TMovementState::Stopping:
  case TMovementState::Shaken:
    if (standing && PushTimer == 0) {
      const bool shaken = State == TMovementState::Shaken;
      ResetPathState();
      SetOnRoad(false);
      if (!shaken) {
        HomePoint = VehicleState.Position;
        HomePointSet = true;
      }
      State = TMovementState::Stopped;
    }
    break;
  case TMovementState::MoveTowardTarget:
    UpdateNearestSegment();
    if (ArrivedNow()) {
      const TTargetWithPath *target = PathTarget();
      bool reached = false;
      if (target != nullptr && !target->GetPath().IsEmpty() && !Waypoints.empty()) {
        const TPath &path = target->GetPath();
        const Vector2 end = path.GetSegment(path.GetSegmentCount() - 1).End;
        reached =
            CollisionGeometry::LengthSquared(Sub(Waypoints.back().Point, end)) < kReachedSquared;
      }
      QueueEvent(reached ? kTargetReached : kTargetUnreachable);
      Target.reset();
      ResetPathState();
      TicksOnTarget = 0;
      SetOnRoad(false);
      OrderId = -1;
      State = TMovementState::Stopping;
      HomePoint = VehicleState.Position;
      HomePointSet = true;
    }
    break;
  case TMovementState::MoveBackTowardTarget:
    if (ArrivedNow()) {
      ResetPathState();
      SetOnRoad(false);
      OrderId = -1;
      State = TMovementState::Shaken;
    }
    break;
  default:
    break;
  }
  if (VehicleState.Position.x != data.Position.x || VehicleState.Position.y != data.Position.y ||
      VehicleState.Heading != data.Orientation.x) {
    GroundQueryIndex = std::int32_t(batch.GetCount());
    batch.AddPoint(Vector3{VehicleState.Position.x, VehicleState.Position.y, Position3D.z});
  }
  data.Events.TakeEventsFrom(Events);
  LandSaturate(TicksSinceLocalPlan);
  LandSaturate(TicksSinceLongCheck);
}

void TMouvementHandlerLandVehicle::StepMovement(TMovementKeyframeList &keyframes,
                                                TZQueryBatch &batch) {
  const bool firstTurn = State == TMovementState::FirstTurnInWorld;
  if (firstTurn) {
    if (VehicleState.Velocity.x == 0.0f && VehicleState.Velocity.y == 0.0f) {
      State = TMovementState::Stopped;
      HomePoint = VehicleState.Position;
    } else {
      State = TMovementState::Stopping;
    }
  }
  if (GroundQueryIndex >= 0 && std::uint32_t(GroundQueryIndex) < batch.GetCount()) {
    Position3D = batch.GetPoints()[GroundQueryIndex];
    TMovementKeyframe keyframe;
    keyframe.Position = Position3D;
    keyframe.Orientation = Vector3{VehicleState.Heading, 0.0f, 0.0f};
    keyframe.Velocity = Vector3{VehicleState.Velocity.x, VehicleState.Velocity.y, 0.0f};
    keyframe.Mask = TMovementKeyframe::kHasPosition | TMovementKeyframe::kHasOrientation |
                    TMovementKeyframe::kHasVelocity;
    keyframe.Kind = firstTurn                          ? TMovementKeyframe::kKindPlaced
                    : State == TMovementState::Stopped ? TMovementKeyframe::kKindSpawned
                                                       : TMovementKeyframe::kKindFollow;
    keyframes.Add(keyframe);
  }
  GroundQueryIndex = -1;
  if (RequestedObstacleMask != Agent.ObstacleMask) {
    TLandVehicleCollisionWorld *world = CollisionWorld();
    if (Obstacle == nullptr) {
      Agent.ObstacleMask = RequestedObstacleMask;
    } else if (world != nullptr &&
               world->TrySetObstacleMask(Agent, *Obstacle, RequestedObstacleMask)) {
      Agent.ObstacleMask = RequestedObstacleMask;
    }
  }
}

// --- Save ---

void TMouvementHandlerLandVehicle::FillHandlerState(TSaveWriter &writer) const {
  TMouvementHandlerWithTarget::FillHandlerState(writer);
  writer.WriteValue(kSaveVersion);
  writer.WriteValue(SpeedLimit);
  writer.WriteValue(static_cast<std::int32_t>(State));
  writer.WriteValue(TicksSinceLocalPlan);
  writer.WriteValue(ShortReplanAttempts);
  writer.WriteValue(TicksSinceLongCheck);
  writer.WriteValue(LongReplanAttempts);
  writer.WriteValue(TicksOnTarget);
  writer.WriteValue(Position3D);
  writer.WriteValue(NearestAheadSegment);
  writer.WriteValue(DistanceToEnd);
  writer.WriteValue(LastAcceleration);
  writer.WriteValue(NearestSegment);
  LandWriteBool(writer, HomePointSet);
  writer.WriteValue(HomePoint);
  writer.WriteValue(SpeedFactor);
  writer.WriteValue(Length);
  writer.WriteValue(Width);
  writer.WriteValue(Acceleration);
  writer.WriteValue(Deceleration);
  writer.WriteValue(TurnRate);
  writer.WriteValue(StoppingDistance);
  writer.WriteValue(BaseSpeed);
  writer.WriteValue(SubType);
  LandWriteBool(writer, OnRoad);
  LandWriteBool(writer, BlockedAhead);
  SaveTarget(Target.get(), writer);
  writer.WriteValue(OrderId);
  LandWriteBool(writer, Reverse);
  writer.WriteValue(static_cast<std::int32_t>(Waypoints.size()));
  for (const TWaypoint &waypoint : Waypoints) {
    writer.WriteValue(kPartMarker);
    writer.WriteValue(waypoint.SegmentIndex);
    writer.WriteValue(waypoint.Point);
    writer.WriteValue(waypoint.Detour);
    writer.WriteValue(waypoint.SkipCheck);
    writer.WriteValue(waypoint.Road);
  }
  writer.WriteValue(kPartMarker);
  writer.WriteValue(Progress.Index);
  writer.WriteValue(Progress.Distance);
  writer.WriteValue(Progress.Point);
  writer.WriteValue(Progress.Road);
  writer.WriteValue(kPartMarker);
  writer.WriteValue(VehicleState.Position);
  writer.WriteValue(VehicleState.Velocity);
  writer.WriteValue(VehicleState.Heading);
  writer.WriteValue(VehicleState.TurnStep);
  LandWriteEvents(writer, Events);
  FacedUnit.FillState(writer);
  Agent.FillState(writer);
  LandWriteBool(writer, Obstacle != nullptr);
  if (Obstacle != nullptr) {
    writer.WriteValue(Obstacle->Position);
    writer.WriteValue(Obstacle->Velocity);
    writer.WriteValue(Obstacle->HalfLength);
    writer.WriteValue(Obstacle->Radius);
    writer.WriteValue(Obstacle->Heading);
  }
  // The state of the contacts that the next ticks read goes into the trailing entries, which
  // readers that do not know them skip: the push timer with the requested mask, then the flags.
  writer.WriteValue(kContactEntryCount);
  writer.WriteValue(PushTimer);
  writer.WriteValue(RequestedObstacleMask);
  LandWriteBool(writer, BlockedLastTick);
  LandWriteBool(writer, PushedHeadOn);
  for (std::uint32_t i = 2; i < kTrailingEntryBytes; ++i) {
    writer.WriteValue(std::uint8_t(0));
  }
  writer.WriteValue(std::int32_t(0));
  writer.WriteValue(std::int32_t(0));
  writer.WriteValue(kSaveVersion);
}

bool TMouvementHandlerLandVehicle::LoadHandlerState(TStreamSaveReader &reader) {
  // Every field is read aside: a record that does not read whole changes nothing.
  TLoadedBaseState base;
  if (!ReadBaseState(reader, base)) {
    return false;
  }
  const auto version = reader.ReadValue<std::int32_t>();
  const auto speedLimit = reader.ReadValue<float>();
  const auto state = reader.ReadValue<std::int32_t>();
  std::uint16_t counters[4];
  for (std::uint16_t &counter : counters) {
    counter = reader.ReadValue<std::uint16_t>();
  }
  const std::int32_t ticksOnTarget =
      version >= kVersionWithTicksOnTarget ? reader.ReadValue<std::int32_t>() : kOldTicksOnTarget;
  const auto position3D = reader.ReadValue<Vector3>();
  const auto nearestAhead = reader.ReadValue<std::int32_t>();
  const auto distanceToEnd = reader.ReadValue<float>();
  const auto lastAcceleration = reader.ReadValue<float>();
  const auto nearest = reader.ReadValue<std::int32_t>();
  const bool homePointSet = LandReadBool(reader);
  const auto homePoint = reader.ReadValue<Vector2>();
  float limits[8];
  for (float &limit : limits) {
    limit = reader.ReadValue<float>();
  }
  const auto subType = reader.ReadValue<std::int32_t>();
  const bool onRoad = LandReadBool(reader);
  const bool blockedAhead = version >= kSaveVersion ? LandReadBool(reader) : false;
  if (reader.HasFailed()) {
    return false;
  }
  std::unique_ptr<TTarget> target;
  const auto targetCode = reader.ReadValue<std::int32_t>();
  if (targetCode != kTargetNone) {
    // An unknown code cannot be skipped over: the save is corrupt.
    target = CreateTarget(targetCode);
    if (target == nullptr || !target->LoadState(reader)) {
      reader.MarkFailed();
      return false;
    }
  }
  const auto orderId = reader.ReadValue<std::int32_t>();
  const bool reverse = LandReadBool(reader);
  const auto waypointCount = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed() || !reader.CheckCount(waypointCount, kSavedWaypointBytes)) {
    return false;
  }
  TWaypointList waypoints;
  waypoints.Reserve(std::uint32_t(waypointCount));
  for (std::int32_t i = 0; i < waypointCount; ++i) {
    TWaypoint waypoint;
    reader.ReadValue<std::int32_t>();
    waypoint.SegmentIndex = reader.ReadValue<std::int32_t>();
    waypoint.Point = reader.ReadValue<Vector2>();
    waypoint.Detour = reader.ReadValue<std::uint8_t>();
    waypoint.SkipCheck = reader.ReadValue<std::uint8_t>();
    waypoint.Road = reader.ReadValue<std::uint8_t>();
    waypoints.push_back(waypoint);
  }
  TWaypointProgress progress;
  reader.ReadValue<std::int32_t>();
  progress.Index = reader.ReadValue<std::int32_t>();
  progress.Distance = reader.ReadValue<float>();
  progress.Point = reader.ReadValue<Vector2>();
  progress.Road = reader.ReadValue<std::uint8_t>();
  TLandVehicleState vehicle;
  reader.ReadValue<std::int32_t>();
  vehicle.Position = reader.ReadValue<Vector2>();
  vehicle.Velocity = reader.ReadValue<Vector2>();
  vehicle.Heading = reader.ReadValue<float>();
  vehicle.TurnStep = reader.ReadValue<float>();
  if (reader.HasFailed()) {
    return false;
  }
  TMovementEventList events;
  if (!events.LoadState(reader.GetStream())) {
    reader.MarkFailed();
    return false;
  }
  TModularUnitId faced;
  faced.LoadState(reader);
  TLandCollisionAgent agent;
  if (!agent.LoadState(reader)) {
    return false;
  }
  const bool hasObstacle = LandReadBool(reader);
  Vector2 obstacle[3] = {};
  float obstacleHeading[2] = {};
  if (hasObstacle) {
    obstacle[0] = reader.ReadValue<Vector2>();
    obstacle[1] = reader.ReadValue<Vector2>();
    // The saved sizes are not used: the agent's are.
    obstacle[2] = reader.ReadValue<Vector2>();
    obstacleHeading[0] = reader.ReadValue<float>();
    obstacleHeading[1] = reader.ReadValue<float>();
  }
  const auto entries = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed() || !reader.CheckCount(entries, kTrailingEntryBytes)) {
    return false;
  }
  // A record without the contact entries (an older save) starts with no push under way and the
  // agent's mask as the one asked for.
  std::int32_t pushTimer = 0;
  std::uint32_t requestedMask = agent.ObstacleMask;
  bool blockedLastTick = false;
  bool pushedHeadOn = false;
  if (entries >= 1) {
    pushTimer = reader.ReadValue<std::int32_t>();
    requestedMask = reader.ReadValue<std::uint32_t>();
    if (pushTimer < 0 || pushTimer > kPushTicks) {
      reader.MarkFailed();
      return false;
    }
  }
  if (entries >= 2) {
    std::uint8_t flags[kTrailingEntryBytes];
    for (std::uint8_t &flag : flags) {
      flag = reader.ReadValue<std::uint8_t>();
    }
    if (flags[0] > 1 || flags[1] > 1) {
      reader.MarkFailed();
      return false;
    }
    blockedLastTick = flags[0] != 0;
    pushedHeadOn = flags[1] != 0;
  }
  for (std::int32_t i = std::min(entries, kContactEntryCount); i < entries; ++i) {
    reader.ReadValue<std::uint64_t>();
  }
  reader.ReadValue<std::int32_t>();
  reader.ReadValue<std::int32_t>();
  reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }

  ApplyBaseState(base);
  SpeedLimit = speedLimit;
  State = static_cast<TMovementState>(state);
  TicksSinceLocalPlan = counters[0];
  ShortReplanAttempts = counters[1];
  TicksSinceLongCheck = counters[2];
  LongReplanAttempts = counters[3];
  TicksOnTarget = ticksOnTarget;
  Position3D = position3D;
  NearestAheadSegment = nearestAhead;
  DistanceToEnd = distanceToEnd;
  LastAcceleration = lastAcceleration;
  NearestSegment = nearest;
  HomePointSet = homePointSet;
  HomePoint = homePoint;
  SpeedFactor = limits[0];
  Length = limits[1];
  Width = limits[2];
  Acceleration = limits[3];
  Deceleration = limits[4];
  TurnRate = limits[5];
  StoppingDistance = limits[6];
  BaseSpeed = limits[7];
  SubType = subType;
  OnRoad = onRoad;
  BlockedAhead = blockedAhead;
  Target = std::move(target);
  OrderId = orderId;
  Reverse = reverse;
  Waypoints = std::move(waypoints);
  Progress = progress;
  VehicleState = vehicle;
  Events = events;
  FacedUnit = faced;
  PushTimer = pushTimer;
  RequestedObstacleMask = requestedMask;
  BlockedLastTick = blockedLastTick;
  PushedHeadOn = pushedHeadOn;
  DestroyObstacle();
  const std::int32_t obstacles = Agent.ObstacleCount;
  Agent = agent;
  Agent.ObstacleCount = obstacles;
  if (hasObstacle) {
    if (TLandVehicleCollisionWorld *world = CollisionWorld()) {
      Obstacle = Agent.RegisterObstacle(*world, obstacle[0], obstacle[1],
                                        Vector2{obstacleHeading[0], obstacleHeading[1]});
    }
  }
  return true;
}

} // namespace Qelvane::IA
