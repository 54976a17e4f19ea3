// A movement handler that order states steer: it takes targets (a point, a path, a formation
// slot), reports its progress along the target's path, caps its speed and can keep its hull
// turned toward a unit. The land vehicle and the helicopter build on it; the targets and their
// paths are the group layer's.
#pragma once

#include "ia/movement/MouvementHandler.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TPath;
class TTarget;
struct TPathProgress;

class TMouvementHandlerWithTarget : public TMouvementHandler {
public:
  using TMouvementHandler::TMouvementHandler;
  using TMouvementHandler::GetDestination;

  // Targets the handler can follow; handlers without such a target answer null.
  virtual std::unique_ptr<TTarget> CreateFormationTarget(std::int32_t slot, const TPath &path) = 0;
  virtual std::unique_ptr<TTarget> CreatePathTarget(const TPath &path, std::int32_t a,
                                                    std::int32_t b) = 0;
  virtual std::unique_ptr<TTarget> CreatePositionTargetWithSpeed(const Vector3 &point,
                                                                 std::int32_t a, float x,
                                                                 float y) = 0;
  virtual std::unique_ptr<TTarget> CreatePositionTarget(const Vector3 &point, std::int32_t a,
                                                        std::int32_t b) = 0;
  // Helicopter targets; none here.
  virtual std::unique_ptr<TTarget> CreateDefaultTarget() { return nullptr; }
  virtual std::unique_ptr<TTarget> CreateIdleTarget() { return nullptr; }
  virtual std::unique_ptr<TTarget> CreateLandingTarget(const Vector3 &point) {
    (void)point;
    return nullptr;
  }
  virtual std::unique_ptr<TTarget> CreateAuxiliaryTarget(std::int32_t a, std::int32_t b) {
    (void)a, (void)b;
    return nullptr;
  }
  // The current target; null when none.
  virtual TTarget *GetTarget() const = 0;
  // Replaces the current target (null stops).
  virtual void SetTarget(std::unique_ptr<TTarget> target, bool checkTurn, bool b,
                         const Vector3 &point, std::int32_t orderId) = 0;
  // The current target's path, the point reached on it and the segment index.
  virtual void GetPathProgress(TPathProgress &out) const = 0;
  // A speed cap below MaxSpeed.
  virtual void SetSpeedLimit(float value) = 0;
  virtual float GetSpeedLimit() const = 0;
  // The obstacle mask used in the collision world.
  virtual void SetObstacleMask(std::uint32_t mask) = 0;
  // Keeping the hull turned toward a unit.
  virtual void FaceUnit(TBaseUnite *unit, const void *requester) = 0;
  virtual void StopFacingUnit() = 0;
  virtual bool IsFacingUnit(const TBaseUnite *unit) const = 0;
  // Whether to reach the path's end driving backward.
  virtual bool ShouldReverse(const TPath &path) const {
    (void)path;
    return false;
  }

  // Sets the idle target.
  void ClearTarget() override;
  // The target's destination.
  void GetDestination(Vector3 &out) const override { GetTargetDestination(out); }
  // The target's destination when it has one (not the undefined point), else the position.
  void GetTargetDestination(Vector3 &out) const;
  // Without a path the unit's own position (x, y), else the end of the current segment.
  void GetNextPathPoint(Vector2 &out) const;
  // True without a path, or on the last segment within 1 unit of the path's last point.
  bool IsAtPathEnd() const;
  float GetRemainingPathLength() const;
  // The current target's path (null without one) and whether it is a shared route.
  const TPath *GetTargetPath() const;
  bool IsTargetFlagged() const;
};

} // namespace Qelvane::IA
