// A sphere centred on the placement's translation. Its world radius is the local radius times a
// bound of the placement's largest stretch (its largest singular value), refreshed lazily before
// the next test or bounds query after OnChanged or SetRadius.
#pragma once

#include "core/boundingvolume/Volume.h"

namespace Qelvane::BoundingVolume {

class TBoundingSphere final : public TVolume {
public:
  explicit TBoundingSphere(float radius);
  TBoundingSphere(const TBoundingSphere &) = default;

  QEL_VOLUME_KIND_OPERATIONS
  void OnChanged() override;

  // Stores the local radius; the world radius is recomputed on next use.
  void SetRadius(float radius);
  // The world radius, refreshed when stale.
  float GetWorldRadius() const;
  // The placement's translation.
  Vector4 GetCentre() const;

  float Radius;
  mutable float WorldRadius = 0.0f;
  mutable bool WorldRadiusValid = false;
};

} // namespace Qelvane::BoundingVolume
