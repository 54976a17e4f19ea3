// The movement handler of a corpse or a wreck. It does not steer: a wreck thrown by its death
// slides on, losing speed with friction until it rests, and every tick the corpse is set on the
// ground under it. The corpse module gives the slide once, from the velocity the dying unit had;
// a corpse restored from a save keeps its slide through its saved form.
#pragma once

#include "ia/movement/MouvementHandler.h"

#include <cstdint>

namespace Qelvane::IA {

class TMouvementHandler_Cadavre : public TMouvementHandler {
public:
  // Slide states.
  static constexpr std::int32_t kNotStarted = 0;
  static constexpr std::int32_t kSliding = 1;
  static constexpr std::int32_t kAtRest = 2;
  // A wreck slides only when its unit died faster than this (horizontal units per second).
  static constexpr float kMinSlideSpeed = 10.0f;
  // Bytes the corpse adds to the base handler's record.
  static constexpr std::uint32_t kOwnSavedBytes = 20;

  explicit TMouvementHandler_Cadavre(const TMouvementHandlerDescriptor *descriptor);

  // A corpse keeps no target.
  void ClearTarget() override {}
  // The first tick announces the slide (or its absence), then the next point joins the batch and
  // the slide loses Friction x 0.2 of its speed; the tick after it stops, the end is announced.
  void AvoidObstacles(TMouvementHandlerData &data, TZQueryBatch &batch) override;
  // The answered ground point becomes the corpse's position (a position-only keyframe).
  void StepMovement(TMovementKeyframeList &keyframes, TZQueryBatch &batch) override;

  // Stores the slide; the state and the pending point are left as they are.
  void SetSlide(const Vector3 &velocity, float friction) {
    SlideVelocity = velocity;
    Friction = friction;
  }
  void SetDrift(const Vector3 &velocity, float deceleration) { SetSlide(velocity, deceleration); }
  // The slide a wreck takes from its dying unit's velocity: false (no slide) unless the
  // horizontal speed exceeds kMinSlideSpeed; then the horizontal velocity, and a friction equal
  // to that speed so that the wreck rests after one second.
  static bool ComputeWreckSlide(const Vector3 &dyingVelocity, Vector3 &slide, float &friction);
  // SetSlide with the dying handler's slide, when it has one; answers whether it had.
  bool TakeSlideFrom(const TMouvementHandler &dying);

  const Vector3 &GetSlideVelocity() const { return SlideVelocity; }
  float GetFriction() const { return Friction; }
  float GetDeceleration() const { return Friction; }
  std::int32_t GetSlideState() const { return SlideState; }
  std::int32_t GetDriftState() const { return SlideState; }
  std::int32_t GetPendingPointIndex() const { return GroundPointIndex; }

  // The base record, then the slide velocity, the friction and the state.
  void FillHandlerState(TSaveWriter &writer) const override;
  bool LoadHandlerState(TStreamSaveReader &reader) override;

private:
  Vector3 SlideVelocity{};
  float Friction = 0.0f;
  // Index of the next position in this tick's ground batch; -1 none.
  std::int32_t GroundPointIndex = -1;
  std::int32_t SlideState = kNotStarted;
};

} // namespace Qelvane::IA
