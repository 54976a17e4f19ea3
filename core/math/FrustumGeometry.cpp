#include "core/math/FrustumGeometry.h"

#include "core/math/BoxOperations.h"
#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"
#include "core/math/ReciprocalEstimate.h"
#include "core/math/SimdLanes.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace Qelvane {

namespace {

Vector4 FrustumScaled(const Vector4 &p, float s) {
  return {p.x * s, p.y * s, p.z * s, p.w * s};
}

float FrustumNormalFactor(const Vector4 &p) {
  const float s = (p.x * p.x + p.y * p.y) + p.z * p.z;
  return RefineReciprocalSqrt(s, ReciprocalSqrtEstimate(s));
}

// Normalises left, bottom, near and far by their own lengths; right and top take the factor of
// their opposite plane (equal lengths for centred projections, and only signs of s ± r matter).
void StoreFrustumPlanes(FrustumGeometry &f, const Matrix4x4 &m, const Box &clipBox) {
  Plane raw[6];
  PlanesFromClipTransform(m, clipBox, raw);
  const float leftFactor = FrustumNormalFactor(raw[kLeftPlane]);
  const float bottomFactor = FrustumNormalFactor(raw[kBottomPlane]);
  const float factors[6] = {leftFactor,   leftFactor, bottomFactor, bottomFactor,
                            FrustumNormalFactor(raw[kNearPlane]),
                            FrustumNormalFactor(raw[kFarPlane])};
  for (int i = 0; i < 6; ++i) {
    f.planes[i] = MakePlaneWithAbs(FrustumScaled(raw[i], factors[i]));
  }
  for (int lane = 0; lane < 4; ++lane) {
    for (int i = 0; i < 4; ++i) {
      (&f.sidePlanes[lane].x)[i] = (&f.planes[i].plane.x)[lane];
    }
    (&f.capPlanes[lane].x)[0] = (&f.planes[kNearPlane].plane.x)[lane];
    (&f.capPlanes[lane].x)[1] = (&f.planes[kFarPlane].plane.x)[lane];
    (&f.capPlanes[lane].x)[2] = 0.0f;
    (&f.capPlanes[lane].x)[3] = 0.0f;
  }
}

Vector4 FrustumRowTimes(const Vector4 &p, const Matrix4x4 &m) {
  return Simd::Store(Simd::RowTimes4x4(Simd::Load(p), m));
}

bool FrustumIsStandardClipBox(const Box &b) {
  return BoxEqual(b, MakeStandardClipBox());
}

// Homogeneous world corners of the clip box: for the standard box ±r0 ± r1 ± r2 + r3 of M⁻¹,
// otherwise the stored clip corners times M⁻¹.
void FrustumHomogeneousCorners(const Matrix4x4 &inverse, const Box &clipBox,
                               const Vector4 clipCorners[8], Vector4 out[8]) {
  if (FrustumIsStandardClipBox(clipBox)) {
    const __m128 r0 = Simd::Row(inverse, 0), r1 = Simd::Row(inverse, 1);
    const __m128 r2 = Simd::Row(inverse, 2), r3 = Simd::Row(inverse, 3);
    for (int i = 0; i < 8; ++i) {
      __m128 c = (i & 4) ? r0 : _mm_sub_ps(_mm_setzero_ps(), r0);
      c = (i & 2) ? _mm_add_ps(c, r1) : _mm_sub_ps(c, r1);
      c = (i & 1) ? _mm_add_ps(c, r2) : _mm_sub_ps(c, r2);
      out[i] = Simd::Store(_mm_add_ps(c, r3));
    }
    return;
  }
  for (int i = 0; i < 8; ++i) {
    out[i] = FrustumRowTimes(clipCorners[i], inverse);
  }
}

Box FrustumAffineBox(const Vector4 corners[8]) {
  Box box = MakeEmptyBox();
  for (int i = 0; i < 8; ++i) {
    ExtendBox(box, corners[i]);
  }
  return box;
}

bool FrustumStrictOverlap(const Box &a, const Box &b, int axes) {
  for (int i = 0; i < axes; ++i) {
    if (!((&a.min.x)[i] < (&b.max.x)[i] && (&b.min.x)[i] < (&a.max.x)[i])) {
      return false;
    }
  }
  return true;
}

struct FrustumBoxLanes {
  __m128 cx, cy, cz, ex, ey, ez;
};

FrustumBoxLanes FrustumSplitBox(const Box &box) {
  const __m128 lo = Simd::Load(box.min), hi = Simd::Load(box.max);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 c = _mm_mul_ps(_mm_add_ps(lo, hi), half);
  const __m128 e = _mm_mul_ps(_mm_sub_ps(hi, lo), half);
  return {Simd::Splat<0>(c), Simd::Splat<1>(c), Simd::Splat<2>(c),
          Simd::Splat<0>(e), Simd::Splat<1>(e), Simd::Splat<2>(e)};
}

// s and r of four transposed planes.
void FrustumGroupSpan(const Vector4 planes[4], const FrustumBoxLanes &b, __m128 &s, __m128 &r) {
  const __m128 x = Simd::Load(planes[0]), y = Simd::Load(planes[1]);
  const __m128 z = Simd::Load(planes[2]), d = Simd::Load(planes[3]);
  s = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b.cx, x), _mm_mul_ps(b.cy, y)),
                            _mm_mul_ps(b.cz, z)),
                 d);
  r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b.ex, Simd::Abs(x)), _mm_mul_ps(b.ey, Simd::Abs(y))),
                 _mm_mul_ps(b.ez, Simd::Abs(z)));
}

