#include "core/boundingvolume/BoundingFrustum.h"

#include "core/boundingvolume/OBB.h"
#include "core/boundingvolume/VolumeVisitor.h"
#include "core/math/BoxOperations.h"
#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"

#include <cstring>
#include <new>

namespace Qelvane::BoundingVolume {

namespace {

// Half size of the cube a point volume stands for in the frustum's box test: a point has no
// extent, and the pretest's strict comparisons would reject a box of none.
constexpr float kFrustumPointInflation = 0.1f;


} // namespace

TBoundingFrustum::TBoundingFrustum() : Projection{}, ClipBox(MakeEmptyBox()), UpToDate(true) {
  std::memset(static_cast<void *>(&Geometry), 0, sizeof(Geometry));
  ResetFrustumBoxes(Geometry);
}

TBoundingFrustum::TBoundingFrustum(const Matrix4x4 &projection, const Box &clipBox)
    : Projection(projection), ClipBox(clipBox), UpToDate(false) {
  std::memset(static_cast<void *>(&Geometry), 0, sizeof(Geometry));
  ResetFrustumBoxes(Geometry);
  Refreshed();
}

void TBoundingFrustum::OnChanged() {
  UpToDate = false;
}

void TBoundingFrustum::SetProjection(const Matrix4x4 &projection) {
  Projection = projection;
  UpToDate = false;
}

void TBoundingFrustum::SetClipBox(const Box &clipBox) {
  ClipBox = clipBox;
  UpToDate = false;
}

void TBoundingFrustum::GetProjection(float clipBox[6], Matrix4x4 &inverseClipTransform) const {
  const float values[6] = {ClipBox.min.x, ClipBox.min.y, ClipBox.min.z,
                           ClipBox.max.x, ClipBox.max.y, ClipBox.max.z};
  std::memcpy(clipBox, values, sizeof(values));
  inverseClipTransform = InvertMatrix(Geometry.clipTransform);
}

const FrustumGeometry &TBoundingFrustum::Refreshed() const {
  if (!UpToDate) {
    const Matrix4x4 worldToView = TransposeAffine3x4To4x4(InvertAffineMatrix(Placement));
    BuildFrustum(Geometry, Multiply(worldToView, Projection), ClipBox);
    UpToDate = true;
  }
  return Geometry;
}

TTestResult &TBoundingFrustum::TestVolume(TTestResult &result, const TVolume &other,
                                          const TTestRequest &request) const {
  const FrustumGeometry &f = Refreshed();
  CullResult r{};
  ETestAnswer isContained = AnswerUndecided;
  switch (other.GetTypeCode()) {
  case OBBTypeCode: {
    const TOBB &box = static_cast<const TOBB &>(other);
    FrustumGeometry inUnitFrame;
    BuildFrustumPlanes(inUnitFrame,
                       Multiply(TransposeAffine3x4To4x4(box.GetBoxMatrix()), f.clipTransform));
    r = FrustumTestUnitCube(inUnitFrame, false);
    if (request.WantIsContained) {
      const Matrix3x4 inverse = box.GetInverse();
      Vector4 corners[8];
      FrustumWorldCorners(f, corners);
      bool inside = true;
      for (const Vector4 &c : corners) {
        for (int i = 0; i < 3; ++i) {
          const float u = ((inverse.m[i][0] * c.x + inverse.m[i][1] * c.y) +
                           inverse.m[i][2] * c.z) +
                          inverse.m[i][3];
          inside = inside && -1.0f <= u && u <= 1.0f;
        }
      }
      isContained = Answer(inside);
    }
    break;
  }
  case AABBTypeCode:
  case PointTypeCode: {
    Box o;
    other.ComputeBounds(o);
    if (other.GetTypeCode() == PointTypeCode) {
      const float e = kFrustumPointInflation;
      o = {{o.min.x - e, o.min.y - e, o.min.z - e, 1.0f}, {o.max.x + e, o.max.y + e, o.max.z + e, 1.0f}};
    }
    r = FrustumTestBoxPretested(f, o);
    if (request.WantIsContained) {
      isContained = Answer(BoxInsideBox(o, f.worldBox));
    }
    break;
  }
  default:
    result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
    return result;
  }
  result.Set(Answer(r.visible), Answer(!r.crossing), isContained);
  return result;
}

TTestResult &TBoundingFrustum::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &,
                                            std::uint32_t, const TTestRequest &) const {
  result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
  return result;
}

TTestResult &TBoundingFrustum::TestBox(TTestResult &result, const Box &box,
                                       const TTestRequest &request, TTestCache *) const {
  const FrustumGeometry &f = Refreshed();
  const CullResult r = FrustumTestBoxPretested(f, box);
  const ETestAnswer isContained =
      request.WantIsContained ? Answer(BoxInsideBox(box, f.worldBox)) : AnswerUndecided;
  result.Set(Answer(r.visible), Answer(!r.crossing), isContained);
  return result;
}

TTestResult &TBoundingFrustum::TestPoint(TTestResult &result, const Vector4 &point,
                                         const TTestRequest &) const {
  const CullResult r = FrustumTestPoint(Refreshed(), point);
  result.Set(Answer(r.visible), Answer(r.visible), AnswerFalse);
  return result;
}

TVolume *TBoundingFrustum::Clone() const {
  return new (std::nothrow) TBoundingFrustum(*this);
}

Box &TBoundingFrustum::ComputeBounds(Box &bounds) const {
  bounds = Refreshed().worldBox;
  return bounds;
}

std::int32_t TBoundingFrustum::GetTypeCode() const {
  return FrustumTypeCode;
}

void TBoundingFrustum::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
