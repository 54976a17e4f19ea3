// The engine's 16-bit floats for compact vertex, matrix and effect data: 1 sign, 5 exponent (bias
// 15) and 10 mantissa bits, subnormals when the exponent field is 0. Unlike IEEE half precision,
// exponent 31 is an ordinary exponent: there are no infinities or NaNs and the largest magnitude is
// 0x7FFF = 131008. Conversions round to nearest, ties to even, and saturate.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

using Half = std::uint16_t;
using Half4 = QelVector<std::uint16_t, 4>;

// Four floats to four half floats in lane order; too large values (infinities and NaN included)
// saturate to ±131008, too small ones become the signed zero.
Half4 FloatToHalf4(const Vector4 &v);
// One half float to a float (exact).
float HalfToFloat(Half h);
// |x| ≤ 65504, the largest finite IEEE half (what graphics hardware can read).
bool FitsHalf(float x);
// All four lanes within [−65504, 65504].
bool FitsHalf4(const Vector4 &v);

} // namespace Qelvane