// Thresholds of the cap group: the two zero planes in lanes 2 and 3 compare against −1 so that
// they never reject or cross.
inline __m128 FrustumCapThresholds() {
  return _mm_set_ps(-1.0f, -1.0f, 0.0f, 0.0f);
}

CullResult FrustumTestLanes(const FrustumGeometry &f, const FrustumBoxLanes &b, bool withCaps) {
  __m128 s, r;
  FrustumGroupSpan(f.sidePlanes, b, s, r);
  if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(s, r), _mm_setzero_ps())) != 0) {
    return {false, true};
  }
  bool crossing = _mm_movemask_ps(_mm_cmple_ps(_mm_sub_ps(s, r), _mm_setzero_ps())) != 0;
  if (!withCaps) {
    return {true, crossing};
  }
  FrustumGroupSpan(f.capPlanes, b, s, r);
  const __m128 threshold = FrustumCapThresholds();
  if (_mm_movemask_ps(_mm_cmpnge_ps(_mm_add_ps(s, r), threshold)) != 0) {
    return {false, true};
  }
  if (!crossing && _mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(s, r), threshold)) != 0xF) {
    crossing = true;
  }
  return {true, crossing};
}

} // namespace

Box MakeStandardClipBox() {
  return MakeUnitCube();
}

void BuildFrustum(FrustumGeometry &f, const Matrix4x4 &m, const Matrix4x4 &inverse,
                  const Box &clipBox, bool inverseIsAffine) {
  f.clipTransform = m;
  StoreFrustumPlanes(f, m, clipBox);
  if (FrustumIsStandardClipBox(clipBox)) {
    f.clipBox = clipBox;
  } else if (!BoxEqual(f.clipBox, clipBox)) {
    f.clipBox = clipBox;
    BoxCorners(clipBox, f.clipCorners);
  }
  Vector4 corners[8];
  FrustumHomogeneousCorners(inverse, f.clipBox, f.clipCorners, corners);
  f.worldBox = inverseIsAffine ? FrustumAffineBox(corners) : FrustumWorldBox(corners);
}

void BuildFrustum(FrustumGeometry &f, const Matrix4x4 &m, const Box &clipBox) {
  Matrix4x4 inverse;
  const bool affine = InvertMatrix(m, inverse);
  BuildFrustum(f, m, inverse, clipBox, affine);
}

void BuildFrustum(FrustumGeometry &f, const Matrix3x4 &m, const Matrix3x4 &inverse,
                  const Box &clipBox) {
  BuildFrustum(f, TransposeAffine3x4To4x4(m), TransposeAffine3x4To4x4(inverse), clipBox, true);
}

void BuildFrustumFromInverse(FrustumGeometry &f, const Matrix4x4 &inverse, const Box &clipBox) {
  Matrix4x4 m;
  InvertMatrix(inverse, m);
  const bool affine = inverse.m[0][3] == 0.0f && inverse.m[1][3] == 0.0f &&
                      inverse.m[2][3] == 0.0f && inverse.m[3][3] == 1.0f;
  BuildFrustum(f, m, inverse, clipBox, affine);
}

void BuildFrustumPlanes(FrustumGeometry &f, const Matrix4x4 &m) {
  StoreFrustumPlanes(f, m, MakeStandardClipBox());
}

void FrustumCorners(Vector4 corners[4]) {
  for (int i = 0; i < 4; ++i) {
    const float w = corners[i].w;
    const float r = RefineReciprocal(w, ReciprocalEstimate(w));
    corners[i] = {corners[i].x * r, corners[i].y * r, corners[i].z * r, 1.0f};
  }
}

Box FrustumWorldBox(const Vector4 corners[8]) {
  Vector4 divided[8];
  std::memcpy(divided, corners, sizeof(divided));
  FrustumCorners(divided);
  FrustumCorners(divided + 4);
  return FrustumAffineBox(divided);
}

void FrustumWorldCorners(const FrustumGeometry &f, Vector4 corners[8]) {
  Matrix4x4 inverse;
  InvertMatrix(f.clipTransform, inverse);
  Vector4 clip[8];
  BoxCorners(f.clipBox, clip);
  for (int i = 0; i < 8; ++i) {
    corners[i] = FrustumRowTimes(clip[i], inverse);
  }
  FrustumCorners(corners);
  FrustumCorners(corners + 4);
}

