#include "ia/movement/LandCollisionAgent.h"

#include "ia/movement/CollisionGeometry.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

using namespace CollisionGeometry;

namespace {
// The free-position spiral turns by this angle per candidate, widening by a tenth of the step.
constexpr float kSpiralTurn = 3.14159274f / 8.0f;
constexpr float kSpiralWidening = 0.1f;
} // namespace

void TLandCollisionAgent::Init() {
  FreeBox = TCollisionBox::Empty();
  TerrainMask = 0;
  HalfLength = -1.0f;
  Radius = -1.0f;
  ObstacleCount = 0;
  AgentWord = 0;
  ObstacleMask = 0;
}

void TLandCollisionAgent::Configure(float halfLength, float radius, std::uint32_t terrainMask,
                                    std::uint32_t agentWord, std::uint32_t obstacleMask) {
  HalfLength = halfLength;
  Radius = radius;
  TerrainMask = terrainMask;
  AgentWord = agentWord;
  ObstacleMask = obstacleMask;
}

bool TLandCollisionAgent::IsInsideFreeBox(const Vector2 &point) const {
  return FreeBox.Min.x < point.x && point.x < FreeBox.Max.x && FreeBox.Min.y < point.y &&
         point.y < FreeBox.Max.y;
}

TObstacleMobileInternal *TLandCollisionAgent::RegisterObstacle(TLandVehicleCollisionWorld &world,
                                                               const Vector2 &position,
                                                               const Vector2 &velocity,
                                                               const Vector2 &heading) {
  ++ObstacleCount;
  return world.CreateMobileObstacle(this, position, velocity, HalfLength, Radius, heading,
                                    ObstacleMask);
}

void TLandCollisionAgent::UnregisterObstacle(TLandVehicleCollisionWorld &world,
                                             TObstacleMobileInternal *obstacle) {
  if (obstacle == nullptr) {
    return;
  }
  world.DestroyMobileObstacle(obstacle);
  if (--ObstacleCount <= 0) {
    ObstacleCount = 0;
    FreeBox = TCollisionBox::Empty();
  }
}

bool TLandCollisionAgent::TestSegment(const TLandVehicleCollisionWorld &world, const Vector2 &from,
                                      const Vector2 &to, std::uint32_t flags) const {
  if (IsInsideFreeBox(from) && IsInsideFreeBox(to)) {
    flags &= ~std::uint32_t(kTestStaticWorld);
  }
  return world.TestSegment(from, to, Radius, flags, TerrainMask, ObstacleMask, this);
}

bool TLandCollisionAgent::TestPositionAndHeading(const TLandVehicleCollisionWorld &world,
                                                 const Vector2 &point, const Vector2 &heading,
                                                 std::uint32_t flags) const {
  if ((flags & kTestStaticWorld) != 0 && !IsInsideFreeBox(point) &&
      !world.TestPosition(point, Radius, flags & kTestStaticWorld, TerrainMask, ObstacleMask,
                          this)) {
    return false;
  }
  if ((flags & kTestMobileObstacles) != 0 &&
      !world.TestCapsule(point, heading, HalfLength, Radius, flags & kTestMobileObstacles,
                         ObstacleMask, this)) {
    return false;
  }
  return true;
}

bool TLandCollisionAgent::IsPositionClear(const TLandVehicleCollisionWorld &world,
                                          const Vector2 &point, const Vector2 &heading,
                                          float margin, std::uint32_t flags) const {
  if (!TestPositionAndHeading(world, point, heading, flags)) {
    return false;
  }
  if (margin > 0.0f) {
    const Vector2 ends[4] = {{margin, 0.0f}, {0.0f, margin}, {-margin, 0.0f}, {0.0f, -margin}};
    for (const Vector2 &end : ends) {
      if (!TestSegment(world, point, Add(point, end), flags)) {
        return false;
      }
    }
  }
  return true;
}

Vector2 TLandCollisionAgent::FindFreePositionNear(const TLandVehicleCollisionWorld &world,
                                                  const Vector2 &point, const Vector2 &heading,
                                                  float margin, float step,
                                                  std::uint32_t flags) const {
  if (IsPositionClear(world, point, heading, margin, flags)) {
    return point;
  }
  float cosine, sine;
  CosSin(kSpiralTurn, cosine, sine);
  Vector2 direction{-heading.x, -heading.y};
  float distance = step;
  for (std::uint32_t attempt = 0; attempt < kFreePositionTries; ++attempt) {
    if (attempt != 0) {
      direction = Turn(direction, cosine, sine);
      distance += kSpiralWidening * step;
    }
    const Vector2 candidate = Add(point, Scale(direction, distance));
    if (IsPositionClear(world, candidate, heading, margin, flags)) {
      return candidate;
    }
  }
  return point;
}

Vector2 TLandCollisionAgent::FindFreePositionWithDefaults(const TLandVehicleCollisionWorld &world,
                                                          const Vector2 &point,
                                                          const Vector2 &heading,
                                                          float margin) const {
  return FindFreePositionNear(world, point, heading, margin <= 0.0f ? kDefaultFreeMargin : margin,
                              Radius, kTestEverything);
}

void TLandCollisionAgent::UpdateFreeBox(const TLandVehicleCollisionWorld &world,
                                        const Vector2 &point) {
  if (!IsInsideFreeBox(point)) {
    FreeBox = world.ComputeFreeBox(point, TerrainMask);
  }
}

bool TLandCollisionAgent::FindSegmentHit(const TLandVehicleCollisionWorld &world,
                                         const Vector2 &from, const Vector2 &to, Vector2 &point,
                                         Vector2 &normal) const {
  if (IsInsideFreeBox(from) && IsInsideFreeBox(to)) {
    point = to;
    return false;
  }
  return world.FindSegmentHit(from, to, TerrainMask, point, normal);
}

void TLandCollisionAgent::FillState(TSaveWriter &writer) const {
  writer.WriteValue(kSaveMarker);
  writer.WriteValue(FreeBox.Min.x);
  writer.WriteValue(FreeBox.Min.y);
  writer.WriteValue(FreeBox.Max.x);
  writer.WriteValue(FreeBox.Max.y);
  writer.WriteValue(TerrainMask);
  writer.WriteValue(ObstacleMask);
  writer.WriteValue(HalfLength);
  writer.WriteValue(Radius);
  writer.WriteValue(AgentWord);
  writer.WriteValue(kSaveMarker);
}

bool TLandCollisionAgent::LoadState(TSaveReader &reader) {
  TLandCollisionAgent loaded;
  reader.ReadValue<std::int32_t>();
  loaded.FreeBox.Min.x = reader.ReadValue<float>();
  loaded.FreeBox.Min.y = reader.ReadValue<float>();
  loaded.FreeBox.Max.x = reader.ReadValue<float>();
  loaded.FreeBox.Max.y = reader.ReadValue<float>();
  loaded.TerrainMask = reader.ReadValue<std::uint32_t>();
  loaded.ObstacleMask = reader.ReadValue<std::uint32_t>();
  loaded.HalfLength = reader.ReadValue<float>();
  loaded.Radius = reader.ReadValue<float>();
  loaded.AgentWord = reader.ReadValue<std::uint32_t>();
  reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }
  loaded.ObstacleCount = ObstacleCount;
  *this = loaded;
  return true;
}

} // namespace Qelvane::IA
