// The movement handler: the unit module that owns a moving unit's kinematic state. The world's
// movement handler controller steps every active handler once per tick, pass by pass (motion,
// collisions, ground heights, commit, publish), so that all handlers see each other at the same
// stage and every machine computes the same motion. This base holds what all handlers share:
// the state block, the speed and turn-rate modifiers, the tick's keyframes and events, the save
// form, and the commit and publish steps; concrete handlers (land vehicle, corpse, barycentre)
// override the passes they take part in. The unit reaches it through IUnitMovementHandler.
#pragma once

#include "core/math/QelVector.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/movement/ModifierContainer.h"
#include "ia/movement/MouvementHandlerData.h"
#include "ia/unit/BaseUniteServices.h"

#include <cstdint>

namespace Qelvane {
class TZQueryBatch;
}

namespace Qelvane::IA {

class TBaseUnite;
class TMouvementHandlerDescriptor;
class TSaveWriter;
class TStreamSaveReader;

// The handler kinds, in the controller's order of its active lists.
enum THandlerKind : std::int32_t {
  kHandlerLandVehicle = 0,
  kHandlerHelicopter = 1,
  kHandlerBarycentre = 2,
  kHandlerCadavre = 3,
  kHandlerGuidedMissile = 4,
  kHandlerKindCount = 5,
};

// The land vehicle's movement states.
enum class TMovementState : std::int32_t {
  NotInWorld = 0,
  FirstTurnInWorld = 1,
  Stopped = 2,
  StoppedAlignedWithTarget = 3,
  AlignedWithTarget = 4,
  TurningTowardTarget = 5,
  Stopping = 6,
  MoveTowardTarget = 7,
  MoveBackTowardTarget = 8,
  Shaken = 9,
  UserPilot = 10,
};

// The values of a land-vehicle descriptor's "VehicleSubType".
enum class TVehicleSubType : std::uint32_t { Tracked = 0, Wheeled = 1, Infantry = 2 };

// Codes of the movement events a handler queues (the unit turns them into order events).
enum TMovementEventCode : std::int32_t {
  kMovementStopped = 0,
  kMovementStarted = 1,
  kTargetAccepted = 2,
  kTargetCancelled = 3,
  kTargetReached = 4,
  kTargetUnreachable = 5,
};

// An object that, while active, decides the heading shown with the unit's keyframes (a soldier
// group that faces its own way).
class IMovementOrientationSource {
public:
  virtual ~IMovementOrientationSource() = default;
  virtual bool IsOrientationActive() const = 0;
  // Heading in radians.
  virtual float GetOrientationHeading() const = 0;
};

// The hand-over of keyframes toward the unit's graphic instance.
class IMovementPresentationMover {
public:
  virtual ~IMovementPresentationMover() = default;
  virtual void SendKeyframe(const TMovementKeyframe &keyframe) = 0;
};

class TMouvementHandler : public TModuleInstance, public IUnitMovementHandler {
public:
  // Opens and closes the saved handler (hexadecimal 03E741D9).
  static constexpr std::int32_t kSaveMarker = 65487321;
  // The tick length the handlers integrate with, seconds.
  static constexpr float kTickSeconds = 0.2f;
  // The parameter record of a unit's maximum speed, and its two variants (the specific one wins).
  static constexpr std::int32_t kMaxSpeedParameter = 18;
  static constexpr std::int32_t kMaxSpeedGenericVariant = -1;
  static constexpr std::int32_t kMaxSpeedSpecificVariant = 11;
  // Below these a unit counts as stopped: squared speed, and heading change in one tick (rad).
  static constexpr float kStoppedSpeedSquared = 0.0001f;
  static constexpr float kStoppedTurn = 0.01f;
  // Above this squared speed (2 units per second) a unit counts as moving.
  static constexpr float kMovingSpeedSquared = 4.0f;

  TMouvementHandler(const TMouvementHandlerDescriptor *descriptor, std::int32_t kind);
  ~TMouvementHandler() override;

  // --- Module framework ---
  // The raw save form (see FillHandlerState).
  void FillState(TStream &stream) override;
  // Loads through LoadHandlerState; a record that does not read whole leaves the handler as it
  // was (LoadFailed tells).
  void LoadState(TStream &stream) override;
  // Stores the owner, then MaxSpeed: the parameter records of key 18 (variant 11 over -1, the
  // first of a variant), else the descriptor's "Maxspeed".
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  // The unit's modules are activated: the update-order key, then OnActivated.
  void OnAddedToWorld(TModuleActivationContext &context) override;
  // The unit leaves the world: the update-order key returns to 0.
  void OnRemovedFromWorld(TModuleActivationContext &context) override;

