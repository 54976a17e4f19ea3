// Operations on plain two-float vectors: lengths, normalisations, signed angles, component
// minimum, maximum and clamping, rounding to integers, and unsigned pairs.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// √(x² + y²) with the exact square root.
float Length2D(const Vector2 &v);
// v/‖v‖ (exact square root, one division), or fallback when x² + y² is exactly 0.
Vector2 Normalise2DOrDefault(const Vector2 &v, const Vector2 &fallback);
// v·r with r from the bit-trick inverse square root refined twice; no zero guard.
Vector2 NormaliseFast2D(const Vector2 &v);
// The angle between unit a and b, negative when b is counter-clockwise from a.
float SignedAngle2D(const Vector2 &a, const Vector2 &b);
// Component-wise minimum (a's component unless b's is smaller).
Vector2 Min2(const Vector2 &a, const Vector2 &b);
// Component-wise maximum (a's component unless b's is greater).
Vector2 Max2(const Vector2 &a, const Vector2 &b);
// Component-wise max(min(v, hi), lo).
Vector2 Clamp2(const Vector2 &v, const Vector2 &lo, const Vector2 &hi);
// Each component rounded half away from zero (the integer part of x ± 0.5).
Int2 RoundToInt2(const Vector2 &v);
// Each unsigned 32-bit component converted to float.
Vector2 FloatsFromUnsigned2(const Unsigned2 &u);
// b.x ≥ a.x and b.y ≥ a.y.
bool UnsignedPairGreaterOrEqual(const Unsigned2 &a, const Unsigned2 &b);

} // namespace Qelvane
