// Norms and comparisons of matrices: distances, relative closeness, exact equality and the
// affine test that selects the cheap inverse.
#pragma once

#include "core/math/QelMatrix.h"

namespace Qelvane {

// The sum of the squares of all sixteen elements.
float FrobeniusNormSquared(const Matrix4x4 &m);
// FrobeniusNormSquared(A − B).
float DistanceSquared4x4(const Matrix4x4 &a, const Matrix4x4 &b);
// The same for two 3x4 forms, computed on the 4x4 form of their difference less the corner's 1.
float DistanceSquared3x4(const Matrix3x4 &a, const Matrix3x4 &b);
// With S = Σ ½(a² + b²) and D = Σ (a − b)² over the sixteen pairs: true when S = 0, else x² > D/S.
bool IsCloseRelative(float x, const Matrix4x4 &a, const Matrix4x4 &b);
// IsCloseRelative against the identity.
bool IsCloseToIdentity(float x, const Matrix4x4 &m);
// All sixteen elements compare equal as floats (−0 equals +0, NaN never equals).
bool MatricesEqual(const Matrix4x4 &a, const Matrix4x4 &b);
// Every row of A strictly within Euclidean distance 1e-4 of the row of B.
bool IsEqualWithin(const Matrix4x4 &a, const Matrix4x4 &b);
// The last column is bit for bit (0, 0, 0, 1).
bool IsAffine(const Matrix4x4 &m);

} // namespace Qelvane