  // --- Handler passes and hooks ---
  // Stores the unit and seeds the state from its position and angles; null resets the state.
  void AttachUnit(TBaseUnite *unit) override;
  // Right after the handler was built.
  virtual void OnCreated() {}
  // Sets position and orientation; the ground height is forgotten when the position moved.
  virtual void SetPositionAndDirection(const Vector3 &position, const Vector3 &orientation);
  virtual void OnUnitValueChanged(float value) { (void)value; }
  // Where the unit will be after `time` seconds; the current position here.
  virtual void PredictPosition(Vector3 &out, float time) const;
  virtual bool IsAirborne() const { return false; }
  // Where the unit is going; its position here.
  virtual void GetDestination(Vector3 &out) const;
  virtual bool CanMove() const { return true; }
  virtual bool AcceptsLevel(std::int32_t level) const {
    (void)level;
    return true;
  }
  // Flag bit 2 (moving).
  bool IsMoving() const override;
  // Drops any target (each handler decides what that means).
  virtual void ClearTarget() = 0;
  virtual void OnRequesterRemoved(const void *requester) { (void)requester; }
  virtual void OnActivated(TModuleActivationContext &context, TMouvementHandlerData &data) {
    (void)context, (void)data;
  }
  virtual void OnJoinedActiveList(TMouvementHandlerData &data) { (void)data; }
  virtual void Step(std::uint8_t &flag) { (void)flag; }
  virtual void AvoidObstacles(TMouvementHandlerData &data, TZQueryBatch &batch) {
    (void)data, (void)batch;
  }
  // Appends the tick's keyframes.
  virtual void StepMovement(TMovementKeyframeList &keyframes, TZQueryBatch &batch) {
    (void)keyframes, (void)batch;
  }
  // Adds the position to the batch and remembers its index.
  virtual void RequestGroundHeight(TZQueryBatch &batch);
  // Reads the answer at the remembered index.
  virtual void ReadGroundHeight(TZQueryBatch &batch);
  virtual void OnSpeedModifiersChanged() {}
  virtual void OnRotationModifiersChanged() {}

  // The save form after any framing: marker, update-order key, MaxSpeed, RotorStartTime, both
  // modifier sets, the state block, marker. Subclasses append their fields.
  virtual void FillHandlerState(TSaveWriter &writer) const;
  // Reads what FillHandlerState wrote; false, nothing changed, when the record does not read
  // whole or a count exceeds the bytes left.
  virtual bool LoadHandlerState(TStreamSaveReader &reader);

  // --- Controller steps ---
  // Folds the tick's keyframes into the state, derives velocity and the stopped and moving bits,
  // and moves the queued events (after the start or stop event) to `out`.
  void CommitData(TMovementEventList &out);
  // Hands the wrapped orientation, the position and the ground height to the unit, the keyframes
  // to the presentation mover, and empties the keyframes.
  void PublishToUnit();

  // --- Unit-facing (IUnitMovementHandler) ---
  std::int32_t GetKind() const override { return HandlerKind; }
  // True while the unit's modules are active.
  bool IsActive() const override { return Active; }
  void Stop() override { ClearTarget(); }
  bool ReplacePathByStandingTarget(Vector3 &pathPosition) override {
    (void)pathPosition;
    return false;
  }
  // Set 0 is the speed modifiers, set 1 the rotation modifiers.
  void SetSpeedModifier(std::int32_t set, std::int32_t index, float value) override;
  float GetSpeedModifier(std::int32_t set, std::int32_t index) const override;
  // MaxSpeed scaled by the speed modifiers.
  float GetSpeedValue() const override { return MaxSpeed * SpeedModifiers.GetProduct(); }
  Vector3 EstimateFuturePosition(float time, std::int32_t mode) const override;
  Vector3 GetDestination() const override;
  // Places the handler at the unit's entry point.
  void EnterWorld(const Vector3 &position, const Vector3 &direction, const Vector3 &velocity,
                  float seconds) override;
  void SetWeaponsValue(float value) override { (void)value; }

