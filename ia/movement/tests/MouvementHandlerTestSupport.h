// Handlers for the movement tests: a plain handler with nothing of its own, a handler with a
// target slot, a keyframe recorder, and the bytes of a saved handler.
#pragma once

#include "ia/gameplay/MouvementHandlerDescriptor.h"
#include "ia/groups/Target.h"
#include "ia/movement/MouvementHandler.h"
#include "ia/movement/MouvementHandlerWithTarget.h"
#include "ia/movement/Path.h"
#include "ia/save/SavedBytes.h"

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::MouvementHandlerTest {

class TPlainHandler : public TMouvementHandler {
public:
  explicit TPlainHandler(const TMouvementHandlerDescriptor *descriptor = nullptr,
                         std::int32_t kind = kHandlerLandVehicle)
      : TMouvementHandler(descriptor, kind) {}
  void ClearTarget() override {}
  // Keyframes to add at the next StepMovement.
  std::vector<TMovementKeyframe> Pending;
  void StepMovement(TMovementKeyframeList &keyframes, TZQueryBatch &batch) override {
    (void)batch;
    for (const TMovementKeyframe &keyframe : Pending) {
      keyframes.Add(keyframe);
    }
    Pending.clear();
  }
};

// A target whose destination is given.
class TFixedTarget : public TTarget {
public:
  explicit TFixedTarget(const Vector3 &destination) : Destination(destination) {}
  Vector3 GetDestination() const override { return Destination; }
  std::int32_t GetTargetKind() const override { return kTargetPositionDefaultPathFind; }
  Vector3 Destination;
};

class TTargetHandler : public TMouvementHandlerWithTarget {
public:
  TTargetHandler() : TMouvementHandlerWithTarget(nullptr, kHandlerLandVehicle) {}
  std::unique_ptr<TTarget> CreateFormationTarget(std::int32_t, const TPath &) override {
    return nullptr;
  }
  std::unique_ptr<TTarget> CreatePathTarget(const TPath &, std::int32_t, std::int32_t) override {
    return nullptr;
  }
  std::unique_ptr<TTarget> CreatePositionTargetWithSpeed(const Vector3 &point, std::int32_t,
                                                         float, float) override {
    return std::make_unique<TFixedTarget>(point);
  }
  std::unique_ptr<TTarget> CreatePositionTarget(const Vector3 &point, std::int32_t,
                                                std::int32_t) override {
    return std::make_unique<TFixedTarget>(point);
  }
  TTarget *GetTarget() const override { return Target.get(); }
  void SetTarget(std::unique_ptr<TTarget> target, bool, bool, const Vector3 &,
                 std::int32_t) override {
    Target = std::move(target);
  }
  void GetPathProgress(TPathProgress &out) const override { out = TPathProgress{}; }
  void SetSpeedLimit(float) override {}
  float GetSpeedLimit() const override { return 0.0f; }
  void SetObstacleMask(std::uint32_t) override {}
  void FaceUnit(TBaseUnite *, const void *) override {}
  void StopFacingUnit() override {}
  bool IsFacingUnit(const TBaseUnite *) const override { return false; }
  std::unique_ptr<TTarget> Target;
};

class TKeyframeRecorder : public IMovementPresentationMover {
public:
  void SendKeyframe(const TMovementKeyframe &keyframe) override { Sent.push_back(keyframe); }
  std::vector<TMovementKeyframe> Sent;
};

class TFixedOrientationSource : public IMovementOrientationSource {
public:
  bool IsOrientationActive() const override { return Active; }
  float GetOrientationHeading() const override { return Heading; }
  bool Active = true;
  float Heading = 0.0f;
};

inline std::string SavedHandlerBytes(const TMouvementHandler &handler) {
  return SaveToBytes([&](TSaveWriter &writer) { handler.FillHandlerState(writer); });
}

inline bool LoadHandlerBytes(TMouvementHandler &handler, const std::string &bytes) {
  TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  return handler.LoadHandlerState(reader.Get());
}

} // namespace Qelvane::IA::MouvementHandlerTest
