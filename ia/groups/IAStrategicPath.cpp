#include "ia/groups/IAStrategicPath.h"

#include "ia/movement/Path.h"

#include <cmath>

namespace Qelvane::IA {
namespace {

float StrategicDistance(const Vector2 &a, const Vector2 &b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Every point strictly between anchor and k lies within tolerance of the line through them. A
// line whose ends coincide degenerates to its point: the distance to it is then measured.
bool WithinThinTolerance(const TStrategicPointList &points, std::uint32_t anchor, std::uint32_t k,
                         float tolerance) {
  const Vector2 &a = points[anchor];
  const float dx = points[k].x - a.x;
  const float dy = points[k].y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  for (std::uint32_t i = anchor + 1; i < k; ++i) {
    const float px = points[i].x - a.x;
    const float py = points[i].y - a.y;
    const float distance =
        length > 0.0f ? std::fabs((px * -dy + py * dx) / length) : std::sqrt(px * px + py * py);
    if (!(distance <= tolerance)) {
      return false;
    }
  }
  return true;
}

} // namespace

TIAStrategicPath::TIAStrategicPath(float x1, float y1, float x2, float y2) {
  Points.push_back({x1, y1});
  Points.push_back({x2, y2});
  Length = StrategicDistance(Points[0], Points[1]);
}

TIAStrategicPath::TIAStrategicPath(const TPath &path, std::uint32_t first) {
  const std::uint32_t count = path.GetSegmentCount();
  if (first >= count) {
    return;
  }
  for (std::uint32_t i = first; i < count; ++i) {
    Points.push_back(path.GetSegment(i).Start);
  }
  Points.push_back(path.GetSegment(count - 1).End);
  RecomputeLength();
}

void TIAStrategicPath::RecomputeLength() {
  const std::uint32_t segments = Points.size() > 1 ? Points.size() - 1 : 0;
  float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const std::uint32_t lanesEnd = segments / 4 * 4;
  std::uint32_t i = 0;
  for (; i < lanesEnd; i += 4) {
    for (std::uint32_t lane = 0; lane < 4; ++lane) {
      sums[lane] += StrategicDistance(Points[i + lane], Points[i + lane + 1]);
    }
  }
  float total = ((sums[3] + sums[2]) + sums[1]) + sums[0];
  for (; i < segments; ++i) {
    total += StrategicDistance(Points[i], Points[i + 1]);
  }
  Length = total;
}

void TIAStrategicPath::Thin(float tolerance) {
  const std::uint32_t count = Points.size();
  TStrategicPointList kept;
  std::uint32_t anchor = 0;
  while (anchor < count) {
    kept.push_back(Points[anchor]);
    std::uint32_t j = anchor + 1;
    std::uint32_t limit = count;
    // Steps of 4, 2, 1 points: a long straight run is crossed in few line tests.
    for (std::uint32_t step = 4; step > 0; step /= 2) {
      while (j + step < limit) {
        const std::uint32_t k = j + step;
        if (WithinThinTolerance(Points, anchor, k, tolerance)) {
          j = k;
        } else {
          limit = k;
          break;
        }
      }
    }
    anchor = j;
  }
  if (kept.size() < count) {
    Points = kept;
  }
}

std::uint32_t ReleaseStrategicPathPoolChunks() {
  return TIAStrategicPath::ReleaseFreePoolChunks();
}

} // namespace Qelvane::IA
