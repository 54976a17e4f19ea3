#include "core/math/MatrixDeterminant.h"

#include "core/math/MatrixProducts.h"
#include "core/math/SimdLanes.h"

#include <cmath>

namespace Qelvane {
namespace {

// Tolerance of IsInvertibleWithin.
constexpr float kInvertibleEpsilon = 0.001f;

__m128 Determinant3x3Lanes(const Matrix3x4 &m) {
  return Simd::Dot3Splat(Simd::Cross(Simd::Row(m, 1), Simd::Row(m, 2)), Simd::Row(m, 0));
}

float RowDot(const Matrix4x4 &m, int i, int j) {
  return Simd::Lane0(Simd::Dot4Splat(Simd::Row(m, i), Simd::Row(m, j)));
}

} // namespace

double Determinant4x4(const Matrix4x4 &m) {
  // minor[a][b]: the 2x2 minor of rows a < b in columns 2 and 3.
  float minor[4][4] = {};
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      minor[a][b] = m.m[a][2] * m.m[b][3] - m.m[b][2] * m.m[a][3];
    }
  }
  double det = 0.0;
  for (int i = 0; i < 4; ++i) {
    int rows[3];
    for (int k = 0, n = 0; k < 4; ++k) {
      if (k != i) {
        rows[n++] = k;
      }
    }
    const int r = rows[0], s = rows[1], t = rows[2];
    const float cofactor =
        (m.m[r][1] * minor[s][t] - m.m[s][1] * minor[r][t]) + m.m[t][1] * minor[r][s];
    const double term = static_cast<double>(m.m[i][0]) * static_cast<double>(cofactor);
    det = (i % 2 == 0) ? det + term : det - term;
  }
  return det;
}

float Determinant3x3(const Matrix3x4 &m) {
  return Simd::Lane0(Determinant3x3Lanes(m));
}

Vector4 Determinant3x3Splat(const Matrix3x4 &m) {
  return Simd::Store(Determinant3x3Lanes(m));
}

double Determinant3x3(const Matrix3x3 &m) {
  const double a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
  const double d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
  const double g = m.m[2][0], h = m.m[2][1], k = m.m[2][2];
  return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
}

float Determinant2x2(const Matrix2x2 &m) {
  return m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
}

float Determinant2x2(const Matrix4x4 &m) {
  return m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
}

bool AreRowsOrthogonal(const Matrix4x4 &m, float tolerance) {
  const float t2 = tolerance * tolerance;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (i == j) {
        continue;
      }
      const float d = RowDot(m, i, j);
      if (d * d > (RowDot(m, i, i) + RowDot(m, j, j)) * t2) {
        return false;
      }
    }
  }
  return true;
}

bool IsOrthonormal(const Matrix4x4 &m, float tolerance) {
  const float limit = std::sqrt(tolerance);
  for (int j = 0; j < 4; ++j) {
    const float s = ((m.m[0][j] * m.m[0][j] + m.m[1][j] * m.m[1][j]) + m.m[2][j] * m.m[2][j]) +
                    m.m[3][j] * m.m[3][j];
    if (std::fabs(s - 1.0f) > limit) {
      return false;
    }
  }
  return AreRowsOrthogonal(m, tolerance);
}

bool IsInvertible3x4(const Matrix3x4 &m) {
  return Determinant3x3(m) != 0.0f;
}

bool IsSingular3x3(const Matrix3x3 &m, float epsilon) {
  float sum = 0.0f;
  for (const auto &row : m.m) {
    for (float v : row) {
      sum += v * v;
    }
  }
  const float norm = std::sqrt(sum);
  if (norm == 0.0f) {
    return true;
  }
  return std::fabs(Determinant3x3(m)) < static_cast<double>(epsilon * epsilon * epsilon * norm);
}

bool IsInvertibleWithin(const Matrix4x4 &m) {
  return !IsSingular3x3(Upper3x3(m), kInvertibleEpsilon);
}

} // namespace Qelvane
