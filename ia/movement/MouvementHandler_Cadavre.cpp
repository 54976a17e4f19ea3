#include "ia/movement/MouvementHandler_Cadavre.h"

#include "core3d/world/ZQueryBatch.h"
#include "ia/save/StreamSaveReader.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

TMouvementHandler_Cadavre::TMouvementHandler_Cadavre(const TMouvementHandlerDescriptor *descriptor)
    : TMouvementHandler(descriptor, kHandlerCadavre) {}

void TMouvementHandler_Cadavre::AvoidObstacles(TMouvementHandlerData &data, TZQueryBatch &batch) {
  TMouvementHandler::AvoidObstacles(data, batch);
  const bool hasSlide = SlideVelocity.x != 0.0f || SlideVelocity.y != 0.0f ||
                        SlideVelocity.z != 0.0f;
  if (SlideState == kNotStarted) {
    if (hasSlide) {
      data.Events.AddEvent(kTargetAccepted, -1);
      SlideState = kSliding;
    } else {
      SlideState = kAtRest;
    }
  }
  const Vector3 next{data.Position.x + SlideVelocity.x * kTickSeconds,
                     data.Position.y + SlideVelocity.y * kTickSeconds,
                     data.Position.z + SlideVelocity.z * kTickSeconds};
  const float speed = std::sqrt(SlideVelocity.x * SlideVelocity.x +
                                SlideVelocity.y * SlideVelocity.y +
                                SlideVelocity.z * SlideVelocity.z);
  if (speed > 0.0f) {
    const float scale = std::max(0.0f, speed - Friction * kTickSeconds) / speed;
    SlideVelocity = Vector3{SlideVelocity.x * scale, SlideVelocity.y * scale,
                            SlideVelocity.z * scale};
  }
  GroundPointIndex = static_cast<std::int32_t>(batch.GetCount());
  // The ground answers the height; the point goes in at height 0.
  batch.AddPoint(Vector3{next.x, next.y, 0.0f});
  if (SlideState == kSliding && speed == 0.0f) {
    data.Events.AddEvent(kTargetReached, -1);
    SlideState = kAtRest;
  }
}

void TMouvementHandler_Cadavre::StepMovement(TMovementKeyframeList &keyframes,
                                             TZQueryBatch &batch) {
  TMouvementHandler::StepMovement(keyframes, batch);
  const std::int32_t index = GroundPointIndex;
  GroundPointIndex = -1;
  if (index < 0 || static_cast<std::uint32_t>(index) >= batch.GetCount()) {
    return;
  }
  TMovementKeyframe keyframe;
  keyframe.Position = batch.GetPoints()[index];
  keyframe.Kind = TMovementKeyframe::kKindFollow;
  keyframe.Mask = TMovementKeyframe::kHasPosition;
  keyframes.Add(keyframe);
}

bool TMouvementHandler_Cadavre::ComputeWreckSlide(const Vector3 &dyingVelocity, Vector3 &slide,
                                                  float &friction) {
  const float speed = std::sqrt(dyingVelocity.x * dyingVelocity.x +
                                dyingVelocity.y * dyingVelocity.y);
  if (!(speed > kMinSlideSpeed)) {
    return false;
  }
  slide = Vector3{dyingVelocity.x, dyingVelocity.y, 0.0f};
  friction = speed;
  return true;
}

bool TMouvementHandler_Cadavre::TakeSlideFrom(const TMouvementHandler &dying) {
  Vector3 slide;
  float friction = 0.0f;
  if (!ComputeWreckSlide(dying.GetVelocity(), slide, friction)) {
    return false;
  }
  SetSlide(slide, friction);
  return true;
}

void TMouvementHandler_Cadavre::FillHandlerState(TSaveWriter &writer) const {
  TMouvementHandler::FillHandlerState(writer);
  writer.WriteValue(SlideVelocity);
  writer.WriteValue(Friction);
  writer.WriteValue(SlideState);
}

bool TMouvementHandler_Cadavre::LoadHandlerState(TStreamSaveReader &reader) {
  // The own fields must read before the base state changes anything.
  TLoadedBaseState base;
  if (!ReadBaseState(reader, base)) {
    return false;
  }
  const auto velocity = reader.ReadValue<Vector3>();
  const auto friction = reader.ReadValue<float>();
  const auto state = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }
  ApplyBaseState(base);
  SlideVelocity = velocity;
  Friction = friction;
  SlideState = state;
  return true;
}

} // namespace Qelvane::IA
