#include "core/boundingvolume/OBB.h"

#include "core/boundingvolume/VolumeVisitor.h"
#include "core/math/BoxOperations.h"
#include "core/math/MatrixDeterminant.h"
#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"
#include "core/math/PlaneSetGeometry.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"

#include <atomic>
#include <cmath>

namespace Qelvane::BoundingVolume {

namespace {

// The main thread's last inverse box matrix. Only the main thread reads or fills it; any thread
// that recomputes or destroys the owning box clears the owner, so that a box made later at the
// same address never reads a stale inverse.
struct TObbInverseCacheEntry {
  std::atomic<const TOBB *> Owner{nullptr};
  Matrix3x4 Inverse{};
};
TObbInverseCacheEntry g_ObbInverseCache;

bool ObbOnMainThread() {
  return Platform::CurrentThreadId() == GetMainThreadId();
}

void ObbForgetCachedInverse(const TOBB *box) {
  const TOBB *expected = box;
  g_ObbInverseCache.Owner.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

// outer ∘ inner in the compact form: inner applied first.
Matrix3x4 ObbCompose(const Matrix3x4 &outer, const Matrix3x4 &inner) {
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = (outer.m[i][0] * inner.m[0][j] + outer.m[i][1] * inner.m[1][j]) +
                  outer.m[i][2] * inner.m[2][j];
    }
    r.m[i][3] = r.m[i][3] + outer.m[i][3];
  }
  return r;
}

Vector4 ObbApplyToPoint(const Matrix3x4 &m, const Vector4 &p) {
  Vector4 r;
  for (int i = 0; i < 3; ++i) {
    (&r.x)[i] = ((m.m[i][0] * p.x + m.m[i][1] * p.y) + m.m[i][2] * p.z) + m.m[i][3] * p.w;
  }
  r.w = p.w;
  return r;
}

Vector4 ObbApplyToDirection(const Matrix3x4 &m, const Vector4 &d) {
  Vector4 r;
  for (int i = 0; i < 3; ++i) {
    (&r.x)[i] = (m.m[i][0] * d.x + m.m[i][1] * d.y) + m.m[i][2] * d.z;
  }
  r.w = 0.0f;
  return r;
}

bool ObbInUnitCube(const Vector4 &u) {
  return u.x <= 1.0f && u.y <= 1.0f && u.z <= 1.0f && u.w <= 1.0f && -1.0f <= u.x &&
         -1.0f <= u.y && -1.0f <= u.z && 1.0f <= u.w;
}

Vector4 ObbUnitCorner(int i) {
  return {(i & 4) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 1) ? 1.0f : -1.0f, 1.0f};
}

// All eight corners of the unit cube, carried through m, lie in the unit cube.
bool ObbAllCornersInside(const Matrix3x4 &m, bool &anyInside) {
  bool all = true;
  for (int i = 0; i < 8; ++i) {
    const bool inside = ObbInUnitCube(ObbApplyToPoint(m, ObbUnitCorner(i)));
    all = all && inside;
    anyInside = anyInside || inside;
  }
  return all;
}

// Separating-axis test of two parallelepipeds c + Σ u_i·A_i, |u_i| ≤ 1, in double: the face
// normals of each and the crossings of their edge directions.
bool ObbSeparated(const Matrix3x4 &a, const Matrix3x4 &b) {
  double axesA[3][3], axesB[3][3];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      axesA[j][i] = a.m[i][j];
      axesB[j][i] = b.m[i][j];
    }
  }
  const double centreGap[3] = {double(b.m[0][3]) - a.m[0][3], double(b.m[1][3]) - a.m[1][3],
                               double(b.m[2][3]) - a.m[2][3]};
  const auto cross = [](const double *u, const double *v, double *out) {
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
  };
  const auto dot = [](const double *u, const double *v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  const auto separatedOn = [&](const double *axis) {
    if (dot(axis, axis) == 0.0) {
      return false;
    }
    double reach = 0.0;
    for (int i = 0; i < 3; ++i) {
      reach += std::fabs(dot(axesA[i], axis)) + std::fabs(dot(axesB[i], axis));
    }
    return std::fabs(dot(centreGap, axis)) > reach;
  };
  double axis[3];
  for (int i = 0; i < 3; ++i) {
    cross(axesA[(i + 1) % 3], axesA[(i + 2) % 3], axis);
    if (separatedOn(axis)) {
      return true;
    }
    cross(axesB[(i + 1) % 3], axesB[(i + 2) % 3], axis);
    if (separatedOn(axis)) {
      return true;
    }
    for (int j = 0; j < 3; ++j) {
      cross(axesA[i], axesB[j], axis);
      if (separatedOn(axis)) {
        return true;
      }
    }
  }
  return false;
}

