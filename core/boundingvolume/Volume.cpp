#include "core/boundingvolume/Volume.h"

#include "core/math/BoxOperations.h"
#include "core/math/PlaneSetGeometry.h"

namespace Qelvane::BoundingVolume {

namespace {

constexpr TTestRequest kVolumeWantIntersects{true, false, false};
constexpr TTestRequest kVolumeWantContains{false, true, false};
constexpr TTestRequest kVolumeWantIsContained{false, false, true};
constexpr TTestRequest kVolumeWantCoincides{false, true, true};

} // namespace

void TVolume::TestDefault(const Box &box, TTestCache *cache, bool &intersects) const {
  TTestResult result;
  intersects = TestBox(result, box, kVolumeWantIntersects, cache).Intersects;
}

void TVolume::OnChanged() {}

bool TVolume::FindEntryPoint(const Vector4 &, const Vector4 &, Vector4 &, Vector4 *) const {
  return false;
}

bool TVolume::FindExitPoint(Vector4 &, const Vector4 &) const {
  return false;
}

void TVolume::SetPlacement(const Matrix3x4 &placement) {
  Placement = placement;
  OnChanged();
}

bool TVolume::BoundsInsideBox(const Box &box, TTestCache *cache) const {
  Box bounds;
  if (cache != nullptr) {
    cache->Owner = this;
    if (!cache->BoundsValid) {
      ComputeBounds(cache->Bounds);
      cache->Bounds.min.w = 1.0f;
      cache->Bounds.max.w = 1.0f;
      cache->BoundsValid = true;
    }
    bounds = cache->Bounds;
  } else {
    ComputeBounds(bounds);
    bounds.min.w = 1.0f;
    bounds.max.w = 1.0f;
  }
  return BoxInsideBox(box, bounds);
}

TTestResult TVolume::Test(const Vector4 &point, const TTestRequest &request) const {
  TTestResult r;
  return TestPoint(r, point, request);
}

TTestResult TVolume::Test(const Box &box, const TTestRequest &request, TTestCache *cache) const {
  TTestResult r;
  return TestBox(r, box, request, cache);
}

TTestResult TVolume::Test(const PlaneSetGeometry &planes, std::uint32_t mask,
                          const TTestRequest &request) const {
  TTestResult r;
  return TestPlaneSet(r, planes, mask, request);
}

TTestResult TVolume::Test(const TVolume &other, const TTestRequest &request) const {
  TTestResult r;
  return TestVolume(r, other, request);
}

bool TVolume::Intersects(const Vector4 &point) const {
  return Test(point, kVolumeWantIntersects).Intersects;
}
bool TVolume::Intersects(const Box &box, TTestCache *cache) const {
  return Test(box, kVolumeWantIntersects, cache).Intersects;
}
bool TVolume::Intersects(const PlaneSetGeometry &planes) const {
  return Test(planes, kFirstCascadeMask, kVolumeWantIntersects).Intersects;
}
bool TVolume::Intersects(const TVolume &other) const {
  return Test(other, kVolumeWantIntersects).Intersects;
}

bool TVolume::Contains(const Vector4 &point) const {
  return Test(point, kVolumeWantContains).Contains;
}
bool TVolume::Contains(const Box &box, TTestCache *cache) const {
  return Test(box, kVolumeWantContains, cache).Contains;
}
bool TVolume::Contains(const PlaneSetGeometry &planes) const {
  return Test(planes, kFirstCascadeMask, kVolumeWantContains).Contains;
}
bool TVolume::Contains(const TVolume &other) const {
  return Test(other, kVolumeWantContains).Contains;
}

bool TVolume::IsContainedBy(const Vector4 &point) const {
  return Test(point, kVolumeWantIsContained).IsContained;
}
bool TVolume::IsContainedBy(const Box &box, TTestCache *cache) const {
  return Test(box, kVolumeWantIsContained, cache).IsContained;
}
bool TVolume::IsContainedBy(const PlaneSetGeometry &planes) const {
  return Test(planes, kFirstCascadeMask, kVolumeWantIsContained).IsContained;
}
bool TVolume::IsContainedBy(const TVolume &other) const {
  return Test(other, kVolumeWantIsContained).IsContained;
}

bool TVolume::Coincides(const Vector4 &point) const {
  const TTestResult r = Test(point, kVolumeWantCoincides);
  return r.Contains && r.IsContained;
}
bool TVolume::Coincides(const Box &box, TTestCache *cache) const {
  const TTestResult r = Test(box, kVolumeWantCoincides, cache);
  return r.Contains && r.IsContained;
}
bool TVolume::Coincides(const PlaneSetGeometry &planes) const {
  const TTestResult r = Test(planes, kFirstCascadeMask, kVolumeWantCoincides);
  return r.Contains && r.IsContained;
}
bool TVolume::Coincides(const TVolume &other) const {
  const TTestResult r = Test(other, kVolumeWantCoincides);
  return r.Contains && r.IsContained;
}

} // namespace Qelvane::BoundingVolume
