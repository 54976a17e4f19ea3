#include "core/math/MatrixInverse.h"

#include "core/math/MatrixComparison.h"
#include "core/math/MatrixDeterminant.h"
#include "core/math/MatrixProducts.h"
#include "core/math/ReciprocalEstimate.h"
#include "core/math/SimdLanes.h"

#include <cmath>
#include <utility>

namespace Qelvane {
namespace {

// Rows (c0_i, c1_i, c2_i, 0) of the three cross products c0 = r1×r2, c1 = r2×r0, c2 = r0×r1:
// the adjugate of the 3x3 part in the layout of the input.
Matrix3x4 Adjugate3x3Of3x4(const Matrix3x4 &m) {
  const __m128 r0 = Simd::Row(m, 0), r1 = Simd::Row(m, 1), r2 = Simd::Row(m, 2);
  Matrix3x4 columns;
  Simd::SetRow(columns, 0, Simd::Cross(r1, r2));
  Simd::SetRow(columns, 1, Simd::Cross(r2, r0));
  Simd::SetRow(columns, 2, Simd::Cross(r0, r1));
  return Transpose3x3Of3x4(columns);
}

Matrix4x4 InvertLu(const Matrix4x4 &m) {
  float a[4][4];
  float scale[4];
  for (int i = 0; i < 4; ++i) {
    float big = 0.0f;
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m.m[i][j];
      big = std::fmax(big, std::fabs(a[i][j]));
    }
    scale[i] = 1.0f / big;
  }
  int permutation[4];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < j; ++i) {
      float sum = a[i][j];
      for (int k = 0; k < i; ++k) {
        sum -= a[i][k] * a[k][j];
      }
      a[i][j] = sum;
    }
    float magnitude[4] = {};
    for (int i = j; i < 4; ++i) {
      float sum = a[i][j];
      for (int k = 0; k < j; ++k) {
        sum -= a[i][k] * a[k][j];
      }
      a[i][j] = sum;
      magnitude[i] = scale[i] * std::fabs(sum);
    }
    const int pivot = Detail::LuPivotRow(magnitude, j);
    if (pivot != j) {
      std::swap(a[pivot], a[j]);
      std::swap(scale[pivot], scale[j]);
    }
    permutation[j] = pivot;
    for (int i = j + 1; i < 4; ++i) {
      a[i][j] /= a[j][j];
    }
  }
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    float b[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    b[c] = 1.0f;
    for (int i = 0; i < 4; ++i) {
      float sum = b[permutation[i]];
      b[permutation[i]] = b[i];
      for (int k = 0; k < i; ++k) {
        sum -= a[i][k] * b[k];
      }
      b[i] = sum;
    }
    for (int i = 3; i >= 0; --i) {
      float sum = b[i];
      for (int k = i + 1; k < 4; ++k) {
        sum -= a[i][k] * b[k];
      }
      b[i] = sum / a[i][i];
    }
    for (int i = 0; i < 4; ++i) {
      r.m[i][c] = b[i];
    }
  }
  return r;
}

Matrix4x4 InvertAffinePlain(const Matrix4x4 &m) {
  const Matrix3x3 inverse = Invert3x3(Upper3x3(m));
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = inverse.m[i][j];
    }
    r.m[i][3] = 0.0f;
  }
  for (int j = 0; j < 3; ++j) {
    r.m[3][j] = -((m.m[3][0] * r.m[0][j] + m.m[3][1] * r.m[1][j]) + m.m[3][2] * r.m[2][j]);
  }
  r.m[3][3] = 1.0f;
  return r;
}

Matrix4x4 InvertGaussJordan(const Matrix4x4 &m) {
  // Starting from the constant identity: nothing is built at run time, so first calls on several
  // threads at once are safe.
  Matrix4x4 b = kIdentityMatrix<float, 4>;
  Matrix4x4 a = m;
  for (int c = 0; c < 4; ++c) {
    float magnitude[4] = {};
    for (int i = c; i < 4; ++i) {
      magnitude[i] = std::fabs(a.m[i][c]);
    }
    const int pivot = Detail::GaussJordanPivotRow(magnitude, c);
    if (a.m[pivot][c] == 0.0f) {
      continue;
    }
    if (pivot != c) {
      std::swap(a.m[pivot], a.m[c]);
      std::swap(b.m[pivot], b.m[c]);
    }
    const float p = a.m[c][c];
    const __m128 inverse = _mm_set1_ps(RefineReciprocal(p, ReciprocalEstimate(p)));
    Simd::SetRow(a, c, _mm_mul_ps(Simd::Row(a, c), inverse));
    Simd::SetRow(b, c, _mm_mul_ps(Simd::Row(b, c), inverse));
    for (int k = 0; k < 4; ++k) {
      if (k == c) {
        continue;
      }
      const __m128 f = _mm_set1_ps(a.m[k][c]);
      Simd::SetRow(a, k, _mm_sub_ps(Simd::Row(a, k), _mm_mul_ps(f, Simd::Row(a, c))));
      Simd::SetRow(b, k, _mm_sub_ps(Simd::Row(b, k), _mm_mul_ps(f, Simd::Row(b, c))));
    }
  }
  return b;
}

} // namespace

namespace Detail {

int LuPivotRow(const float scaledMagnitude[4], int column) {
  int best = column;
  float big = 0.0f;
  for (int i = column; i < 4; ++i) {
    if (scaledMagnitude[i] > 0.0f && scaledMagnitude[i] >= big) {
      big = scaledMagnitude[i];
      best = i;
    }
  }
  return best;
}

int GaussJordanPivotRow(const float magnitude[4], int column) {
  int best = column;
  for (int i = column + 1; i < 4; ++i) {
    if (magnitude[i] > magnitude[best]) {
      best = i;
    }
  }
  return best;
}

} // namespace Detail

