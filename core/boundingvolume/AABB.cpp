#include "core/boundingvolume/AABB.h"

#include "core/boundingvolume/VolumeVisitor.h"
#include "core/math/PlaneSetGeometry.h"

#include <new>

namespace Qelvane::BoundingVolume {

TAABB::TAABB(const Box &box)
    : Min{box.min.x, box.min.y, box.min.z}, Max{box.max.x, box.max.y, box.max.z} {}

Box TAABB::GetBox() const {
  return {{Min.x, Min.y, Min.z, 1.0f}, {Max.x, Max.y, Max.z, 1.0f}};
}

TTestResult &TAABB::TestVolume(TTestResult &result, const TVolume &, const TTestRequest &) const {
  result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
  return result;
}

TTestResult &TAABB::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &planes,
                                 std::uint32_t mask, const TTestRequest &) const {
  const CullResult r = PlaneSetTestBoxPretested(planes, GetBox(), mask);
  result.Set(Answer(r.visible), AnswerUndecided, Answer(!r.crossing));
  return result;
}

TTestResult &TAABB::TestBox(TTestResult &result, const Box &o, const TTestRequest &request,
                            TTestCache *) const {
  const bool overlap = Max.x >= o.min.x && o.max.x >= Min.x && Max.y >= o.min.y &&
                       o.max.y >= Min.y && Max.z >= o.min.z && o.max.z >= Min.z;
  if (!overlap) {
    result.Set(AnswerFalse, AnswerFalse, AnswerFalse);
    return result;
  }
  ETestAnswer contains = AnswerUndecided, isContained = AnswerUndecided;
  if (request.WantContains) {
    contains = Answer(o.min.x >= Min.x && o.min.y >= Min.y && o.min.z >= Min.z &&
                      o.max.x <= Max.x && o.max.y <= Max.y && o.max.z <= Max.z);
  }
  if (request.WantIsContained) {
    isContained = Answer(Min.x >= o.min.x && Min.y >= o.min.y && Min.z >= o.min.z &&
                         Max.x <= o.max.x && Max.y <= o.max.y && Max.z <= o.max.z);
  }
  result.Set(AnswerTrue, contains, isContained);
  return result;
}

TTestResult &TAABB::TestPoint(TTestResult &result, const Vector4 &p, const TTestRequest &) const {
  const bool inside = Min.x <= p.x && Min.y <= p.y && Min.z <= p.z && 1.0f <= p.w &&
                      p.x <= Max.x && p.y <= Max.y && p.z <= Max.z && p.w <= 1.0f;
  result.Set(Answer(inside), Answer(inside), AnswerFalse);
  return result;
}

TVolume *TAABB::Clone() const {
  return new (std::nothrow) TAABB(*this);
}

Box &TAABB::ComputeBounds(Box &bounds) const {
  const float tx = Placement.m[0][3], ty = Placement.m[1][3], tz = Placement.m[2][3];
  bounds = {{Min.x + tx, Min.y + ty, Min.z + tz, 1.0f}, {Max.x + tx, Max.y + ty, Max.z + tz, 1.0f}};
  return bounds;
}

std::int32_t TAABB::GetTypeCode() const {
  return AABBTypeCode;
}

void TAABB::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
