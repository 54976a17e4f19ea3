#include "core/math/PolarDecomposition.h"

#include "core/math/MatrixDeterminant.h"
#include "core/math/MatrixInverse.h"
#include "core/math/MatrixProducts.h"
#include "core/math/SimdLanes.h"

namespace Qelvane {
namespace {

constexpr int kMaxSteps = 20;
constexpr float kConvergence = 5e-5f;

} // namespace

PolarDecomposition PolarDecompose(const Matrix3x4 &m) {
  PolarDecomposition result;
  result.translation = {m.m[0][3], m.m[1][3], m.m[2][3], 1.0f};
  Matrix3x4 m0;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(m0, i, Simd::ClearW(Simd::Row(m, i)));
  }
  Matrix3x4 q = m0;
  const __m128 half = _mm_set1_ps(0.5f);
  for (int step = 1; step <= kMaxSteps; ++step) {
    const Matrix3x4 inverseTranspose = Transpose3x3Of3x4(InvertAffineMatrix(q));
    Matrix3x4 next;
    __m128 change = _mm_setzero_ps();
    for (int i = 0; i < 3; ++i) {
      const __m128 row = Simd::Row(q, i);
      const __m128 averaged = _mm_mul_ps(half, _mm_add_ps(row, Simd::Row(inverseTranspose, i)));
      const __m128 d = Simd::ClearW(_mm_sub_ps(averaged, row));
      change = _mm_add_ps(change, _mm_mul_ps(d, d));
      Simd::SetRow(next, i, averaged);
    }
    q = next;
    if (step < kMaxSteps &&
        Simd::Lane0(Simd::Dot4Splat(change, _mm_set1_ps(1.0f))) <= kConvergence) {
      break;
    }
  }
  result.rotation = q;
  result.isRotation = Determinant3x3(q) > 0.0f;
  // S = Q⁻¹·M0 with both as 3x4 forms (column-vector matrices).
  const Matrix3x4 inverse = InvertAffineMatrix(q);
  for (int i = 0; i < 3; ++i) {
    __m128 row = _mm_mul_ps(_mm_set1_ps(inverse.m[i][0]), Simd::Row(m0, 0));
    row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(inverse.m[i][1]), Simd::Row(m0, 1)));
    row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(inverse.m[i][2]), Simd::Row(m0, 2)));
    Simd::SetRow(result.stretch, i, row);
  }
  return result;
}

} // namespace Qelvane
