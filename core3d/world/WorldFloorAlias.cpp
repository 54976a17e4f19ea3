#include "core3d/world/WorldFloorAlias.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TWorldFloorAlias, 0, &TWorldFloorAlias::RegisterProperties)

void TWorldFloorAlias::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TWorldFloor>>::Create(
          "Alias", &TWorldFloorAlias::Alias)));
}

TWorldFloorAlias::~TWorldFloorAlias() = default;

void TWorldFloorAlias::QelLoaded(RTTI::TQelLoadedContext *context) {
  // A chain of aliases that comes back here would forward every query forever. A loop further
  // down the chain is broken by the alias inside it when that one loads.
  evector<const TWorldFloor *> visited;
  for (const TWorldFloor *floor = Alias.Get(); floor != nullptr;) {
    if (floor == this) {
      Alias = nullptr;
      break;
    }
    bool seen = false;
    for (const TWorldFloor *earlier : visited) {
      seen = seen || earlier == floor;
    }
    if (seen || !TWorldFloorAlias::StaticMetaClass()->IsKindOf(floor)) {
      break;
    }
    visited.push_back(floor);
    floor = static_cast<const TWorldFloorAlias *>(floor)->Alias.Get();
  }
  if (Alias != nullptr) {
    Alias->CallQelLoaded(context);
    SetBoundingBox(Alias->GetBoxMin(), Alias->GetBoxMax());
  }
  TWorldFloor::QelLoaded(context);
}

float TWorldFloorAlias::GetMinHeight() const {
  return Alias != nullptr ? Alias->GetMinHeight() : TWorldFloor::GetMinHeight();
}

float TWorldFloorAlias::GetMaxHeight() const {
  return Alias != nullptr ? Alias->GetMaxHeight() : TWorldFloor::GetMaxHeight();
}

bool TWorldFloorAlias::IntersectRayWithNormal(const Vector4 &origin, const Vector4 &direction,
                                              float maxDistance, Vector4 &point,
                                              Vector4 &normal) const {
  return Alias != nullptr &&
         Alias->IntersectRayWithNormal(origin, direction, maxDistance, point, normal);
}

bool TWorldFloorAlias::IntersectRay(const Vector4 &origin, const Vector4 &direction,
                                    float maxDistance, Vector4 &point,
                                    TSmallSubTreeLockCache *cache) const {
  return Alias != nullptr && Alias->IntersectRay(origin, direction, maxDistance, point, cache);
}

void TWorldFloorAlias::IntersectSegmentBatch(const TSegments &segments,
                                             const TSegmentResults &results,
                                             TSmallSubTreeLockCache *cache) const {
  if (Alias != nullptr) {
    Alias->IntersectSegmentBatch(segments, results, cache);
    return;
  }
  for (std::uint32_t i = 0; i < results.GetCount(); ++i) {
    results[i].Hit = 0;
  }
}

bool TWorldFloorAlias::IntersectRayCoarse(const Vector4 &origin, const Vector4 &direction,
                                          float maxDistance, Vector4 &point,
                                          TSmallSubTreeLockCache *cache) const {
  return Alias != nullptr &&
         Alias->IntersectRayCoarse(origin, direction, maxDistance, point, cache);
}

bool TWorldFloorAlias::IntersectRayExactWithin(const Vector4 &origin, const Vector4 &direction,
                                               float maxDistance, float exactDistance,
                                               Vector4 &point,
                                               TSmallSubTreeLockCache *cache) const {
  return Alias != nullptr && Alias->IntersectRayExactWithin(origin, direction, maxDistance,
                                                            exactDistance, point, cache);
}

void TWorldFloorAlias::IntersectSegmentSeries(const Vector4 &start, const Vector4 &end,
                                              const Vector4 &step, std::uint32_t count,
                                              evector<Vector3> &points,
                                              evector<std::uint8_t> &hits) const {
  if (Alias != nullptr) {
    Alias->IntersectSegmentSeries(start, end, step, count, points, hits);
    return;
  }
  points.Resize(count);
  hits.Resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    hits[i] = 0;
  }
}

float TWorldFloorAlias::GetHeight(const Vector4 &position, Vector4 *normal,
                                  TSmallSubTreeLockCache *cache) const {
  if (Alias != nullptr) {
    return Alias->GetHeight(position, normal, cache);
  }
  if (normal != nullptr) {
    *normal = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  }
  return 0.0f;
}

Box &TWorldFloorAlias::GetHeightRange(Box &out, const Rect &rectangle,
                                      TSmallSubTreeLockCache *cache) const {
  if (Alias != nullptr) {
    return Alias->GetHeightRange(out, rectangle, cache);
  }
  out.min = Vector4{rectangle.min.x, rectangle.min.y, 0.0f, 1.0f};
  out.max = Vector4{rectangle.max.x, rectangle.max.y, 0.0f, 1.0f};
  return out;
}

void TWorldFloorAlias::ProcessZQueryBatch(TZQueryBatch &batch) const {
  if (Alias != nullptr) {
    Alias->ProcessZQueryBatch(batch);
  }
}

} // namespace Qelvane
