// A second name for another world floor: data that needs a floor of its own (a world, a proxy)
// can share the ground of an existing one. Every query goes to the aliased floor; the alias takes
// that floor's bounds when it loads and registers as a floor of its own.
#pragma once

#include "core3d/world/WorldFloor.h"

namespace Qelvane {

class TWorldFloorAlias : public TWorldFloor {
  QEL_DECLARE_CLASS(TWorldFloorAlias, TWorldFloor)
  // "Alias".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TWorldFloorAlias() = default;
  ~TWorldFloorAlias() override;

  // Loads the aliased floor when it has not loaded yet and copies its bounds. An alias that
  // leads back to itself is dropped: the floor then has no ground.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // Every query below answers as the aliased floor. Without one there is no ground: rays miss,
  // heights are 0 with the normal (0, 0, 1), batch points keep their z.
  float GetMinHeight() const override;
  float GetMaxHeight() const override;
  bool IntersectRayWithNormal(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                              Vector4 &point, Vector4 &normal) const override;
  bool IntersectRay(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                    Vector4 &point, TSmallSubTreeLockCache *cache) const override;
  void IntersectSegmentBatch(const TSegments &segments, const TSegmentResults &results,
                             TSmallSubTreeLockCache *cache) const override;
  bool IntersectRayCoarse(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                          Vector4 &point, TSmallSubTreeLockCache *cache) const override;
  bool IntersectRayExactWithin(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                               float exactDistance, Vector4 &point,
                               TSmallSubTreeLockCache *cache) const override;
  void IntersectSegmentSeries(const Vector4 &start, const Vector4 &end, const Vector4 &step,
                              std::uint32_t count, evector<Vector3> &points,
                              evector<std::uint8_t> &hits) const override;
  float GetHeight(const Vector4 &position, Vector4 *normal,
                  TSmallSubTreeLockCache *cache) const override;
  Box &GetHeightRange(Box &out, const Rect &rectangle,
                      TSmallSubTreeLockCache *cache) const override;
  void ProcessZQueryBatch(TZQueryBatch &batch) const override;

  refptr<TWorldFloor> Alias;
};

} // namespace Qelvane