// Outward normals of the unit cube's faces, in the order the ray searches try them.
constexpr float kObbFaceNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0},
                                         {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};

bool ObbInFaceSquare(const Vector4 &h, const float n[3]) {
  for (int j = 0; j < 3; ++j) {
    const float v = (&h.x)[j] - n[j];
    if (!(-1.0f <= v && v <= 1.0f)) {
      return false;
    }
  }
  return true;
}

// Distance to the exit of FindExitPoint past the face, in the box's unit frame: far enough that
// the moved point tests outside, near enough to stay next to the face.
constexpr float kObbExitStep = 0.01f;

} // namespace

TOBB::TOBB(const float localBox[6]) {
  SetLocalBox(localBox);
}

TOBB::TOBB(const Matrix3x4 &placement, const float localBox[6]) {
  Placement = placement;
  SetLocalBox(localBox);
}

TOBB::TOBB(const TOBB &other)
    : TVolume(other), TUnitBoundingBoxTester(other), BoxMatrix(other.BoxMatrix),
      LocalMin(other.LocalMin), LocalMax(other.LocalMax) {
  ObbForgetCachedInverse(this);
}

TOBB &TOBB::operator=(const TOBB &other) {
  TVolume::operator=(other);
  BoxMatrix = other.BoxMatrix;
  LocalMin = other.LocalMin;
  LocalMax = other.LocalMax;
  ObbForgetCachedInverse(this);
  return *this;
}

TOBB::~TOBB() {
  ObbForgetCachedInverse(this);
}

void TOBB::SetLocalBox(const float localBox[6]) {
  LocalMin = {localBox[0], localBox[1], localBox[2]};
  LocalMax = {localBox[3], localBox[4], localBox[5]};
  RecomputeBoxMatrix();
}

void TOBB::OnChanged() {
  RecomputeBoxMatrix();
}

void TOBB::RecomputeBoxMatrix() {
  const float h[3] = {(LocalMax.x - LocalMin.x) * 0.5f, (LocalMax.y - LocalMin.y) * 0.5f,
                      (LocalMax.z - LocalMin.z) * 0.5f};
  const float c[3] = {(LocalMin.x + LocalMax.x) * 0.5f, (LocalMin.y + LocalMax.y) * 0.5f,
                      (LocalMin.z + LocalMax.z) * 0.5f};
  const Matrix3x4 scaleThenCentre{{{h[0], 0, 0, c[0]}, {0, h[1], 0, c[1]}, {0, 0, h[2], c[2]}}};
  BoxMatrix = ObbCompose(Placement, scaleThenCentre);
  ObbForgetCachedInverse(this);
}

Matrix3x4 TOBB::GetInverse() const {
  if (!ObbOnMainThread()) {
    return InvertAffineMatrix(BoxMatrix);
  }
  if (g_ObbInverseCache.Owner.load(std::memory_order_acquire) != this) {
    g_ObbInverseCache.Inverse = InvertAffineMatrix(BoxMatrix);
    g_ObbInverseCache.Owner.store(this, std::memory_order_release);
  }
  return g_ObbInverseCache.Inverse;
}

void TOBB::GetCorners(Vector4 corners[8]) const {
  for (int i = 0; i < 8; ++i) {
    corners[i] = ObbApplyToPoint(BoxMatrix, ObbUnitCorner(i));
  }
}

