#include "core3d/world/WorldFloor.h"

#include "core/math/ReciprocalEstimate.h"
#include "core3d/world/HeightMemoizer.h"
#include "core3d/world/World3D.h"
#include "core3d/world/WorldFloorProxy.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <limits>

namespace Qelvane {

namespace WorldFloorDetail {

template <class T>
void RegisterFloorField(RTTI::TMetaClass *metaClass, const char *name, T TWorldFloor::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

float ClampFloorCoordinate(float value, float low, float high) {
  if (value < low) {
    value = low;
  }
  if (value > high) {
    value = high;
  }
  return value;
}

} // namespace WorldFloorDetail

QEL_IMPLEMENT_CLASS(TWorldFloor, 0, &TWorldFloor::RegisterProperties)

void TWorldFloor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using WorldFloorDetail::RegisterFloorField;
  RegisterFloorField(metaClass, "KernelSizeForMatrixTangent",
                     &TWorldFloor::KernelSizeForMatrixTangent);
  RegisterFloorField(metaClass, "World", &TWorldFloor::World);
  RegisterFloorField(metaClass, "WorldFloorProxy", &TWorldFloor::WorldFloorProxy);
  RegisterFloorField(metaClass, "MemoizerSpatialPeriod", &TWorldFloor::MemoizerSpatialPeriod);
}

TWorldFloor::TWorldFloor() = default;

TWorldFloor::~TWorldFloor() {
  // Another floor may have taken the proxy since: only this floor's own entry is cleared.
  if (WorldFloorProxy != nullptr && WorldFloorProxy->GetFloor() == this) {
    WorldFloorProxy->SetFloor(nullptr);
  }
  if (Registered && World != nullptr) {
    World->UnregisterFloor(this);
  }
  delete Memoizer.load(std::memory_order_acquire);
}

void TWorldFloor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TBaseClass::QelLoaded(context);
  if (World != nullptr) {
    World->RegisterFloor(this);
    Registered = true;
  }
  if (WorldFloorProxy != nullptr) {
    WorldFloorProxy->SetFloor(this);
  }
}

float TWorldFloor::GetMinHeight() const {
  return 0.0f;
}

float TWorldFloor::GetMaxHeight() const {
  return BoxMax.z;
}

bool TWorldFloor::IntersectRayCoarse(const Vector4 &origin, const Vector4 &direction,
                                     float maxDistance, Vector4 &point,
                                     TSmallSubTreeLockCache *cache) const {
  return IntersectRay(origin, direction, maxDistance, point, cache);
}

bool TWorldFloor::IntersectRayExactWithin(const Vector4 &origin, const Vector4 &direction,
                                          float maxDistance, float /*exactDistance*/,
                                          Vector4 &point, TSmallSubTreeLockCache *cache) const {
  return IntersectRay(origin, direction, maxDistance, point, cache);
}

void TWorldFloor::SetBoundingBox(const Vector4 &min, const Vector4 &max) {
  BoxMin = min;
  BoxMax = max;
  PlaneBoxMin = Vector4{min.x, min.y, 0.0f, 1.0f};
  PlaneBoxMax = Vector4{max.x, max.y, 0.0f, 1.0f};
  InnerBoxMin = Vector4{min.x + InnerMargin, min.y + InnerMargin, 0.0f, 1.0f};
  InnerBoxMax = Vector4{max.x - InnerMargin, max.y - InnerMargin, 0.0f, 1.0f};
}

bool TWorldFloor::ContainsXY(const Vector4 &point) const {
  return ContainsXYWithMargin(point, 0.0f);
}

bool TWorldFloor::ContainsXYWithMargin(const Vector4 &point, float margin) const {
  return PlaneBoxMin.x + margin <= point.x && point.x <= PlaneBoxMax.x - margin &&
         PlaneBoxMin.y + margin <= point.y && point.y <= PlaneBoxMax.y - margin;
}

bool TWorldFloor::IsInsideKernelBounds(const Vector4 &point) const {
  return ContainsXYWithMargin(point, KernelSizeForMatrixTangent);
}

bool TWorldFloor::ClampXYWithMargin(float &x, float &y, float margin) const {
  using WorldFloorDetail::ClampFloorCoordinate;
  const float clampedX = ClampFloorCoordinate(x, PlaneBoxMin.x + margin, PlaneBoxMax.x - margin);
  const float clampedY = ClampFloorCoordinate(y, PlaneBoxMin.y + margin, PlaneBoxMax.y - margin);
  const bool changed = clampedX != x || clampedY != y;
  x = clampedX;
  y = clampedY;
  return changed;
}

Vector4 TWorldFloor::ClampToFloor(const Vector4 &point) const {
  using WorldFloorDetail::ClampFloorCoordinate;
  return Vector4{ClampFloorCoordinate(point.x, InnerBoxMin.x, InnerBoxMax.x),
                 ClampFloorCoordinate(point.y, InnerBoxMin.y, InnerBoxMax.y), 0.0f, 0.0f};
}

float TWorldFloor::GetHeightAtPosition(const Vector4 &position,
                                       TSmallSubTreeLockCache *cache) const {
  return GetHeight(ClampToFloor(position), nullptr, cache);
}

bool TWorldFloor::IntersectRayOrBounds(const Vector4 &origin, const Vector4 &direction,
                                       float maxDistance, Vector4 &point,
                                       TSmallSubTreeLockCache *cache) const {
  if (IntersectRay(origin, direction, maxDistance, point, cache)) {
    return true;
  }
  const float lengthSquared =
      direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
  const float inverseLength = ReciprocalSqrtEstimate(lengthSquared);
  const float unit[3] = {direction.x * inverseLength, direction.y * inverseLength,
                         direction.z * inverseLength};
  const float start[3] = {origin.x, origin.y, origin.z};
  const float low[3] = {BoxMin.x, BoxMin.y, BoxMin.z};
  const float high[3] = {BoxMax.x, BoxMax.y, BoxMax.z};
  constexpr float farthest = std::numeric_limits<float>::max();
  bool anyAhead = false;
  float nearest = farthest;
  for (int axis = 0; axis < 3; ++axis) {
    const float wall = unit[axis] < 0.0f ? low[axis] : high[axis];
    const float distance = (wall - start[axis]) / unit[axis];
    // An axis the ray does not move along never reaches its wall: its distance is infinite, or
    // NaN when the origin lies on it, and counts as behind.
    if (distance >= 0.0f && distance < std::numeric_limits<float>::infinity()) {
      anyAhead = true;
      if (distance < nearest) {
        nearest = distance;
      }
    }
  }
  if (!anyAhead) {
    return false;
  }
  point = Vector4{origin.x + unit[0] * nearest, origin.y + unit[1] * nearest,
                  origin.z + unit[2] * nearest, 1.0f};
  return true;
}

void TWorldFloor::BuildMemoizer() const {
  if (Memoizer.load(std::memory_order_acquire) != nullptr) {
    return;
  }
  // Movement and combat may ask first from different threads: one of them builds.
  std::call_once(MemoizerOnce,
                 [this] { Memoizer.store(new THeightMemoizer(*this), std::memory_order_release); });
}

float TWorldFloor::GetMemoizedHeight(const Vector4 &position) const {
  const THeightMemoizer *memoizer = Memoizer.load(std::memory_order_acquire);
  if (memoizer == nullptr) {
    BuildMemoizer();
    memoizer = Memoizer.load(std::memory_order_acquire);
  }
  return memoizer->GetHeight(position.x, position.y);
}

} // namespace Qelvane
