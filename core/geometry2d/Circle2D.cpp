#include "core/geometry2d/Circle2D.h"

#include <cmath>

namespace Qelvane {

int ClassifyCircles(const Vector2 &c1, float r1, const Vector2 &c2, float r2, Vector2 &p, Vector2 &q) {
  const float dx = c2.x - c1.x, dy = c2.y - c1.y;
  const float distance2 = dx * dx + dy * dy;
  const float e = r1 - r2;
  if (distance2 == 0.0f) {
    return e == 0.0f ? 3 : (e < 0.0f ? 2 : 4);
  }
  const float sum = r1 + r2;
  if (distance2 >= sum * sum) {
    return 0;
  }
  if (distance2 - e * e <= 0.0f) {
    return e < 0.0f ? 2 : 4;
  }
  const float h = std::sqrt((sum * sum - distance2) * (distance2 - e * e));
  const float g = sum * e;
  const float k = 0.5f / distance2;
  const float mx = (c1.x + c2.x) * 0.5f, my = (c1.y + c2.y) * 0.5f;
  p = {(dx * g + dy * h) * k + mx, (dy * g - dx * h) * k + my};
  q = {(dx * g - dy * h) * k + mx, (dy * g + dx * h) * k + my};
  return 1;
}

int ClassifyCircleRecords(const Circle2D &a, const Circle2D &b, Vector2 &p, Vector2 &q) {
  return ClassifyCircles({a.x, a.y}, a.r, {b.x, b.y}, b.r, p, q);
}

} // namespace Qelvane