  // --- Queries and settings ---
  bool HasUnit() const { return Unit != nullptr; }
  TBaseUnite *GetUnit() const { return Unit; }
  std::int32_t GetHandlerKind() const { return HandlerKind; }
  const TMouvementHandlerDescriptor *GetHandlerDescriptor() const;
  TMouvementHandlerData &GetData() { return Data; }
  const TMouvementHandlerData &GetData() const { return Data; }
  const Vector3 &GetVelocity() const { return Data.Velocity; }
  const Vector3 &GetPosition() const { return Data.Position; }
  const Vector3 &GetOrientation() const { return Data.Orientation; }
  float GetMaxSpeed() const { return MaxSpeed; }
  float GetSpeedProduct() const { return SpeedModifiers.GetProduct(); }
  float GetRotationProduct() const { return RotationModifiers.GetProduct(); }
  bool IsTargetInProgress() const { return (Data.Flags & TMouvementHandlerData::kTargetInProgress) != 0; }
  bool HasPositionChanged() const { return (Data.Flags & TMouvementHandlerData::kPositionChanged) != 0; }
  std::int32_t GetUpdateOrderKey() const { return UpdateOrderKey; }
  float GetRotorStartTime() const { return RotorStartTime; }
  void SetRotorStartTime(float time) { RotorStartTime = time; }
  // Null clears; not owned.
  void SetOrientationSource(IMovementOrientationSource *source) { OrientationSource = source; }
  // The unit's presentation mover (null: keyframes go nowhere); not owned.
  void SetPresentationMover(IMovementPresentationMover *mover) { PresentationMover = mover; }
  // The unit's position and company modules, found by the descriptor's names (null: none).
  void SetModuleLinks(TModuleInstance *position, TModuleInstance *company) {
    PositionModuleLink = position;
    CompanyModuleLink = company;
  }
  TModuleInstance *GetPositionModuleLink() const { return PositionModuleLink; }
  TModuleInstance *GetCompanyModuleLink() const { return CompanyModuleLink; }
  // True when the last LoadState did not read a whole record.
  bool LoadFailed() const { return LastLoadFailed; }

  // Modifier changes call the matching hook when the product changed.
  void SetSpeedModifier(std::int32_t key, float factor);
  void SetSpeedModifierSuppressed(std::int32_t key, bool suppressed);
  void SetRotationModifier(std::int32_t key, float factor);
  float GetSpeedModifier(std::int32_t key) const { return SpeedModifiers.GetFactor(key); }
  float GetRotationModifier(std::int32_t key) const { return RotationModifiers.GetFactor(key); }
  float GetSpeedProductExcept(std::int32_t key1,
                              std::int32_t key2 = SpeedModifier::TModifierContainer::kNoKey) const {
    return SpeedModifiers.ProductExcept(key1, key2);
  }
  const SpeedModifier::TModifierContainer &GetSpeedModifiers() const { return SpeedModifiers; }
  const SpeedModifier::TModifierContainer &GetRotationModifiers() const { return RotationModifiers; }

  // An angle brought into (-pi, pi].
  static float WrapAngle(float angle);

protected:
  // The base record read aside, so that a subclass can read its own fields before anything
  // changes: ReadBaseState, then (when every field read) ApplyBaseState.
  struct TLoadedBaseState {
    std::int32_t UpdateOrderKey = 0;
    float MaxSpeed = 0.0f;
    float RotorStartTime = 0.0f;
    SpeedModifier::TModifierContainer SpeedModifiers;
    SpeedModifier::TModifierContainer RotationModifiers;
    Vector3 Orientation{};
    Vector3 Velocity{};
    Vector3 Position{};
    std::uint8_t Flags = 0;
    TMovementEventList Events;
    float GroundHeight = 0.0f;
  };
  // False when the record does not read whole or a count exceeds the bytes left.
  bool ReadBaseState(TStreamSaveReader &reader, TLoadedBaseState &out) const;
  void ApplyBaseState(TLoadedBaseState &loaded);

  TMouvementHandlerData Data;
  float MaxSpeed = 0.0f;

private:
  TBaseUnite *Unit = nullptr;
  IMovementOrientationSource *OrientationSource = nullptr;
  IMovementPresentationMover *PresentationMover = nullptr;
  TModuleInstance *PositionModuleLink = nullptr;
  TModuleInstance *CompanyModuleLink = nullptr;
  std::int32_t HandlerKind;
  float RotorStartTime = 0.0f;
  std::int32_t UpdateOrderKey = 0;
  SpeedModifier::TModifierContainer SpeedModifiers;
  SpeedModifier::TModifierContainer RotationModifiers;
  bool Active = false;
  bool LastLoadFailed = false;
};

} // namespace Qelvane::IA
