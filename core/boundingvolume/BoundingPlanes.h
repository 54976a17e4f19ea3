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

  TTestResult &TestVolume(TTestResult &result, const TVolume &other,
                          const TTestRequest &request) const override;
  TTestResult &TestPlaneSet(TTestResult &result, const PlaneSetGeometry &planes, std::uint32_t mask,
                            const TTestRequest &request) const override;
  TTestResult &TestBox(TTestResult &result, const Box &box, const TTestRequest &request,
                       TTestCache *cache) const override;
  TTestResult &TestPoint(TTestResult &result, const Vector4 &point,
                         const TTestRequest &request) const override;
  TVolume *Clone() const override;
  Box &ComputeBounds(Box &bounds) const override;
  std::int32_t GetTypeCode() const override;
  void AcceptVisitor(IVolumeVisitor &visitor) override;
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
