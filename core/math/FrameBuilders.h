// Orthonormal frames built from a direction and a hint, for units, cameras, stickers and effects.
// The simulation uses MakeBasisFromDirection; those builders that normalise with the estimate
// use the deterministic one of core/math/ReciprocalEstimate.h.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

// Row 2 = n (as given), row 1 = t made orthogonal to n and normalised, row 0 = the normalised
// cross(t', n) when rightHanded is set, else cross(n, t'); row 3 = position. Estimate refined once.
Matrix4x4 MakeFrameFromNormalAndTangent(const Vector4 &n, const Vector4 &t, const Vector4 &position,
                                        bool rightHanded);
// Row 2 = d (as given); row 0 = cross(up, d) normalised, falling back to cross(X, d) and then
// cross(Y, d) when the previous one's squared length is below 1e-4; row 1 = cross(d, row 0)
// normalised; row 3 = (0, 0, 0, 1). Exact square roots.
Matrix4x4 MakeBasisFromDirection(const Vector4 &d, const Vector4 &up);
// The frame of a unit direction (row 2) with up near +Y, rolled about the direction by an angle;
// row 3 = (0, 0, 0, 1). Exact square roots, sine and cosine.
Matrix4x4 MakeBasisFromDirectionAndRoll(const Vector4 &d, float roll);
// Row 0 = forward (w = 0), row 2 = the hint made orthogonal to it (or (0, 0, 1)), row 1 = their
// cross product, cross(up', f) when rightHanded is set, else cross(f, up') (or (0, 1, 0));
// row 3 = position. Estimate refined once.
Matrix4x4 MakeFrameFromForwardAndUp(const Vector4 &forward, const Vector4 &upHint, bool rightHanded,
                                    const Vector4 &position);

} // namespace Qelvane
