// The volume that holds everything: a scene that sees everything uses one as its visibility
// volume, so every object of its world is reported visible. It intersects and contains every
// volume and lies inside none but another full universe.
#pragma once

#include "core/boundingvolume/Volume.h"

namespace Qelvane::BoundingVolume {

class TFullUniverse : public TVolume {
public:
  TFullUniverse() = default;
  TFullUniverse(const TFullUniverse &) = default;

  QEL_VOLUME_KIND_OPERATIONS
};

} // namespace Qelvane::BoundingVolume
