// Splits an affine transform into rotation, stretch and translation, for animation blending and
// for reading the scale of scenery transforms.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"

namespace Qelvane {

struct PolarDecomposition {
  // S with M = Q·S in the 3x4 form (translation lanes zero).
  Matrix3x4 stretch;
  // The orthogonal factor Q in the 3x4 form (translation lanes zero).
  Matrix3x4 rotation;
  // The translation as a point (w = 1).
  Vector4 translation;
  // False when Q is a reflection (determinant not positive).
  bool isRotation;
};

// Polar decomposition of a 3x4 by averaging with the inverse transpose, at most 20 steps,
// stopping when a step changes the 3x3 part by at most 5e-5 (sum of squared differences).
PolarDecomposition PolarDecompose(const Matrix3x4 &m);

} // namespace Qelvane
