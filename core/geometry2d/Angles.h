// Angles between two vectors for the minimap, the interface, the movers and the sound engine.
// A zero input vector stands for the x axis.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// acos of the dot of the normalised vectors, negated when b is counter-clockwise from a.
float SignedAngleAcos2D(const Vector2 &a, const Vector2 &b);
// acos of the dot of the normalised vectors, in [0, π].
float Angle3D(const Vector3 &a, const Vector3 &b);
// asin of the cross product of the normalised vectors, folded by the dot's sign into [−π, π]:
// positive when b is counter-clockwise from a.
float SignedAngleAsin2D(const Vector2 &a, const Vector2 &b);

} // namespace Qelvane
