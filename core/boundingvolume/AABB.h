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

  // The own box with w = 1.
  Box GetBox() const;

  Vector3 Min;
  Vector3 Max;
};

} // namespace Qelvane::BoundingVolume
