// The scale carried by a transform and its removal: the lengths of the axis images of a 3x4 (its
// columns) or of a 4x4 (its rows).
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// (‖col0‖, ‖col1‖, ‖col2‖, 1) of a 3x4 as s·rsqrt(s) refined once; a column whose squared
// length is not positive gives 0.
Vector4 ScaleOf3x4(const Matrix3x4 &m);
// The first three columns each divided by its length (estimate refined once); the translation
// column is unchanged.
Matrix3x4 RemoveScale3x4(const Matrix3x4 &m);
// (‖row0.xyz‖, ‖row1.xyz‖, ‖row2.xyz‖, 1) with the exact square root.
Vector4 ScaleOf4x4(const Matrix4x4 &m);
// Rows 0 to 2 normalised over all four lanes with NormaliseOrZero; row 3 copied.
Matrix4x4 RemoveScale4x4(const Matrix4x4 &m);

} // namespace Qelvane
