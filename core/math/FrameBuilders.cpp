#include "core/math/FrameBuilders.h"

#include "core/math/MatrixBuilders.h"
#include "core/math/SimdLanes.h"
#include "core/math/Vector3Operations.h"
#include "core/math/VectorOperations.h"

#include <cmath>

namespace Qelvane {
namespace {

// Squared length below which a cross product is too short to give a direction.
constexpr float kDegenerateSquared = 1e-4f;
// |d.y| from which a direction counts as vertical and +Y cannot serve as the up reference.
constexpr float kVertical = 0.999f;

__m128 NormaliseExact4(__m128 v) {
  return _mm_div_ps(v, _mm_set1_ps(std::sqrt(Simd::Lane0(Simd::Dot3Splat(v, v)))));
}

Vector3 Xyz(__m128 v) {
  const Vector4 s = Simd::Store(v);
  return {s.x, s.y, s.z};
}

__m128 Direction(const Vector3 &v) {
  return _mm_set_ps(0.0f, v.z, v.y, v.x);
}

} // namespace

Matrix4x4 MakeFrameFromNormalAndTangent(const Vector4 &n, const Vector4 &t, const Vector4 &position,
                                        bool rightHanded) {
  const __m128 vn = Simd::Load(n);
  const __m128 vt = Simd::Load(t);
  const __m128 tangent =
      Simd::Load(Normalise(Simd::Store(_mm_sub_ps(vt, _mm_mul_ps(vn, Simd::Dot3Splat(vn, vt))))));
  const __m128 side = rightHanded ? Simd::Cross(tangent, vn) : Simd::Cross(vn, tangent);
  Matrix4x4 r;
  Simd::SetRow(r, 0, Simd::Load(Normalise(Simd::Store(side))));
  Simd::SetRow(r, 1, tangent);
  Simd::SetRow(r, 2, vn);
  Simd::SetRow(r, 3, Simd::Load(position));
  return r;
}

Matrix4x4 MakeBasisFromDirection(const Vector4 &d, const Vector4 &up) {
  const __m128 vd = Simd::Load(d);
  __m128 e = Simd::Cross(Simd::Load(up), vd);
  if (Simd::Lane0(Simd::Dot3Splat(e, e)) < kDegenerateSquared) {
    e = Simd::Cross(_mm_set_ps(0.0f, 0.0f, 0.0f, 1.0f), vd);
    if (Simd::Lane0(Simd::Dot3Splat(e, e)) < kDegenerateSquared) {
      e = Simd::Cross(_mm_set_ps(0.0f, 0.0f, 1.0f, 0.0f), vd);
    }
  }
  Matrix4x4 r;
  Simd::SetRow(r, 0, NormaliseExact4(e));
  Simd::SetRow(r, 1, NormaliseExact4(Simd::Cross(vd, e)));
  Simd::SetRow(r, 2, vd);
  Simd::SetRow(r, 3, Simd::UnitW());
  return r;
}

Matrix4x4 MakeBasisFromDirectionAndRoll(const Vector4 &d, float roll) {
  const __m128 vd = Simd::ClearW(Simd::Load(d));
  const __m128 up = std::fabs(d.y) >= kVertical ? _mm_set_ps(0.0f, 0.0f, 0.0f, -d.y)
                                                : _mm_set_ps(0.0f, 0.0f, 1.0f, 0.0f);
  const __m128 right = NormaliseExact4(Simd::Cross(up, vd));
  const __m128 trueUp = NormaliseExact4(Simd::Cross(vd, right));
  const Matrix4x4 rotation = MakeRotationZ(roll);
  Matrix4x4 frame{};
  frame.m[3][3] = 1.0f;
  Simd::SetRow(frame, 0, right);
  Simd::SetRow(frame, 1, trueUp);
  Simd::SetRow(frame, 2, vd);
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) {
    Simd::SetRow(r, i, Simd::RowTimes4x4(Simd::Row(rotation, i), frame));
  }
  return r;
}

Matrix4x4 MakeFrameFromForwardAndUp(const Vector4 &forward, const Vector4 &upHint, bool rightHanded,
                                    const Vector4 &position) {
  const __m128 f = Simd::ClearW(Simd::Load(forward));
  const __m128 u = Simd::Load(upHint);
  const __m128 rejected = _mm_sub_ps(u, _mm_mul_ps(f, Simd::Dot3Splat(u, f)));
  const __m128 up = Direction(NormaliseFastOr(Xyz(rejected), {0.0f, 0.0f, 1.0f}));
  const __m128 side = rightHanded ? Simd::Cross(up, f) : Simd::Cross(f, up);
  Matrix4x4 r;
  Simd::SetRow(r, 0, f);
  Simd::SetRow(r, 1, Direction(NormaliseFastOr(Xyz(side), {0.0f, 1.0f, 0.0f})));
  Simd::SetRow(r, 2, up);
  Simd::SetRow(r, 3, Simd::Load(position));
  return r;
}

} // namespace Qelvane
