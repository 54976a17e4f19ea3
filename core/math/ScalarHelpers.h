// Small scalar helpers of the math library: ramps, SSE-style minimum and maximum, tolerance
// comparisons, modulo and bit tests, interval classification and an integer hash.
#pragma once

#include <cstdint>

namespace Qelvane {

// (x − a)/(b − a) clamped to [0, 1]; NaN stays NaN.
float LinearStep(float x, float a, float b);
// 0 before a, rising to 1 at b, 1 until c, falling to 0 at d, 0 from d on.
float TrapezoidStep(float x, float a, float b, float c, float d);
// a < b ? a : b, so b when either is NaN or they compare equal (the SSE minimum).
float FloatMin(float a, float b);
// a > b ? a : b, so b when either is NaN or they compare equal (the SSE maximum).
float FloatMax(float a, float b);
// ε ≥ |a − b|.
bool NearlyEqual(float a, float b, float epsilon);
// |x| by comparing x with −x (−0 gives +0).
float AbsFloat(float x);
double AbsFloat(double x);
// a mod b made non-negative by adding b once (b > 0).
int PositiveModulo(int a, int b);
// (a >> (n mod 32)) & 1.
bool TestBit(std::uint32_t a, int n);

// When x equals a, x becomes b.
template <class T> void ReplaceIfEqual(T &x, const T &a, const T &b) {
  if (x == a) {
    x = b;
  }
}

// Where a value lies against an interval; a NaN value sets all three flags.
struct IntervalClass {
  bool atOrBelow; // v ≤ lo
  bool inside;    // lo ≤ v ≤ hi
  bool atOrAbove; // v ≥ hi
};
// Classifies v against the interval between e1 and e2 (in either order).
IntervalClass ClassifyInInterval(double v, double e1, double e2);

// A cheap 32-bit integer hash (xor-shift-add steps, wrapping).
std::uint32_t HashInt32(std::uint32_t x);

} // namespace Qelvane