float TOBB::GetBoundingRadius() const {
  float sum = 0.0f;
  for (int j = 0; j < 3; ++j) {
    sum += (BoxMatrix.m[0][j] * BoxMatrix.m[0][j] + BoxMatrix.m[1][j] * BoxMatrix.m[1][j]) +
           BoxMatrix.m[2][j] * BoxMatrix.m[2][j];
  }
  return std::sqrt(sum);
}

bool TOBB::IsSingular() const {
  return Determinant3x3(BoxMatrix) == 0.0f;
}

const FrustumGeometry &TOBB::FrustumForm(TTestCache *cache, FrustumGeometry &scratch) const {
  if (cache != nullptr && cache->FrustumValid) {
    return cache->Frustum;
  }
  FrustumGeometry &f = cache != nullptr ? cache->Frustum : scratch;
  BuildFrustum(f, TransposeAffine3x4To4x4(GetInverse()), TransposeAffine3x4To4x4(BoxMatrix),
               MakeUnitCube(), true);
  if (cache != nullptr) {
    cache->FrustumValid = true;
  }
  return f;
}

TTestResult &TOBB::TestPoint(TTestResult &result, const Vector4 &point,
                             const TTestRequest &) const {
  const bool inside = ObbInUnitCube(ObbApplyToPoint(GetInverse(), point));
  result.Set(Answer(inside), Answer(inside), AnswerFalse);
  return result;
}

TTestResult &TOBB::TestBox(TTestResult &result, const Box &o, const TTestRequest &request,
                           TTestCache *cache) const {
  if (cache != nullptr) {
    cache->Owner = this;
  }
  ETestAnswer isContained = AnswerUndecided;
  if (request.WantIsContained) {
    Box bounds;
    if (cache != nullptr && cache->BoundsValid) {
      bounds = cache->Bounds;
    } else {
      ComputeBounds(bounds);
      if (cache != nullptr) {
        cache->Bounds = bounds;
        cache->BoundsValid = true;
      }
    }
    if (BoxInsideBox(o, bounds)) {
      result.Set(AnswerTrue, Answer(BoxEqual(o, bounds)), AnswerTrue);
      return result;
    }
    isContained = AnswerFalse;
  }
  if (!request.WantIntersects) {
    result.Set(AnswerUndecided, AnswerUndecided, isContained);
    return result;
  }
  FrustumGeometry scratch;
  const CullResult r = FrustumTestBoxPretested(FrustumForm(cache, scratch), o);
  result.Set(Answer(r.visible), Answer(!r.crossing), r.visible ? isContained : AnswerFalse);
  return result;
}

void TOBB::TestDefault(const Box &box, TTestCache *cache, bool &intersects) const {
  FrustumGeometry scratch;
  intersects = FrustumTestBoxVisiblePretested(FrustumForm(cache, scratch), box);
}

TTestResult &TOBB::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &planes,
                                std::uint32_t mask, const TTestRequest &) const {
  // The first cascade's world → clip transform preceded by the placement: local → clip.
  const Matrix4x4 localToClip =
      Multiply(TransposeAffine3x4To4x4(Placement), TransposeAffine3x4To4x4(planes.transforms[0]));
  const PlainBox &clip = planes.plainBoxes[0];
  PlaneSetGeometry local;
  ResetAndSetCascade0(local, localToClip,
                      {{clip.min.x, clip.min.y, clip.min.z, 1.0f},
                       {clip.max.x, clip.max.y, clip.max.z, 1.0f}});
  const Box localBox{{LocalMin.x, LocalMin.y, LocalMin.z, 1.0f},
                     {LocalMax.x, LocalMax.y, LocalMax.z, 1.0f}};
  const CullResult r = PlaneSetTestBoxPretested(local, localBox, mask);
  result.Set(Answer(r.visible), AnswerUndecided, Answer(!r.crossing));
  return result;
}

