#include "core3d/world/WorldFloorFlat.h"

#include "core3d/world/ZQueryBatch.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <cmath>

namespace Qelvane {

namespace WorldFloorFlatDetail {

const Vector4 FlatFloorNormal{0.0f, 0.0f, 1.0f, 0.0f};

void RegisterFlatCorner(RTTI::TMetaClass *metaClass, const char *name,
                        Vector3 TWorldFloorFlat::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<Vector3>::Create(name, member)));
}

} // namespace WorldFloorFlatDetail

QEL_IMPLEMENT_CLASS(TWorldFloorFlat, 0, &TWorldFloorFlat::RegisterProperties)

void TWorldFloorFlat::RegisterProperties(RTTI::TMetaClass *metaClass) {
  WorldFloorFlatDetail::RegisterFlatCorner(metaClass, "Min", &TWorldFloorFlat::Min);
  WorldFloorFlatDetail::RegisterFlatCorner(metaClass, "Max", &TWorldFloorFlat::Max);
}

TWorldFloorFlat::~TWorldFloorFlat() = default;

void TWorldFloorFlat::QelLoaded(RTTI::TQelLoadedContext *context) {
  Max.z = Min.z;
  SetBoundingBox(Vector4{Min.x, Min.y, Min.z, 1.0f}, Vector4{Max.x, Max.y, Min.z, 1.0f});
  TWorldFloor::QelLoaded(context);
}

float TWorldFloorFlat::GetMinHeight() const {
  return Min.z;
}

bool TWorldFloorFlat::IntersectRayWithNormal(const Vector4 &origin, const Vector4 &direction,
                                             float maxDistance, Vector4 &point,
                                             Vector4 &normal) const {
  if (!IntersectRay(origin, direction, maxDistance, point, nullptr)) {
    return false;
  }
  normal = WorldFloorFlatDetail::FlatFloorNormal;
  return true;
}

bool TWorldFloorFlat::IntersectRay(const Vector4 &origin, const Vector4 &direction,
                                   float maxDistance, Vector4 &point,
                                   TSmallSubTreeLockCache * /*cache*/) const {
  if (direction.z == 0.0f) {
    return false;
  }
  const float t = (Min.z - origin.z) / direction.z;
  if (!(t >= 0.0f && t < maxDistance)) {
    return false;
  }
  point = Vector4{origin.x + direction.x * t, origin.y + direction.y * t,
                  t * direction.z + origin.z, 1.0f};
  return ContainsXY(point);
}

void TWorldFloorFlat::IntersectSegmentBatch(const TSegments &segments,
                                            const TSegmentResults &results,
                                            TSmallSubTreeLockCache * /*cache*/) const {
  const std::uint32_t count =
      segments.GetCount() < results.GetCount() ? segments.GetCount() : results.GetCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const TSegment<float, 3> &segment = segments[i];
    TSegmentBatchResult &result = results[i];
    result.Hit = 0;
    // A level segment never crosses the level plane (and a null one has no direction).
    if (segment.Start.z == segment.End.z) {
      continue;
    }
    const Vector3 delta{segment.End.x - segment.Start.x, segment.End.y - segment.Start.y,
                        segment.End.z - segment.Start.z};
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    const Vector3 unit{delta.x / length, delta.y / length, delta.z / length};
    const float distance = (Min.z - segment.Start.z) / unit.z;
    result.Distance = distance;
    if (!(distance >= 0.0f && distance < length)) {
      continue;
    }
    result.Point = Vector3{segment.Start.x + unit.x * distance, segment.Start.y + unit.y * distance,
                           segment.Start.z + unit.z * distance};
    result.Normal = Vector3{0.0f, 0.0f, 1.0f};
    result.Hit = ContainsXY(Vector4{result.Point.x, result.Point.y, 0.0f, 1.0f}) ? 1 : 0;
  }
}

void TWorldFloorFlat::IntersectSegmentSeries(const Vector4 &start, const Vector4 &end,
                                             const Vector4 &step, std::uint32_t count,
                                             evector<Vector3> &points,
                                             evector<std::uint8_t> &hits) const {
  points.Resize(count);
  hits.Resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    hits[i] = 0;
  }
  const Vector4 direction{end.x - start.x, end.y - start.y, end.z - start.z, 0.0f};
  if (direction.z == 0.0f) {
    return;
  }
  const float t = (Min.z - start.z) / direction.z;
  if (!(t >= 0.0f)) {
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const float offset = static_cast<float>(i);
    const Vector3 point{start.x + step.x * offset + direction.x * t,
                        start.y + step.y * offset + direction.y * t,
                        start.z + step.z * offset + direction.z * t};
    points[i] = point;
    hits[i] = ContainsXY(Vector4{point.x, point.y, 0.0f, 1.0f}) ? 1 : 0;
  }
}

float TWorldFloorFlat::GetHeight(const Vector4 & /*position*/, Vector4 *normal,
                                 TSmallSubTreeLockCache * /*cache*/) const {
  if (normal != nullptr) {
    *normal = WorldFloorFlatDetail::FlatFloorNormal;
  }
  return Min.z;
}

Box &TWorldFloorFlat::GetHeightRange(Box &out, const Rect &rectangle,
                                     TSmallSubTreeLockCache * /*cache*/) const {
  out.min = Vector4{rectangle.min.x, rectangle.min.y, Min.z, 1.0f};
  out.max = Vector4{rectangle.max.x, rectangle.max.y, Max.z, 1.0f};
  return out;
}

void TWorldFloorFlat::ProcessZQueryBatch(TZQueryBatch &batch) const {
  Vector3 *points = batch.GetPoints();
  const std::uint32_t count = batch.GetCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    points[i].z = Min.z;
  }
}

} // namespace Qelvane
