// The empty volume: it touches nothing, contains nothing and lies inside nothing. Spatial objects
// embed one until they get a real volume, so a query never reports an object whose volume was
// never set. Its bounds are the empty box, so merging them into a running box changes nothing.
// Nil volumes made on their own (Clone) come from the class's pool.
#pragma once

#include "core/boundingvolume/Volume.h"
#include "core/memory/PoolAllocation.h"

namespace Qelvane::BoundingVolume {

class TNil final : public TVolume {
public:
  TNil() = default;
  TNil(const TNil &) = default;

  QEL_VOLUME_KIND_OPERATIONS

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TNil)
};

} // namespace Qelvane::BoundingVolume
