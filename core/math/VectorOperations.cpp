#include "core/math/VectorOperations.h"

#include "core/math/ReciprocalEstimate.h"
#include "core/math/SimdLanes.h"

#include <cmath>

namespace Qelvane {

Vector4 Normalise(const Vector4 &v) {
  const __m128 x = Simd::Load(v);
  const __m128 s = Simd::Dot3Splat(x, x);
  const __m128 r = RefineReciprocalSqrt4(s, ReciprocalSqrtEstimate4(s));
  return Simd::Store(_mm_mul_ps(x, r));
}

Vector4 NormaliseOrZero(const Vector4 &v) {
  const __m128 x = Simd::Load(v);
  const __m128 s = Simd::Dot4Splat(x, x);
  const __m128 r = RefineReciprocalSqrt4(s, ReciprocalSqrtEstimate4(s));
  const __m128 zeroLanes = _mm_cmpeq_ps(x, _mm_setzero_ps());
  const bool allZero = _mm_movemask_ps(zeroLanes) == 0xF;
  return allZero ? Vector4{0.0f, 0.0f, 0.0f, 0.0f} : Simd::Store(_mm_mul_ps(x, r));
}

Vector4 Cross(const Vector4 &a, const Vector4 &b) {
  return Simd::Store(Simd::Cross(Simd::Load(a), Simd::Load(b)));
}

float Dot3(const Vector4 &a, const Vector4 &b) {
  return Simd::Lane0(Simd::Dot3Splat(Simd::Load(a), Simd::Load(b)));
}

float Dot4(const Vector4 &a, const Vector4 &b) {
  return Simd::Lane0(Simd::Dot4Splat(Simd::Load(a), Simd::Load(b)));
}

Vector4 Clamp(const Vector4 &p, const Box &box) {
  const __m128 upper = _mm_min_ps(Simd::Load(p), Simd::Load(box.max));
  return Simd::Store(_mm_max_ps(upper, Simd::Load(box.min)));
}

bool IsUnitLength(const Vector4 &v, float epsilon) {
  return std::fabs(Dot4(v, v) - 1.0f) <= 2.0f * epsilon;
}

int LargestComponentIndex(const Vector4 &v) {
  int index = 0;
  float best = v.x;
  if (v.y > best) {
    index = 1;
    best = v.y;
  }
  if (v.z > best) {
    index = 2;
  }
  return index;
}

int LargestComponentIndex(const QelPair<Vector4, Vector4> &pair) {
  return LargestComponentIndex(pair.second);
}

Vector4 Transform(const Vector4 &p, const Matrix4x4 &m) {
  return Simd::Store(Simd::RowTimes4x4(Simd::Load(p), m));
}

} // namespace Qelvane
