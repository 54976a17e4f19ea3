// Sine, cosine and angle wrapping for the engine. SinCosApprox is a short polynomial built from
// IEEE multiplications and additions only, so it gives the same bits on every processor: the
// simulation's movement code and the expression system rely on that. The four-lane forms serve
// animation and effects.
//
// The SinCosOf family evaluates the same polynomials in nested (Horner) form, which the
// expression language's "sin" and "cos" and the generated expression nodes use. Their one-value
// and four-lane forms perform the same operations in the same order, so a value computed alone
// and the same value inside a four-lane step agree bit for bit; they may differ from SinCosApprox
// in the last bit.
#pragma once

#include "core/math/QelVector.h"

#include <xmmintrin.h>

namespace Qelvane {

// π rounded to the nearest float; every angle function and the vector angles use this one value.
inline constexpr float kPiFloat = 3.14159274f;

// (cos x, sin x, 0, 0) for x in [−π, π], within about 1e-3, renormalised so that cos² + sin² ≈ 1.
Vector4 SinCosApprox(float x);
// SinCosApprox of any angle after reducing it to [−π, π).
Vector4 SinCosReduced(float x);
// Cosine and sine of an angle a in [−π, π] by the nested polynomials, renormalised by one Newton
// step towards cos² + sin² = 1.
void SinCosOfOneReduced(float a, float &cosine, float &sine);
// The same for any angle, first reduced to [−π, π] through 32-bit truncations (so NaN and
// magnitudes of 2^31 turns and more give no meaningful result).
void SinCosOfOne(float x, float &cosine, float &sine);
// SinCosOfOneReduced and SinCosOfOne on four lanes, lane by lane the same bits.
void SinCosOfFourReduced(__m128 a, __m128 &cosine, __m128 &sine);
void SinCosOfFour(__m128 x, __m128 &cosine, __m128 &sine);
// Sine and cosine of each lane from Taylor series up to the 23rd power after wrapping the lanes.
void SinCos4(const Vector4 &x, Vector4 &sine, Vector4 &cosine);
// The sine half of SinCos4.
Vector4 Sin4(const Vector4 &x);
// The cosine half of SinCos4.
Vector4 Cos4(const Vector4 &x);
// x wrapped into [−π, π) (computed in double precision).
float WrapAngle(float x);
// Each lane minus the nearest multiple of 2π.
Vector4 WrapAngle4(const Vector4 &x);
// Each lane of b moved by whole turns next to the lane of a, then kept strictly less than π − 0.001
// away from it.
Vector4 UnwrapAngleNear4(const Vector4 &a, const Vector4 &b);

} // namespace Qelvane
