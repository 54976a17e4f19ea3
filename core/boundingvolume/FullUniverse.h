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
};

} // namespace Qelvane::BoundingVolume
