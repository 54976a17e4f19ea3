// Inverses of transforms. Affine transforms take the cheap cofactor path; general 4x4 matrices go
// through an LU decomposition with implicit partial pivoting. No path tests for singularity: a
// singular matrix gives infinities or NaN, except InvertMatrixCofactor, which then returns the
// adjugate.
#pragma once

#include "core/math/QelMatrix.h"

namespace Qelvane {

// The inverse of an affine 3x4 (3x3 part by cross products and the determinant, translation
// undone).
Matrix3x4 InvertAffineMatrix(const Matrix3x4 &m);
// The inverse of a 4x4: InvertAffineMatrix when the last column is bit for bit (0, 0, 0, 1), else
// LU decomposition with implicit partial pivoting (ties pick the later row).
Matrix4x4 InvertMatrix(const Matrix4x4 &m);
// InvertMatrix into result; returns true when the affine path was taken.
bool InvertMatrix(const Matrix4x4 &m, Matrix4x4 &result);
// The inverse of a plain 4x4: cofactors for the affine case, else Gauss–Jordan elimination with
// partial pivoting (ties keep the earlier row, a zero pivot column is skipped) and pivots inverted
// by the reciprocal estimate refined once.
Matrix4x4 InvertMatrixPlain(const Matrix4x4 &m);
// The classical adjugate divided by the determinant; the adjugate itself when the determinant is
// exactly 0.
Matrix4x4 InvertMatrixCofactor(const Matrix4x4 &m);
// The inverse of the 3x3 part of a 3x4 in the same layout, rows with w = 0 and a fourth row of
// zeros.
Matrix4x4 Invert3x3Of3x4(const Matrix3x4 &m);
// The inverse of a 3x3 by cofactors; no test.
Matrix3x3 Invert3x3(const Matrix3x3 &m);
// (m11, −m01, −m10, m00)/det; no test.
Matrix2x2 Invert2x2(const Matrix2x2 &m);

namespace Detail {
// The row chosen as the pivot of column `column` of the LU decomposition: the largest scaled
// magnitude, the later row on ties, the column's own row when all are zero.
int LuPivotRow(const float scaledMagnitude[4], int column);
// The row chosen by Gauss–Jordan: the largest magnitude, the earlier row on ties.
int GaussJordanPivotRow(const float magnitude[4], int column);
} // namespace Detail

} // namespace Qelvane
