// Matrix products and conversions between the 4x4 form and the compact 3x4 affine form. The
// product for applying A first and B second is A·B (row vectors).
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// The three rows of a 3x4 become the first three columns; the last column is (0, 0, 0, 1).
Matrix4x4 TransposeAffine3x4To4x4(const Matrix3x4 &m);
// The first three columns of a 4x4 become the three rows of a 3x4.
Matrix3x4 TransposeMatrix4x4To3x4(const Matrix4x4 &m);
// A·B: row i of the result is Σk A[i][k]·B[k].
Matrix4x4 Multiply(const Matrix4x4 &a, const Matrix4x4 &b);
// The 4x4 form of A times B (A applied first).
Matrix4x4 Multiply3x4By4x4(const Matrix3x4 &a, const Matrix4x4 &b);
// A times the 4x4 form of B.
Matrix4x4 Multiply4x4By3x4(const Matrix4x4 &a, const Matrix3x4 &b);

// A basis B0..B2, the rows of a 3x3 V (as V0..V2) and a translation T.
struct RowComposition {
  Vector4 b[3];
  Vector4 v[3];
  Vector4 t;
};
// Row i = V_i.x·B0 + V_i.y·B1 + V_i.z·B2 in x, y, z (the 3x3 product V·B), T's component i in w.
Matrix3x4 ComposeRows3x4(const RowComposition &c);
// Row i of the 3x4 (translation included) times s's component i.
Matrix3x4 ScaleRows3x4(const Matrix3x4 &m, const Vector4 &s);
// The 3x3 part transposed: rows (a_i, b_i, c_i, 0) from the input rows a, b, c.
Matrix3x4 Transpose3x3Of3x4(const Matrix3x4 &m);
// The x, y, z of rows 0 to 2 of a 4x4.
Matrix3x3 Upper3x3(const Matrix4x4 &m);
// The transpose of a 3x3.
Matrix3x3 Transpose3x3(const Matrix3x3 &m);
// The same transform expressed with the Y axis reversed (m01, m10, m12, m21, m31 negated).
Matrix4x4 MirrorY(const Matrix4x4 &m);
Matrix3x4 MirrorY(const Matrix3x4 &m);
// Rows 0 to 3 into slots 0, 2, 4 and 6 of a table of eight 16-byte slots (a 32-byte stride).
void SpreadRows(const Matrix4x4 &m, Vector4 table[8]);
// The inverse of SpreadRows.
Matrix4x4 GatherRows(const Vector4 table[8]);

} // namespace Qelvane