TTestResult &TOBB::TestVolume(TTestResult &result, const TVolume &other,
                              const TTestRequest &) const {
  const TOBB *box = dynamic_cast<const TOBB *>(&other);
  if (box == nullptr) {
    result.Set(AnswerUndecided, AnswerUndecided, AnswerUndecided);
    return result;
  }
  if (IsSingular()) {
    result.Set(AnswerFalse, AnswerFalse, AnswerFalse);
    return result;
  }
  bool anyCornerInside = false;
  const bool isContained =
      ObbAllCornersInside(ObbCompose(box->GetInverse(), BoxMatrix), anyCornerInside);
  const bool contains = ObbAllCornersInside(ObbCompose(GetInverse(), box->BoxMatrix), anyCornerInside);
  const bool intersects = anyCornerInside || !ObbSeparated(BoxMatrix, box->BoxMatrix);
  result.Set(Answer(intersects), Answer(contains), Answer(isContained));
  return result;
}

bool TOBB::FindEntryPoint(const Vector4 &origin, const Vector4 &direction, Vector4 &hit,
                          Vector4 *normal) const {
  TTestResult inside;
  if (TestPoint(inside, origin, {false, true, false}).Contains) {
    return false;
  }
  const Matrix3x4 inverse = GetInverse();
  const Vector4 o = ObbApplyToPoint(inverse, {origin.x, origin.y, origin.z, 1.0f});
  const Vector4 d = ObbApplyToDirection(inverse, direction);
  for (const float *n : kObbFaceNormals) {
    const float g = (n[0] * (o.x - n[0]) + n[1] * (o.y - n[1])) + n[2] * (o.z - n[2]);
    const float c = -((n[0] * d.x + n[1] * d.y) + n[2] * d.z);
    if (!(g >= 0.0f && c > 0.0f)) {
      continue;
    }
    const float t = g / c;
    const Vector4 h{o.x + d.x * t, o.y + d.y * t, o.z + d.z * t, 1.0f};
    if (ObbInFaceSquare(h, n)) {
      hit = ObbApplyToPoint(BoxMatrix, h);
      if (normal != nullptr) {
        *normal = {n[0], n[1], n[2], 0.0f};
      }
      return true;
    }
  }
  return false;
}

bool TOBB::FindExitPoint(Vector4 &point, const Vector4 &direction) const {
  TTestResult inside;
  if (!TestPoint(inside, point, {false, true, false}).Contains) {
    return false;
  }
  const Matrix3x4 inverse = GetInverse();
  const Vector4 o = ObbApplyToPoint(inverse, {point.x, point.y, point.z, 1.0f});
  Vector4 d = ObbApplyToDirection(inverse, direction);
  const float scale = 1.0f / std::sqrt((d.x * d.x + d.y * d.y) + d.z * d.z);
  d = {d.x * scale, d.y * scale, d.z * scale, 0.0f};
  for (const float *n : kObbFaceNormals) {
    const float m[3] = {-n[0], -n[1], -n[2]};
    const float g = (m[0] * (o.x - n[0]) + m[1] * (o.y - n[1])) + m[2] * (o.z - n[2]);
    const float c = -((m[0] * d.x + m[1] * d.y) + m[2] * d.z);
    if (!(g >= 0.0f && c > 0.0f)) {
      continue;
    }
    const float t = g / c;
    const Vector4 h{o.x + d.x * t, o.y + d.y * t, o.z + d.z * t, 1.0f};
    if (ObbInFaceSquare(h, n)) {
      point = ObbApplyToPoint(BoxMatrix, {h.x + d.x * kObbExitStep, h.y + d.y * kObbExitStep,
                                          h.z + d.z * kObbExitStep, 1.0f});
      return true;
    }
  }
  return false;
}

TVolume *TOBB::Clone() const {
  return new TOBB(*this);
}

Box &TOBB::ComputeBounds(Box &bounds) const {
  bounds = MakeEmptyBox();
  Vector4 corners[8];
  GetCorners(corners);
  for (const Vector4 &c : corners) {
    ExtendBox(bounds, c);
  }
  return bounds;
}

std::int32_t TOBB::GetTypeCode() const {
  return OBBTypeCode;
}

void TOBB::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
