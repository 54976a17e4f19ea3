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

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TNil)
};

} // namespace Qelvane::BoundingVolume
