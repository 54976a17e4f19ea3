// A single point as a volume: effect anchors and picking targets that have no extent. The world
// point follows the placement at once (OnChanged).
#pragma once

#include "core/boundingvolume/Volume.h"

namespace Qelvane::BoundingVolume {

class TBoundingPoint final : public TVolume {
public:
  explicit TBoundingPoint(const Vector3 &point);
  TBoundingPoint(const TBoundingPoint &) = default;

  QEL_VOLUME_KIND_OPERATIONS
  void OnChanged() override;

  const Vector3 &GetWorldPoint() const { return WorldPoint; }

  Vector3 LocalPoint;
  Vector3 WorldPoint;
};

} // namespace Qelvane::BoundingVolume
