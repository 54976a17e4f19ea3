// A sphere centred on the placement's translation. Its world radius is the local radius times the
// largest stretch of the placement's axes, refreshed lazily before the next test or bounds query
// after OnChanged or SetRadius.
#pragma once

#include "core/boundingvolume/Volume.h"

namespace Qelvane::BoundingVolume {

class TBoundingSphere final : public TVolume {
public:
  explicit TBoundingSphere(float radius);
  TBoundingSphere(const TBoundingSphere &) = default;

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
