// Decoding of the square coordinates that effect and scenery data store directions in: the middle
// of the unit square is the upper hemisphere, the border folds down the sides.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

// (u, v) in [0, 1]² to a unit direction; the corners beyond both folds give the zero vector.
Vector3 DecodeCrossDirection(float u, float v);

} // namespace Qelvane