Matrix3x4 InvertAffineMatrix(const Matrix3x4 &m) {
  const __m128 r0 = Simd::Row(m, 0), r1 = Simd::Row(m, 1), r2 = Simd::Row(m, 2);
  __m128 c0 = Simd::Cross(r1, r2), c1 = Simd::Cross(r2, r0), c2 = Simd::Cross(r0, r1);
  // (r1 × r2)·r0: the same operations as Determinant3x3.
  const __m128 det = Simd::Dot3Splat(c0, r0);
  __m128 c3 = _mm_setzero_ps();
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
  const __m128 rows[3] = {_mm_div_ps(c0, det), _mm_div_ps(c1, det), _mm_div_ps(c2, det)};
  const __m128 t = _mm_set_ps(0.0f, m.m[2][3], m.m[1][3], m.m[0][3]);
  Matrix3x4 r;
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(r, i, rows[i]);
    r.m[i][3] = -Simd::Lane0(Simd::Dot3Splat(rows[i], t));
  }
  return r;
}

Matrix4x4 InvertMatrix(const Matrix4x4 &m) {
  Matrix4x4 r;
  InvertMatrix(m, r);
  return r;
}

bool InvertMatrix(const Matrix4x4 &m, Matrix4x4 &result) {
  if (IsAffine(m)) {
    result = TransposeAffine3x4To4x4(InvertAffineMatrix(TransposeMatrix4x4To3x4(m)));
    return true;
  }
  result = InvertLu(m);
  return false;
}

Matrix4x4 InvertMatrixPlain(const Matrix4x4 &m) {
  return IsAffine(m) ? InvertAffinePlain(m) : InvertGaussJordan(m);
}

Matrix4x4 InvertMatrixCofactor(const Matrix4x4 &m) {
  const auto &a = m.m;
  // 2x2 minors of rows 0-1 (s) and rows 2-3 (c).
  const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  Matrix4x4 adj;
  adj.m[0][0] = (a[1][1] * c5 - a[1][2] * c4) + a[1][3] * c3;
  adj.m[0][1] = (-a[0][1] * c5 + a[0][2] * c4) - a[0][3] * c3;
  adj.m[0][2] = (a[3][1] * s5 - a[3][2] * s4) + a[3][3] * s3;
  adj.m[0][3] = (-a[2][1] * s5 + a[2][2] * s4) - a[2][3] * s3;
  adj.m[1][0] = (-a[1][0] * c5 + a[1][2] * c2) - a[1][3] * c1;
  adj.m[1][1] = (a[0][0] * c5 - a[0][2] * c2) + a[0][3] * c1;
  adj.m[1][2] = (-a[3][0] * s5 + a[3][2] * s2) - a[3][3] * s1;
  adj.m[1][3] = (a[2][0] * s5 - a[2][2] * s2) + a[2][3] * s1;
  adj.m[2][0] = (a[1][0] * c4 - a[1][1] * c2) + a[1][3] * c0;
  adj.m[2][1] = (-a[0][0] * c4 + a[0][1] * c2) - a[0][3] * c0;
  adj.m[2][2] = (a[3][0] * s4 - a[3][1] * s2) + a[3][3] * s0;
  adj.m[2][3] = (-a[2][0] * s4 + a[2][1] * s2) - a[2][3] * s0;
  adj.m[3][0] = (-a[1][0] * c3 + a[1][1] * c1) - a[1][2] * c0;
  adj.m[3][1] = (a[0][0] * c3 - a[0][1] * c1) + a[0][2] * c0;
  adj.m[3][2] = (-a[3][0] * s3 + a[3][1] * s1) - a[3][2] * s0;
  adj.m[3][3] = (a[2][0] * s3 - a[2][1] * s1) + a[2][2] * s0;
  // Row 0 of m against the cofactors of row 0, which form column 0 of the adjugate.
  const float det = ((a[0][0] * adj.m[0][0] + a[0][1] * adj.m[1][0]) + a[0][2] * adj.m[2][0]) +
                    a[0][3] * adj.m[3][0];
  const __m128 factor = _mm_set1_ps(det == 0.0f ? 1.0f : 1.0f / det);
  for (int i = 0; i < 4; ++i) {
    Simd::SetRow(adj, i, _mm_mul_ps(Simd::Row(adj, i), factor));
  }
  return adj;
}

Matrix4x4 Invert3x3Of3x4(const Matrix3x4 &m) {
  const __m128 inverseDet = _mm_set1_ps(1.0f / Determinant3x3(m));
  const Matrix3x4 adjugate = Adjugate3x3Of3x4(m);
  Matrix4x4 r{};
  for (int i = 0; i < 3; ++i) {
    Simd::SetRow(r, i, _mm_mul_ps(Simd::Row(adjugate, i), inverseDet));
  }
  return r;
}

Matrix3x3 Invert3x3(const Matrix3x3 &m) {
  const float inverseDet = static_cast<float>(1.0 / Determinant3x3(m));
  Matrix3x3 r;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float cofactor = m.m[i1][j1] * m.m[i2][j2] - m.m[i1][j2] * m.m[i2][j1];
      r.m[j][i] = cofactor * inverseDet;
    }
  }
  return r;
}

Matrix2x2 Invert2x2(const Matrix2x2 &m) {
  const float det = Determinant2x2(m);
  return {{{m.m[1][1] / det, -m.m[0][1] / det}, {-m.m[1][0] / det, m.m[0][0] / det}}};
}

} // namespace Qelvane
