// Four-lane 32-bit integer arithmetic for the expression system's batch evaluation and the noise:
// products modulo 2^32, sums and shifts, in SSE2.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// Lane-by-lane products modulo 2^32 (signed or unsigned alike).
Int4 MulInt32x4(const Int4 &a, const Int4 &b);
// The sum of the four lanes (wrapping).
int HorizontalSumInt4(const Int4 &v);
// Every lane shifted left by count bits; a count of 32 or more gives 0.
Int4 ShiftLeft4(const Int4 &v, int count);
// Every lane shifted right by count bits, filling with zeros; a count of 32 or more gives 0.
Int4 ShiftRightLogical4(const Int4 &v, int count);

} // namespace Qelvane
