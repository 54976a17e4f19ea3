#include "ia/movement/SegmentPath.h"

#include <cmath>

namespace Qelvane::IA {

float TSegmentPath::LengthSquared() const {
  const Vector2 d = Direction();
  return d.x * d.x + d.y * d.y;
}

float TSegmentPath::Length() const {
  return std::sqrt(LengthSquared());
}

bool AreOppositeDirections(const Vector2 &a, const Vector2 &b) {
  const float dot = a.x * b.x + a.y * b.y;
  if (!(dot < 0.0f)) {
    return false;
  }
  const float aa = a.x * a.x + a.y * a.y;
  const float bb = b.x * b.x + b.y * b.y;
  return dot * dot > kOppositeTolerance * aa * bb;
}

} // namespace Qelvane::IA
