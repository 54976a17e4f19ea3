#include "core/boundingvolume/BoundingPoint.h"

#include "core/boundingvolume/VolumeVisitor.h"
#include "core/math/PlaneSetGeometry.h"

#include <new>

namespace Qelvane::BoundingVolume {

TBoundingPoint::TBoundingPoint(const Vector3 &point) : LocalPoint(point), WorldPoint(point) {
  OnChanged();
}

void TBoundingPoint::OnChanged() {
  const Matrix3x4 &p = Placement;
  const Vector3 &l = LocalPoint;
  float out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = ((p.m[i][0] * l.x + p.m[i][1] * l.y) + p.m[i][2] * l.z) + p.m[i][3];
  }
  WorldPoint = {out[0], out[1], out[2]};
}

TTestResult &TBoundingPoint::TestVolume(TTestResult &result, const TVolume &,
                                        const TTestRequest &) const {
  result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
  return result;
}

TTestResult &TBoundingPoint::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &planes,
                                          std::uint32_t mask, const TTestRequest &) const {
  const Vector4 q{WorldPoint.x, WorldPoint.y, WorldPoint.z, 1.0f};
  bool inside = true;
  for (int i = 0; i < 6 && inside; ++i) {
    if (((mask >> i) & 1u) != 0 && PlaneDistance(planes.planes[i].plane, q) < 0.0f) {
      inside = false;
    }
  }
  result.Set(Answer(inside), AnswerFalse, Answer(inside));
  return result;
}

TTestResult &TBoundingPoint::TestBox(TTestResult &result, const Box &box,
                                     const TTestRequest &request, TTestCache *) const {
  const Vector3 &q = WorldPoint;
  const bool inside = box.min.x <= q.x && box.min.y <= q.y && box.min.z <= q.z &&
                      box.min.w <= 1.0f && q.x <= box.max.x && q.y <= box.max.y &&
                      q.z <= box.max.z && 1.0f <= box.max.w;
  if (!inside) {
    result.Set(AnswerFalse, AnswerFalse, AnswerFalse);
    return result;
  }
  const ETestAnswer contains = request.WantContains ? Answer(box.min == box.max) : AnswerUndecided;
  result.Set(AnswerTrue, contains, AnswerTrue);
  return result;
}

TTestResult &TBoundingPoint::TestPoint(TTestResult &result, const Vector4 &point,
                                       const TTestRequest &) const {
  const bool same = WorldPoint.x == point.x && WorldPoint.y == point.y && WorldPoint.z == point.z;
  result.Set(Answer(same), Answer(same), Answer(same));
  return result;
}

TVolume *TBoundingPoint::Clone() const {
  return new (std::nothrow) TBoundingPoint(*this);
}

Box &TBoundingPoint::ComputeBounds(Box &bounds) const {
  const Vector4 q{WorldPoint.x, WorldPoint.y, WorldPoint.z, 1.0f};
  bounds = {q, q};
  return bounds;
}

std::int32_t TBoundingPoint::GetTypeCode() const {
  return PointTypeCode;
}

void TBoundingPoint::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
