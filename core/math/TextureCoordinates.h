// Texture-coordinate helpers for stickers and cross-shaped texture layouts: swaps, flips and
// moving a point inside a cross made of the two central bands of the unit square.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// (u, v) → (v, u).
Vector2 SwapUV(const Vector2 &uv);
// (u, v) → (1 − u, v).
Vector2 FlipU(const Vector2 &uv);
// (u, v) → (u, 1 − v).
Vector2 FlipV(const Vector2 &uv);
// (u, v) → (−u, v) by flipping the sign bit.
Vector2 NegateU(const Vector2 &uv);
// (u, v) → (u, −v) by flipping the sign bit.
Vector2 NegateV(const Vector2 &uv);
// |u − 0.5| ≤ 0.25 or |v − 0.5| ≤ 0.25: inside the cross of the two central bands.
bool InCentralBand(const Vector2 &uv);
// Moves a point of the cross by an offset; a move that would enter a corner square continues on
// the neighbouring arm, the two edges bounding that corner being joined point for point.
Vector2 MoveInCross(const Vector2 &a, const Vector2 &d);

} // namespace Qelvane
