// Sine, cosine and angle wrapping for the engine. SinCosApprox is a short polynomial built from
// IEEE multiplications and additions only, so it gives the same bits on every processor: the
// simulation's movement code and the expression system rely on that. The four-lane forms serve
// animation and effects.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// π rounded to the nearest float; every angle function and the vector angles use this one value.
inline constexpr float kPiFloat = 3.14159274f;

// (cos x, sin x, 0, 0) for x in [−π, π], within about 1e-3, renormalised so that cos² + sin² ≈ 1.
Vector4 SinCosApprox(float x);
// SinCosApprox of any angle after reducing it to [−π, π).
Vector4 SinCosReduced(float x);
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
