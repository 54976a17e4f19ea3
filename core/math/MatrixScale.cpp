#include "core/math/MatrixScale.h"

#include "core/math/ReciprocalEstimate.h"
#include "core/math/SimdLanes.h"
#include "core/math/VectorOperations.h"

#include <cmath>

namespace Qelvane {
namespace {

// Lane j: the squared length of column j of a 3x4.
__m128 ColumnSquares(const Matrix3x4 &m) {
  const __m128 r0 = Simd::Row(m, 0), r1 = Simd::Row(m, 1), r2 = Simd::Row(m, 2);
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(r0, r0), _mm_mul_ps(r1, r1)), _mm_mul_ps(r2, r2));
}

__m128 RefinedInverseLengths(__m128 s) {
  return RefineReciprocalSqrt4(s, ReciprocalSqrtEstimate4(s));
}

} // namespace

Vector4 ScaleOf3x4(const Matrix3x4 &m) {
  const __m128 s = ColumnSquares(m);
  const __m128 lengths = _mm_mul_ps(s, RefinedInverseLengths(s));
  const __m128 positive = _mm_cmpgt_ps(s, _mm_setzero_ps());
  const __m128 scale = _mm_and_ps(positive, lengths);
  return Simd::Store(Simd::Select(Simd::MaskXYZ(), scale, _mm_set1_ps(1.0f)));
}

Matrix3x4 RemoveScale3x4(const Matrix3x4 &m) {
  const __m128 factors =
      Simd::Select(Simd::MaskXYZ(), RefinedInverseLengths(ColumnSquares(m)), _mm_set1_ps(1.0f));
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(r, i, _mm_mul_ps(Simd::Row(m, i), factors));
  }
  return r;
}

Vector4 ScaleOf4x4(const Matrix4x4 &m) {
  float length[3];
  for (int i = 0; i < 3; ++i) {
    const __m128 row = Simd::Row(m, i);
    length[i] = std::sqrt(Simd::Lane0(Simd::Dot3Splat(row, row)));
  }
  return {length[0], length[1], length[2], 1.0f};
}

Matrix4x4 RemoveScale4x4(const Matrix4x4 &m) {
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(r, i, Simd::Load(NormaliseOrZero(Simd::Store(Simd::Row(m, i)))));
  }
  Simd::SetRow(r, 3, Simd::Row(m, 3));
  return r;
}

} // namespace Qelvane
