#include "ia/movement/MouvementHandlerWithTarget.h"

#include "ia/groups/Target.h"
#include "ia/groups/TargetWithPath.h"
#include "ia/movement/Path.h"

#include <limits>

namespace Qelvane::IA {

void TMouvementHandlerWithTarget::ClearTarget() {
  SetTarget(CreateIdleTarget(), false, false, Vector3{}, 0);
}

void TMouvementHandlerWithTarget::GetTargetDestination(Vector3 &out) const {
  constexpr float kUndefined = std::numeric_limits<float>::infinity();
  if (const TTarget *target = GetTarget()) {
    const Vector3 destination = target->GetDestination();
    if (destination.x != kUndefined || destination.y != kUndefined ||
        destination.z != kUndefined) {
      out = destination;
      return;
    }
  }
  out = GetPosition();
}

void TMouvementHandlerWithTarget::GetNextPathPoint(Vector2 &out) const {
  TPathProgress progress;
  GetPathProgress(progress);
  if (progress.IsEmpty() || progress.SegmentIndex < 0 ||
      static_cast<std::uint32_t>(progress.SegmentIndex) >= progress.Path->GetSegmentCount()) {
    out = Vector2{GetPosition().x, GetPosition().y};
    return;
  }
  out = progress.Path->GetSegment(static_cast<std::uint32_t>(progress.SegmentIndex)).End;
}

bool TMouvementHandlerWithTarget::IsAtPathEnd() const {
  TPathProgress progress;
  GetPathProgress(progress);
  if (progress.IsEmpty()) {
    return true;
  }
  const std::uint32_t last = progress.Path->GetSegmentCount() - 1;
  if (progress.SegmentIndex != static_cast<std::int32_t>(last)) {
    return false;
  }
  const Vector2 end = progress.Path->GetSegment(last).End;
  const float dx = progress.Point.x - end.x;
  const float dy = progress.Point.y - end.y;
  return dx * dx + dy * dy < 1.0f;
}

float TMouvementHandlerWithTarget::GetRemainingPathLength() const {
  TPathProgress progress;
  GetPathProgress(progress);
  return progress.IsEmpty() ? 0.0f : progress.GetRemainingLength();
}

const TPath *TMouvementHandlerWithTarget::GetTargetPath() const {
  const auto *target = dynamic_cast<const TTargetWithPath *>(GetTarget());
  return target != nullptr ? &target->GetPath() : nullptr;
}

bool TMouvementHandlerWithTarget::IsTargetFlagged() const {
  const TPath *path = GetTargetPath();
  return path != nullptr && path->IsSharedRoute();
}

} // namespace Qelvane::IA
