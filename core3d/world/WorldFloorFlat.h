// A world floor that is a horizontal rectangle at one height: the ground of maps without terrain
// mesh, of test battles and of the headless simulation. Data gives its two corners; the lower
// corner's z is the height of the whole floor.
#pragma once

#include "core3d/world/WorldFloor.h"

namespace Qelvane {

class TWorldFloorFlat : public TWorldFloor {
  QEL_DECLARE_CLASS(TWorldFloorFlat, TWorldFloor)
  // "Min", "Max".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TWorldFloorFlat() = default;
  ~TWorldFloorFlat() override;

  // "Max" takes the height of "Min"; the bounds become the rectangle at that height.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // The floor's height.
  float GetMinHeight() const override;
  bool IntersectRayWithNormal(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                              Vector4 &point, Vector4 &normal) const override;
  bool IntersectRay(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                    Vector4 &point, TSmallSubTreeLockCache *cache) const override;
  void IntersectSegmentBatch(const TSegments &segments, const TSegmentResults &results,
                             TSmallSubTreeLockCache *cache) const override;
  // One ray parameter serves every segment (the step is taken to be horizontal), without the
  // segments' length as a bound.
  void IntersectSegmentSeries(const Vector4 &start, const Vector4 &end, const Vector4 &step,
                              std::uint32_t count, evector<Vector3> &points,
                              evector<std::uint8_t> &hits) const override;
  float GetHeight(const Vector4 &position, Vector4 *normal,
                  TSmallSubTreeLockCache *cache) const override;
  Box &GetHeightRange(Box &out, const Rect &rectangle,
                      TSmallSubTreeLockCache *cache) const override;
  void ProcessZQueryBatch(TZQueryBatch &batch) const override;

  // The floor's height: "Min"'s z.
  float GetFloorHeight() const { return Min.z; }

  Vector3 Min{};
  Vector3 Max{};
};

} // namespace Qelvane
