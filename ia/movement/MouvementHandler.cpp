#include "ia/movement/MouvementHandler.h"

#include "core3d/world/ZQueryBatch.h"
#include "ia/gameplay/MouvementHandlerDescriptor.h"
#include "ia/modules/PositionModule.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/UnitCreationParameters.h"

#include <cmath>
#include <utility>

namespace Qelvane::IA {
namespace {

constexpr float kHandlerTwoPi = 6.2831855f;
constexpr float kHandlerPi = 3.1415927f;
// The modifier sets of the unit-facing interface.
constexpr std::int32_t kSpeedSet = 0;
constexpr std::int32_t kRotationSet = 1;

float LengthSquared(const Vector3 &v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

void WriteFlagByte(TSaveWriter &writer, std::uint8_t flags, std::uint8_t bit) {
  writer.WriteValue(static_cast<std::uint8_t>((flags & bit) != 0 ? 1 : 0));
}

} // namespace

TMouvementHandler::TMouvementHandler(const TMouvementHandlerDescriptor *descriptor,
                                     std::int32_t kind)
    : TModuleInstance(descriptor), HandlerKind(kind) {}

TMouvementHandler::~TMouvementHandler() = default;

const TMouvementHandlerDescriptor *TMouvementHandler::GetHandlerDescriptor() const {
  return static_cast<const TMouvementHandlerDescriptor *>(GetDescriptor());
}

void TMouvementHandler::FillState(TStream &stream) {
  TStreamSaveWriter writer(stream);
  FillHandlerState(writer);
}

void TMouvementHandler::LoadState(TStream &stream) {
  TStreamSaveReader reader(stream);
  LastLoadFailed = !LoadHandlerState(reader);
}

void TMouvementHandler::FillHandlerState(TSaveWriter &writer) const {
  writer.WriteValue(kSaveMarker);
  writer.WriteValue(UpdateOrderKey);
  writer.WriteValue(MaxSpeed);
  writer.WriteValue(RotorStartTime);
  SpeedModifiers.FillState(writer);
  RotationModifiers.FillState(writer);
  writer.WriteValue(Data.Orientation);
  writer.WriteValue(Data.Velocity);
  writer.WriteValue(Data.Position);
  WriteFlagByte(writer, Data.Flags, TMouvementHandlerData::kTargetInProgress);
  WriteFlagByte(writer, Data.Flags, TMouvementHandlerData::kStopped);
  WriteFlagByte(writer, Data.Flags, TMouvementHandlerData::kMoving);
  WriteFlagByte(writer, Data.Flags, TMouvementHandlerData::kPositionChanged);
  // The event list keeps its own format; it goes through the writer's bytes unchanged.
  writer.WriteValue(TMovementEventList::kSaveMarker);
  writer.WriteValue(static_cast<std::int32_t>(Data.Events.GetCount()));
  for (std::uint32_t i = 0; i < Data.Events.GetCount(); ++i) {
    writer.WriteValue(Data.Events[i].Code);
    writer.WriteValue(Data.Events[i].Value);
  }
  writer.WriteValue(TMovementEventList::kSaveMarker);
  writer.WriteValue(Data.GroundHeight);
  writer.WriteValue(kSaveMarker);
}

bool TMouvementHandler::LoadHandlerState(TStreamSaveReader &reader) {
  TLoadedBaseState loaded;
  if (!ReadBaseState(reader, loaded)) {
    return false;
  }
  ApplyBaseState(loaded);
  return true;
}

bool TMouvementHandler::ReadBaseState(TStreamSaveReader &reader, TLoadedBaseState &out) const {
  reader.ReadValue<std::int32_t>();
  out.UpdateOrderKey = reader.ReadValue<std::int32_t>();
  out.MaxSpeed = reader.ReadValue<float>();
  out.RotorStartTime = reader.ReadValue<float>();
  if (!out.SpeedModifiers.LoadState(reader) || !out.RotationModifiers.LoadState(reader)) {
    return false;
  }
  out.Orientation = reader.ReadValue<Vector3>();
  out.Velocity = reader.ReadValue<Vector3>();
  out.Position = reader.ReadValue<Vector3>();
  out.Flags = Data.Flags & ~TMouvementHandlerData::kOwnedFlags;
  const std::uint8_t bits[] = {TMouvementHandlerData::kTargetInProgress,
                               TMouvementHandlerData::kStopped, TMouvementHandlerData::kMoving,
                               TMouvementHandlerData::kPositionChanged};
  for (std::uint8_t bit : bits) {
    if ((reader.ReadValue<std::uint8_t>() & 1u) != 0) {
      out.Flags |= bit;
    }
  }
  if (reader.HasFailed()) {
    return false;
  }
  if (!out.Events.LoadState(reader.GetStream())) {
    reader.MarkFailed();
    return false;
  }
  out.GroundHeight = reader.ReadValue<float>();
  reader.ReadValue<std::int32_t>();
  return !reader.HasFailed();
}

void TMouvementHandler::ApplyBaseState(TLoadedBaseState &loaded) {
  UpdateOrderKey = loaded.UpdateOrderKey;
  MaxSpeed = loaded.MaxSpeed;
  RotorStartTime = loaded.RotorStartTime;
  SpeedModifiers = std::move(loaded.SpeedModifiers);
  RotationModifiers = std::move(loaded.RotationModifiers);
  Data.Orientation = loaded.Orientation;
  Data.Velocity = loaded.Velocity;
  Data.Position = loaded.Position;
  Data.Flags = loaded.Flags;
  Data.Events = loaded.Events;
  Data.GroundHeight = loaded.GroundHeight;
}

void TMouvementHandler::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                 TUnitCreationParameters &params) {
  TModuleInstance::SetOwner(unit, value, params);
  const TUnitCreationParameters::TEntry *generic = nullptr;
  const TUnitCreationParameters::TEntry *specific = nullptr;
  for (const TUnitCreationParameters::TEntry &entry : params) {
    if (entry.Tag != kMaxSpeedParameter) {
      continue;
    }
    if (entry.Key == kMaxSpeedSpecificVariant && specific == nullptr) {
      specific = &entry;
    } else if (entry.Key == kMaxSpeedGenericVariant && generic == nullptr) {
      generic = &entry;
    }
  }
  const TUnitCreationParameters::TEntry *chosen = specific != nullptr ? specific : generic;
  const auto *word = chosen != nullptr ? std::get_if<TCreationWord>(&chosen->Value) : nullptr;
  if (word != nullptr) {
    MaxSpeed = word->AsFloat();
  } else {
    const TMouvementHandlerDescriptor *descriptor = GetHandlerDescriptor();
    MaxSpeed = descriptor != nullptr ? descriptor->Maxspeed : 0.0f;
  }
}

void TMouvementHandler::OnAddedToWorld(TModuleActivationContext &context) {
  UpdateOrderKey = context.NetworkableId;
  Active = true;
  OnActivated(context, Data);
}

void TMouvementHandler::OnRemovedFromWorld(TModuleActivationContext &context) {
  (void)context;
  UpdateOrderKey = 0;
  Active = false;
}

void TMouvementHandler::AttachUnit(TBaseUnite *unit) {
  Unit = unit;
  if (unit == nullptr) {
    Data.Reset();
    return;
  }
  const IUnitPosition *position = unit->GetPositionModule();
  const Vector3 point = position != nullptr ? position->GetPosition() : Vector3{};
  const Vector3 angles = position != nullptr ? Vector3{position->GetAngle(0),
                                                       position->GetAngle(1),
                                                       position->GetAngle(2)}
                                             : Vector3{};
  SetPositionAndDirection(point, angles);
}

void TMouvementHandler::SetPositionAndDirection(const Vector3 &position,
                                                const Vector3 &orientation) {
  if (position.x != Data.Position.x || position.y != Data.Position.y ||
      position.z != Data.Position.z) {
    Data.GroundHeight = TMouvementHandlerData::kNoGroundHeight;
  }
  Data.Position = position;
  Data.Orientation = orientation;
}

void TMouvementHandler::PredictPosition(Vector3 &out, float time) const {
  (void)time;
  out = Data.Position;
}

void TMouvementHandler::GetDestination(Vector3 &out) const { out = Data.Position; }

bool TMouvementHandler::IsMoving() const {
  return (Data.Flags & TMouvementHandlerData::kMoving) != 0;
}

void TMouvementHandler::RequestGroundHeight(TZQueryBatch &batch) {
  Data.GroundQueryIndex = static_cast<std::int32_t>(batch.GetCount());
  batch.AddPoint(Data.Position);
}

void TMouvementHandler::ReadGroundHeight(TZQueryBatch &batch) {
  if (Data.GroundQueryIndex >= 0 &&
      static_cast<std::uint32_t>(Data.GroundQueryIndex) < batch.GetCount()) {
    Data.GroundHeight = batch.GetPoints()[Data.GroundQueryIndex].z;
  }
  Data.GroundQueryIndex = -1;
}

void TMouvementHandler::CommitData(TMovementEventList &out) {
  Vector3 position = Data.Position;
  Vector3 orientation = Data.Orientation;
  Vector3 velocity = Data.Velocity;
  bool deriveVelocity = true;
  for (std::uint32_t i = 0; i < Data.Keyframes.GetCount(); ++i) {
    const TMovementKeyframe &keyframe = Data.Keyframes[i];
    if ((keyframe.Mask & TMovementKeyframe::kHasPosition) != 0) {
      position = keyframe.Position;
      if (keyframe.IsPlacement()) {
        velocity = {};
        deriveVelocity = false;
      } else {
        deriveVelocity = true;
      }
    }
    if ((keyframe.Mask & TMovementKeyframe::kHasOrientation) != 0) {
      orientation = keyframe.Orientation;
    }
    if ((keyframe.Mask & TMovementKeyframe::kHasVelocity) != 0) {
      velocity = keyframe.Velocity;
      deriveVelocity = false;
    }
  }
  if (deriveVelocity) {
    velocity = Vector3{(position.x - Data.Position.x) / kTickSeconds,
                       (position.y - Data.Position.y) / kTickSeconds,
                       (position.z - Data.Position.z) / kTickSeconds};
  }
  const float speedSquared = LengthSquared(velocity);
  const bool stopped = speedSquared <= kStoppedSpeedSquared &&
                       std::fabs(orientation.x - Data.Orientation.x) < kStoppedTurn;
  const bool wasStopped = (Data.Flags & TMouvementHandlerData::kStopped) != 0;
  if (stopped != wasStopped) {
    out.AddEvent(stopped ? kMovementStopped : kMovementStarted, -1);
  }
  std::uint8_t targetBit = Data.Flags & TMouvementHandlerData::kTargetInProgress;
  for (std::uint32_t i = 0; i < Data.Events.GetCount(); ++i) {
    const TMovementEvent &event = Data.Events[i];
    if (event.Code == kTargetAccepted) {
      targetBit = TMouvementHandlerData::kTargetInProgress;
    } else if (event.Code >= kTargetCancelled && event.Code <= kTargetUnreachable) {
      targetBit = 0;
    }
    out.AddEvent(event);
  }
  Data.Events.ClearEvents();
  const bool positionChanged = position.x != Data.Position.x || position.y != Data.Position.y ||
                               position.z != Data.Position.z;
  Data.Position = position;
  Data.Orientation = orientation;
  Data.Velocity = velocity;
  std::uint8_t flags = Data.Flags & ~TMouvementHandlerData::kOwnedFlags;
  flags |= positionChanged ? TMouvementHandlerData::kPositionChanged : 0;
  flags |= speedSquared > kMovingSpeedSquared ? TMouvementHandlerData::kMoving : 0;
  flags |= stopped ? TMouvementHandlerData::kStopped : 0;
  flags |= targetBit;
  Data.Flags = flags;
}

float TMouvementHandler::WrapAngle(float angle) {
  float wrapped = std::fmod(angle, kHandlerTwoPi);
  if (wrapped <= -kHandlerPi) {
    wrapped += kHandlerTwoPi;
  } else if (wrapped > kHandlerPi) {
    wrapped -= kHandlerTwoPi;
  }
  return wrapped;
}

void TMouvementHandler::PublishToUnit() {
  const Vector3 wrapped{WrapAngle(Data.Orientation.x), WrapAngle(Data.Orientation.y),
                        WrapAngle(Data.Orientation.z)};
  if (Unit != nullptr) {
    Unit->SetOrientation(wrapped);
    IUnitPosition *position = Unit->GetPositionModule();
    if (auto *module = dynamic_cast<TPositionModule *>(position)) {
      module->SetPositionWithAltitude(Data.Position, wrapped, Data.GroundHeight, true);
    } else if (position != nullptr) {
      (void)position->SetPosition(Data.Position);
    }
  }
  if (PresentationMover != nullptr) {
    const bool sourceActive =
        OrientationSource != nullptr && OrientationSource->IsOrientationActive();
    const Vector3 sourceOrientation{
        sourceActive ? WrapAngle(OrientationSource->GetOrientationHeading()) : 0.0f, 0.0f, 0.0f};
    for (std::uint32_t i = 0; i < Data.Keyframes.GetCount(); ++i) {
      TMovementKeyframe keyframe = Data.Keyframes[i];
      if (sourceActive) {
        keyframe.Orientation = sourceOrientation;
      }
      PresentationMover->SendKeyframe(keyframe);
    }
    if (Data.Keyframes.GetCount() == 0 && sourceActive) {
      TMovementKeyframe keyframe;
      keyframe.Kind = TMovementKeyframe::kKindFollow;
      keyframe.Mask = TMovementKeyframe::kHasOrientation;
      keyframe.Orientation = sourceOrientation;
      PresentationMover->SendKeyframe(keyframe);
    }
  }
  Data.Keyframes.Clear();
}

void TMouvementHandler::SetSpeedModifier(std::int32_t set, std::int32_t index, float value) {
  if (set == kSpeedSet) {
    SetSpeedModifier(index, value);
  } else if (set == kRotationSet) {
    SetRotationModifier(index, value);
  }
}

float TMouvementHandler::GetSpeedModifier(std::int32_t set, std::int32_t index) const {
  return set == kRotationSet ? RotationModifiers.GetFactor(index) : SpeedModifiers.GetFactor(index);
}

Vector3 TMouvementHandler::EstimateFuturePosition(float time, std::int32_t mode) const {
  (void)mode;
  Vector3 out;
  PredictPosition(out, time);
  return out;
}

Vector3 TMouvementHandler::GetDestination() const {
  Vector3 out;
  GetDestination(out);
  return out;
}

void TMouvementHandler::EnterWorld(const Vector3 &position, const Vector3 &direction,
                                   const Vector3 &velocity, float seconds) {
  (void)direction, (void)velocity, (void)seconds;
  SetPositionAndDirection(position, Data.Orientation);
}

void TMouvementHandler::SetSpeedModifier(std::int32_t key, float factor) {
  if (SpeedModifiers.SetFactor(key, factor)) {
    OnSpeedModifiersChanged();
  }
}

void TMouvementHandler::SetSpeedModifierSuppressed(std::int32_t key, bool suppressed) {
  if (SpeedModifiers.SetSuppressed(key, suppressed)) {
    OnSpeedModifiersChanged();
  }
}

void TMouvementHandler::SetRotationModifier(std::int32_t key, float factor) {
  if (RotationModifiers.SetFactor(key, factor)) {
    OnRotationModifiersChanged();
  }
}

} // namespace Qelvane::IA
