// The small storage forms of mesh, scenery and effect data: signed 16-bit vectors, points
// quantised in a box, 3x4 transforms in half floats, directions mapped onto a square, and the text
// key that names a transform in caches. What one side packs another module unpacks, so scales and
// rounding rules are fixed.
#pragma once

#include "core/math/HalfFloat.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane {

using Snorm16x4 = QelVector<std::int16_t, 4>;

// Twelve half floats: the three rows of a 3x4 (24 bytes).
struct HalfMatrix {
  Half values[12];
};

// Each lane × 32768, truncated toward zero and saturated to [−32768, 32767].
Snorm16x4 PackSnorm16x4(const Vector4 &v);
// Each lane × 1/32767.
Vector4 UnpackSnorm16x4(const Snorm16x4 &v);
// Each lane nearest(((p − min)/(max − min)·2 − 0.5)·32767), saturated to 16 signed bits.
Snorm16x4 QuantizeInBox(const Vector4 &p, const Vector4 &min, const Vector4 &max);
// Twelve halves to the 3x4 form; the array form converts n records.
Matrix3x4 HalfMatrixToMatrix3x4(const HalfMatrix &h);
void HalfMatrixToMatrix3x4(const HalfMatrix *from, Matrix3x4 *to, std::uint32_t n);
// The 3x4 form to twelve halves, row by row (FloatToHalf4); the array form converts n matrices.
HalfMatrix Matrix3x4ToHalfMatrix(const Matrix3x4 &m);
void Matrix3x4ToHalfMatrix(const Matrix3x4 *from, HalfMatrix *to, std::uint32_t n);
// All twelve elements within ±65504 (readable as IEEE half floats).
bool FitsHalfMatrix3x4(const Matrix3x4 &m);
// A direction onto the square [1, 3]²: the upper hemisphere in the middle, the rest folded out.
Vector2 DirectionToSquare(const Vector4 &d);
// The decimal text of the CRC-32 of M's elements (rows 0 to 2 × a, row 3 × b, rounded half away
// from zero to integers).
TQelString<char> MatrixKey(const Matrix4x4 &m, float a, float b);

} // namespace Qelvane
