// Determinants and structural tests of matrices: orthogonality, orthonormality, invertibility
// and singularity within a tolerance.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// Laplace expansion along the first column: 3x3 cofactors in single precision, the four products
// accumulated in double precision.
double Determinant4x4(const Matrix4x4 &m);
// (row1 × row2)·row0 over x, y, z of the three rows of a 3x4 (the w lanes do not enter).
float Determinant3x3(const Matrix3x4 &m);
// Determinant3x3 in all four lanes.
Vector4 Determinant3x3Splat(const Matrix3x4 &m);
// Cofactor expansion along the first row in double precision.
double Determinant3x3(const Matrix3x3 &m);
// m00·m11 − m01·m10.
float Determinant2x2(const Matrix2x2 &m);
// The same of the upper-left 2x2 block of a 4x4.
float Determinant2x2(const Matrix4x4 &m);
// False when for two different rows (ri·rj)² > (|ri|² + |rj|²)·t² (four components each).
bool AreRowsOrthogonal(const Matrix4x4 &m, float tolerance);
// False when a column's squared length (four components) differs from 1 by more than √t, else
// AreRowsOrthogonal with t.
bool IsOrthonormal(const Matrix4x4 &m, float tolerance);
// The 3x3 part's determinant is not exactly zero.
bool IsInvertible3x4(const Matrix3x4 &m);
// True when the Frobenius norm is 0, else |det| < ε³·norm.
bool IsSingular3x3(const Matrix3x3 &m, float epsilon);
// Not IsSingular3x3 of the 3x3 part with ε = 0.001.
bool IsInvertibleWithin(const Matrix4x4 &m);

} // namespace Qelvane