void CopyFrustum(FrustumGeometry &to, const FrustumGeometry &from) {
  to = from;
}

void ResetFrustumBoxes(FrustumGeometry &f) {
  f.clipBox = MakeEmptyBox();
  f.worldBox = MakeEmptyBox();
}

void GetFrustumPlanes(const FrustumGeometry &f, Plane planes[6]) {
  for (int i = 0; i < 6; ++i) {
    planes[i] = f.planes[i].plane;
  }
}

Plane GetNearPlane(const FrustumGeometry &f) {
  return f.planes[kNearPlane].plane;
}

const Box &FrustumWorldBoxOf(const FrustumGeometry &f) {
  return f.worldBox;
}

const Matrix4x4 &FrustumTransformOf(const FrustumGeometry &f) {
  return f.clipTransform;
}

void SweepFrustum(FrustumGeometry &f, const Vector4 &v) {
  for (int i = kLeftPlane; i <= kNearPlane; ++i) {
    Plane &p = f.planes[i].plane;
    const float t = std::min((p.x * v.x + p.y * v.y) + p.z * v.z, 0.0f);
    if (t < 0.0f) {
      p.w = p.w - t;
      f.planes[i] = MakePlaneWithAbs(p);
      if (i < kNearPlane) {
        (&f.sidePlanes[3].x)[i] = p.w;
      } else {
        f.capPlanes[3].x = p.w;
      }
    }
  }
  // Keep each bound unless the moved one is strictly beyond it, so that a zero sweep leaves
  // every bit (signed zeros included) as it was.
  Box &w = f.worldBox;
  const Box moved{{w.min.x + v.x, w.min.y + v.y, w.min.z + v.z, w.min.w},
                  {w.max.x + v.x, w.max.y + v.y, w.max.z + v.z, w.max.w}};
  for (int i = 0; i < 3; ++i) {
    float &lo = (&w.min.x)[i];
    float &hi = (&w.max.x)[i];
    if ((&moved.min.x)[i] < lo) {
      lo = (&moved.min.x)[i];
    }
    if ((&moved.max.x)[i] > hi) {
      hi = (&moved.max.x)[i];
    }
  }
}

CullResult FrustumTestBox(const FrustumGeometry &f, const Box &box) {
  return FrustumTestLanes(f, FrustumSplitBox(box), true);
}

bool FrustumTestBoxVisible(const FrustumGeometry &f, const Box &box) {
  return FrustumTestBox(f, box).visible;
}

CullResult FrustumTestBox4(const FrustumGeometry &f, const Box &box) {
  return FrustumTestLanes(f, FrustumSplitBox(box), false);
}

bool FrustumTestBoxMask(const FrustumGeometry &f, const Box &box, std::uint32_t &crossingMask) {
  crossingMask = 0;
  if (!FrustumStrictOverlap(box, f.worldBox, 3)) {
    return false;
  }
  const FrustumBoxLanes b = FrustumSplitBox(box);
  __m128 s, r;
  FrustumGroupSpan(f.sidePlanes, b, s, r);
  if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(s, r), _mm_setzero_ps())) != 0) {
    return false;
  }
  std::uint32_t mask = _mm_movemask_ps(_mm_cmplt_ps(_mm_sub_ps(s, r), _mm_setzero_ps()));
  FrustumGroupSpan(f.capPlanes, b, s, r);
  const __m128 threshold = FrustumCapThresholds();
  if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(s, r), threshold)) != 0) {
    return false;
  }
  mask |= _mm_movemask_ps(_mm_cmplt_ps(_mm_sub_ps(s, r), threshold));
  crossingMask = mask;
  return true;
}

CullResult FrustumTestBoxPretested(const FrustumGeometry &f, const Box &box) {
  if (!FrustumStrictOverlap(box, f.worldBox, 3)) {
    return {false, true};
  }
  return FrustumTestBox(f, box);
}

CullResult FrustumTestBox4Pretested(const FrustumGeometry &f, const Box &box) {
  if (!FrustumStrictOverlap(box, f.worldBox, 2)) {
    return {false, true};
  }
  return FrustumTestBox4(f, box);
}

bool FrustumTestBoxVisiblePretested(const FrustumGeometry &f, const Box &box) {
  return FrustumTestBoxPretested(f, box).visible;
}

CullResult FrustumTestPoint(const FrustumGeometry &f, const Vector4 &p) {
  const Vector4 q{p.x, p.y, p.z, 1.0f};
  return FrustumTestBoxPretested(f, Box{q, q});
}

CullResult FrustumTestUnitCube(const FrustumGeometry &f, bool rejectByWorldBox) {
  if (rejectByWorldBox) {
    const Box &w = f.worldBox;
    if (!(w.min.x <= 1.0f && w.min.y <= 1.0f && w.min.z <= 1.0f && -1.0f <= w.max.x &&
          -1.0f <= w.max.y && -1.0f <= w.max.z)) {
      return {false, true};
    }
  }
  return FrustumTestBox(f, MakeUnitCube());
}

} // namespace Qelvane
