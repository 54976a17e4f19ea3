// A convex volume bounded by the planes of a plane set: shadow cascades and polygonal visibility
// zones. The tests use a working copy of the source set, refreshed lazily after SetPlanes or
// OnChanged; the placement is not applied to the planes.
#pragma once

#include "core/boundingvolume/Volume.h"
#include "core/math/PlaneSetGeometry.h"

namespace Qelvane::BoundingVolume {

class TBoundingPlanes final : public TVolume {
public:
  explicit TBoundingPlanes(const PlaneSetGeometry &planes);
  TBoundingPlanes(const TBoundingPlanes &) = default;

  QEL_VOLUME_KIND_OPERATIONS
  void OnChanged() override;

  // Replaces the source set; the working set is refreshed on next use.
  void SetPlanes(const PlaneSetGeometry &planes);
  // The first eight corner points of the working set.
  void GetCorners(Vector3 corners[8]) const;
  // The working set, refreshed when stale.
  const PlaneSetGeometry &GetWorkingSet() const;

  PlaneSetGeometry Source;
  mutable PlaneSetGeometry Working;
  mutable bool UpToDate = false;
};

} // namespace Qelvane::BoundingVolume
