#include "core/math/MatrixBuilders.h"
#include "core/math/Plane.h"
#include "core/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

using Testing::ExpectNear;

TEST(Plane, FromPointsFacesTheCounterClockwiseSide) {
  ExpectNear(PlaneFromPoints({0, 0, 2, 1}, {1, 0, 2, 1}, {0, 1, 2, 1}), {0, 0, 1, -2}, 1e-6f);
  ExpectNear(PlaneFromPointsExact({0, 0, 2}, {0, 1, 2}, {1, 0, 2}), {0, 0, -1, 2}, 0);
}

TEST(Plane, TriangleFormsFallBackToXForDegenerateInput) {
  ExpectNear(TriangleNormal({1, 1, 1}, {2, 2, 2}, {3, 3, 3}), {1, 0, 0}, 0);
  ExpectNear(TrianglePlane({5, 1, 1}, {6, 2, 2}, {7, 3, 3}), {1, 0, 0, 5}, 0);
  // This form stores n·p = d.
  ExpectNear(TrianglePlane({0, 0, 3}, {1, 0, 3}, {0, 1, 3}), {0, 0, 1, 3}, 0);
}

TEST(Plane, AbsoluteCopyAndClipPlanes) {
  const PlanePair p = MakePlaneWithAbs({-1, 2, -3, -4});
  ExpectNear(p.abs, {1, 2, 3, 4}, 0);
  Plane planes[6];
  PlanesFromClipTransform(MakeScalingMatrix(2, 1, 1), {{-1, -1, 0, 1}, {1, 1, 1, 1}}, planes);
  ExpectNear(planes[kLeftPlane], {2, 0, 0, 1}, 0);
  ExpectNear(planes[kRightPlane], {-2, 0, 0, 1}, 0);
  ExpectNear(planes[kNearPlane], {0, 0, 1, 0}, 0);
  ExpectNear(planes[kFarPlane], {0, 0, -1, 1}, 0);
}

TEST(Plane, TransformKeepsOrientationOnlyInTheOrientedForm) {
  const Matrix4x4 shift = MakeTranslationMatrix({0, 0, 5});
  // z ≥ 1 moved by +5 becomes z ≥ 6.
  ExpectNear(TransformPlane({0, 0, 1, -1}, shift), {0, 0, 1, -6}, 1e-5f);
  ExpectNear(TransformPlaneOriented({0, 0, 1, -1}, shift), {0, 0, 1, -6}, 1e-5f);
  // z ≤ 1 (normal −z): only the oriented form keeps the inside below.
  ExpectNear(TransformPlaneOriented({0, 0, -1, 1}, shift), {0, 0, -1, 6}, 1e-5f);
  ExpectNear(TransformPlane({0, 0, -1, 1}, shift), {0, 0, 1, -6}, 1e-5f);
  // A quarter turn about z carries x ≥ 2 to y ≥ 2.
  ExpectNear(TransformPlaneOriented({1, 0, 0, -2}, MakeRotationZ(1.5707964f)), {0, 1, 0, -2}, 1e-5f);
}

} // namespace
} // namespace Qelvane
