// A single point as a volume: effect anchors and picking targets that have no extent. The world
// point follows the placement at once (OnChanged).
#pragma once

#include "core/boundingvolume/Volume.h"

namespace Qelvane::BoundingVolume {

class TBoundingPoint final : public TVolume {
public:
  explicit TBoundingPoint(const Vector3 &point);
  TBoundingPoint(const TBoundingPoint &) = default;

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

  const Vector3 &GetWorldPoint() const { return WorldPoint; }

  Vector3 LocalPoint;
  Vector3 WorldPoint;
};

} // namespace Qelvane::BoundingVolume
