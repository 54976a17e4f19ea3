#include "core/boundingvolume/BoundingPlanes.h"

#include "core/boundingvolume/OBB.h"
#include "core/boundingvolume/VolumeVisitor.h"
#include "core/math/BoxOperations.h"
#include "core/math/MatrixInverse.h"

#include <new>

namespace Qelvane::BoundingVolume {

TBoundingPlanes::TBoundingPlanes(const PlaneSetGeometry &planes) : Source(planes), Working(planes) {
  ResetPlaneSet(Working);
}

void TBoundingPlanes::OnChanged() {
  UpToDate = false;
}

void TBoundingPlanes::SetPlanes(const PlaneSetGeometry &planes) {
  Source = planes;
  UpToDate = false;
}

const PlaneSetGeometry &TBoundingPlanes::GetWorkingSet() const {
  if (!UpToDate) {
    Working = Source;
    UpToDate = true;
  }
  return Working;
}

void TBoundingPlanes::GetCorners(Vector3 corners[8]) const {
  const PlaneSetGeometry &s = GetWorkingSet();
  for (int i = 0; i < 8; ++i) {
    corners[i] = {s.corners[0][i].x, s.corners[0][i].y, s.corners[0][i].z};
  }
}

TTestResult &TBoundingPlanes::TestVolume(TTestResult &result, const TVolume &other,
                                         const TTestRequest &request) const {
  const TOBB *box = dynamic_cast<const TOBB *>(&other);
  if (box == nullptr) {
    result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
    return result;
  }
  const PlaneSetGeometry &s = GetWorkingSet();
  PlaneSetGeometry inUnitFrame;
  TransformPlaneSet(s, box->GetBoxMatrix(), inUnitFrame);
  const PlaneSetBoxResult r = PlaneSetTestUnitCube(inUnitFrame, kFirstCascadeMask, false);
  ETestAnswer isContained = AnswerUndecided;
  if (request.WantIsContained) {
    // The set lies inside its union box; the box is inside the oriented box when all its
    // corners are.
    const Matrix3x4 inverse = box->GetInverse();
    Vector4 corners[8];
    BoxCorners(s.unionBox, corners);
    bool inside = IsValidBox(s.unionBox);
    for (const Vector4 &c : corners) {
      float u[3];
      for (int i = 0; i < 3; ++i) {
        u[i] = ((inverse.m[i][0] * c.x + inverse.m[i][1] * c.y) + inverse.m[i][2] * c.z) +
               inverse.m[i][3];
        inside = inside && -1.0f <= u[i] && u[i] <= 1.0f;
      }
    }
    isContained = Answer(inside);
  }
  result.Set(Answer(r.visible), Answer(r.visible && r.crossingMask == 0), isContained);
  return result;
}

TTestResult &TBoundingPlanes::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &planes,
                                           std::uint32_t mask, const TTestRequest &) const {
  const CullResult r = PlaneSetTestFrustum(planes, GetWorkingSet(), mask);
  result.Set(Answer(r.visible), Answer(!r.crossing), AnswerUndecided);
  return result;
}

TTestResult &TBoundingPlanes::TestBox(TTestResult &result, const Box &box,
                                      const TTestRequest &request, TTestCache *) const {
  const PlaneSetGeometry &s = GetWorkingSet();
  const CullResult r = PlaneSetTestBoxPretested(s, box, kFirstCascadeMask);
  const ETestAnswer isContained =
      request.WantIsContained ? Answer(BoxInsideBox(box, s.unionBox)) : AnswerUndecided;
  result.Set(Answer(r.visible), Answer(!r.crossing), isContained);
  return result;
}

TTestResult &TBoundingPlanes::TestPoint(TTestResult &result, const Vector4 &,
                                        const TTestRequest &) const {
  result.Set(AnswerTrue, AnswerTrue, AnswerFalse);
  return result;
}

TVolume *TBoundingPlanes::Clone() const {
  return new (std::nothrow) TBoundingPlanes(*this);
}

Box &TBoundingPlanes::ComputeBounds(Box &bounds) const {
  bounds = GetWorkingSet().unionBox;
  return bounds;
}

std::int32_t TBoundingPlanes::GetTypeCode() const {
  return PlanesTypeCode;
}

void TBoundingPlanes::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
