#include "core/geometry2d/Line2D.h"

#include "core/math/Vector2Operations.h"

#include <cmath>

namespace Qelvane {

namespace {

float LineSide(const Line2D &line, const Vector2 &p) {
  return (line.nx * p.x + line.ny * p.y) - line.d;
}

Vector2 LineCrossingOf(const Line2D &line, const Vector2 &a, const Vector2 &b, float along) {
  const float t = (line.d - (line.nx * a.x + line.ny * a.y)) / along;
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

int LineClassifyOffTheLine(const Line2D &line, const Vector2 &a, const Vector2 &b, float along,
                           Vector2 &crossing) {
  const bool aNegative = LineSide(line, a) < 0.0f;
  const bool bNegative = LineSide(line, b) < 0.0f;
  if (!aNegative && !bNegative) {
    return 1;
  }
  if (aNegative && bNegative) {
    return 2;
  }
  crossing = LineCrossingOf(line, a, b, along);
  return aNegative ? 3 : 4;
}

} // namespace

Line2D LineThroughPoints(const Vector2 &a, const Vector2 &b) {
  const Vector2 u = NormaliseFast2D({b.x - a.x, b.y - a.y});
  const float nx = u.y, ny = -u.x;
  return {nx, ny, nx * a.x + ny * a.y};
}

float LineParameter(const Line2D &line, const Vector2 &p) {
  return line.ny * p.x - line.nx * p.y;
}

void LineParameters(const Line2D &line, const Vector2 &a, const Vector2 &b, float &ta, float &tb) {
  ta = LineParameter(line, a);
  tb = LineParameter(line, b);
}

bool SegmentCrossesLine(const Line2D &line, const Vector2 &a, const Vector2 &b) {
  return (LineSide(line, a) < 0.0f) != (LineSide(line, b) < 0.0f);
}

int ClassifySegmentAgainstLine(const Line2D &line, const Vector2 &a, const Vector2 &b,
                               Vector2 &crossing) {
  const float along = line.nx * (b.x - a.x) + line.ny * (b.y - a.y);
  if (along == 0.0f && line.nx * a.x + line.ny * a.y == line.d) {
    return 0;
  }
  return LineClassifyOffTheLine(line, a, b, along, crossing);
}

int ClassifySegmentAgainstLineWithin(const Line2D &line, const Vector2 &a, const Vector2 &b,
                                     float tolerance, Vector2 &crossing) {
  const float along = line.nx * (b.x - a.x) + line.ny * (b.y - a.y);
  const float offset = (line.nx * a.x + line.ny * a.y) - line.d;
  if (std::fabs(along) < tolerance && std::fabs(offset) < tolerance) {
    return 0;
  }
  return LineClassifyOffTheLine(line, a, b, along, crossing);
}

bool SegmentCrossingPoint(const Line2D &line, const Vector2 &a, const Vector2 &b, Vector2 &crossing) {
  if (!SegmentCrossesLine(line, a, b)) {
    return false;
  }
  crossing = LineCrossingOf(line, a, b, line.nx * (b.x - a.x) + line.ny * (b.y - a.y));
  return true;
}

} // namespace Qelvane
