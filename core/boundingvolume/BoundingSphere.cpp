#include "core/boundingvolume/BoundingSphere.h"

#include "core/boundingvolume/VolumeVisitor.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Qelvane::BoundingVolume {

TBoundingSphere::TBoundingSphere(float radius) : Radius(radius) {}

void TBoundingSphere::OnChanged() {
  WorldRadiusValid = false;
}

void TBoundingSphere::SetRadius(float radius) {
  Radius = radius;
  WorldRadiusValid = false;
}

// The radius scales by a bound of the placement's largest stretch (its largest singular value):
// the square root of the largest absolute row sum of MᵀM, which bounds that matrix's largest
// eigenvalue. It is exact for a scale followed by a rotation and for an axis scale after a
// rotation about one axis, and never below the true stretch, so the image of the sphere stays
// inside the world sphere and its bounds. The sums run in double so that rounding cannot take
// the bound below the stretch it is exact for.
float TBoundingSphere::GetWorldRadius() const {
  if (!WorldRadiusValid) {
    const Matrix3x4 &p = Placement;
    double gram[3][3];
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        gram[j][k] = double(p.m[0][j]) * p.m[0][k] + double(p.m[1][j]) * p.m[1][k] +
                     double(p.m[2][j]) * p.m[2][k];
      }
    }
    double largest = 0.0;
    for (const auto &row : gram) {
      largest = std::max(largest, std::fabs(row[0]) + std::fabs(row[1]) + std::fabs(row[2]));
    }
    WorldRadius = static_cast<float>(double(Radius) * std::sqrt(largest));
    WorldRadiusValid = true;
  }
  return WorldRadius;
}

Vector4 TBoundingSphere::GetCentre() const {
  return {Placement.m[0][3], Placement.m[1][3], Placement.m[2][3], 1.0f};
}

TTestResult &TBoundingSphere::TestVolume(TTestResult &result, const TVolume &,
                                         const TTestRequest &) const {
  result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
  return result;
}

TTestResult &TBoundingSphere::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &,
                                           std::uint32_t, const TTestRequest &) const {
  result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
  return result;
}

TTestResult &TBoundingSphere::TestBox(TTestResult &result, const Box &box,
                                      const TTestRequest &request, TTestCache *) const {
  const float r = GetWorldRadius();
  const Vector4 c = GetCentre();
  float d2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float ci = (&c.x)[i], lo = (&box.min.x)[i], hi = (&box.max.x)[i];
    if (ci < lo) {
      d2 += (ci - lo) * (ci - lo);
    } else if (ci > hi) {
      d2 += (ci - hi) * (ci - hi);
    }
  }
  const bool intersects = r * r >= d2;
  ETestAnswer isContained = AnswerUndecided;
  if (intersects && d2 == 0.0f && request.WantIsContained) {
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      const float lo = (&box.min.x)[i], hi = (&box.max.x)[i];
      const float m = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
      inside = inside && std::fabs(m - (&c.x)[i]) + r <= h;
    }
    isContained = Answer(inside);
  }
  result.Set(Answer(intersects), AnswerUndecided, isContained);
  return result;
}

TTestResult &TBoundingSphere::TestPoint(TTestResult &result, const Vector4 &point,
                                        const TTestRequest &) const {
  const float r = GetWorldRadius();
  const Vector4 c = GetCentre();
  const float dx = c.x - point.x, dy = c.y - point.y, dz = c.z - point.z;
  const bool inside = r * r >= (dx * dx + dy * dy) + dz * dz;
  result.Set(Answer(inside), Answer(inside), Answer(inside && r == 0.0f));
  return result;
}

TVolume *TBoundingSphere::Clone() const {
  return new (std::nothrow) TBoundingSphere(*this);
}

Box &TBoundingSphere::ComputeBounds(Box &bounds) const {
  const float r = GetWorldRadius();
  const Vector4 c = GetCentre();
  bounds = {{c.x - r, c.y - r, c.z - r, 1.0f}, {c.x + r, c.y + r, c.z + r, 1.0f}};
  return bounds;
}

std::int32_t TBoundingSphere::GetTypeCode() const {
  return SphereTypeCode;
}

void TBoundingSphere::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
