// A view frustum as a volume: cameras and shadow views. The frustum geometry is rebuilt lazily,
// after the placement, projection or clip box changed, from the clip box and the transform that
// first undoes the placement and then projects.
#pragma once

#include "core/boundingvolume/Volume.h"
#include "core/math/FrustumGeometry.h"

namespace Qelvane::BoundingVolume {

class TBoundingFrustum final : public TVolume {
public:
  // Projection unset, both boxes of the geometry empty, up to date.
  TBoundingFrustum();
  // Builds the geometry at once.
  TBoundingFrustum(const Matrix4x4 &projection, const Box &clipBox);
  TBoundingFrustum(const TBoundingFrustum &) = default;

  QEL_VOLUME_KIND_OPERATIONS
  void OnChanged() override;

  void SetProjection(const Matrix4x4 &projection);
  void SetClipBox(const Box &clipBox);
  // The geometry as it stands, without rebuilding it.
  const FrustumGeometry &GetFrustum() const { return Geometry; }
  // The clip box as six floats and the inverse of the geometry's clip transform.
  void GetProjection(float clipBox[6], Matrix4x4 &inverseClipTransform) const;

  Matrix4x4 Projection;
  mutable FrustumGeometry Geometry;
  Box ClipBox;
  mutable bool UpToDate;

private:
  // The geometry, rebuilt when stale.
  const FrustumGeometry &Refreshed() const;
};

} // namespace Qelvane::BoundingVolume
