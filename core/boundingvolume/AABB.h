// An axis-aligned box whose min and max are world coordinates for the tests; only ComputeBounds
// adds the placement's translation. Terrain cells and static scenery use it.
#pragma once

#include "core/boundingvolume/Volume.h"

namespace Qelvane::BoundingVolume {

class TAABB final : public TVolume {
public:
  // The box's x, y and z become min and max.
  explicit TAABB(const Box &box);
  TAABB(const TAABB &) = default;

  QEL_VOLUME_KIND_OPERATIONS

  // The own box with w = 1.
  Box GetBox() const;

  Vector3 Min;
  Vector3 Max;
};

} // namespace Qelvane::BoundingVolume
