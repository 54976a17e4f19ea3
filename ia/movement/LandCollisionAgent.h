// A ground unit's face towards the collision world: its capsule sizes, the terrain zones and
// obstacle masks it collides with, and a free box around it inside which terrain and static
// polygon tests can be skipped. Land-vehicle and helicopter handlers hold one by value, register
// their unit's mobile obstacle through it and ask their position and segment questions through it.
// Its configuration is saved with the handler.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

class TLandVehicleCollisionWorld;
class TSaveReader;
class TSaveWriter;
struct TObstacleMobileInternal;

// Test flags of position and segment queries.
enum ECollisionTestFlags : std::uint32_t {
  kTestTerrain = 1,
  kTestStaticPolygons = 2,
  kTestStandingObstacles = 4,
  kTestSlowObstacles = 8,
  kTestFastObstacles = 16,
  kTestStaticWorld = kTestTerrain | kTestStaticPolygons,
  kTestMobileObstacles = kTestStandingObstacles | kTestSlowObstacles | kTestFastObstacles,
  kTestEverything = kTestStaticWorld | kTestMobileObstacles,
};

// An axis-aligned box, min then max.
struct TCollisionBox {
  Vector2 Min;
  Vector2 Max;
  // The empty box: every strict inside test fails.
  static TCollisionBox Empty();
  bool IsEmpty() const { return Min.x > Max.x || Min.y > Max.y; }
};

class TLandCollisionAgent {
public:
  // Frames the saved record at both ends.
  static constexpr std::int32_t kSaveMarker = 651488;
  // Bytes of the saved record.
  static constexpr std::uint32_t kSavedSize = 44;
  // Margin used by FindFreePositionWithDefaults when none is given: one data unit.
  static constexpr float kDefaultFreeMargin = 215.0f;
  // FindFreePositionNear gives up after this many candidates and answers the given point.
  static constexpr std::uint32_t kFreePositionTries = 1024;

  TLandCollisionAgent() { Init(); }

  // Empty free box, masks 0, sizes −1, no obstacle.
  void Init();
  // Stores the capsule sizes, masks and order word.
  void Configure(float halfLength, float radius, std::uint32_t terrainMask, std::uint32_t agentWord,
                 std::uint32_t obstacleMask);

  // Strictly inside the free box.
  bool IsInsideFreeBox(const Vector2 &point) const;
  // Registers a new mobile obstacle of this agent in the world.
  TObstacleMobileInternal *RegisterObstacle(TLandVehicleCollisionWorld &world,
                                            const Vector2 &position, const Vector2 &velocity,
                                            const Vector2 &heading);
  // Removes one of this agent's obstacles; the last one leaves the free box empty.
  void UnregisterObstacle(TLandVehicleCollisionWorld &world, TObstacleMobileInternal *obstacle);

  // The world's segment test with this agent's sizes and masks, ignoring itself; terrain and
  // polygon bits are dropped when both ends lie in the free box.
  bool TestSegment(const TLandVehicleCollisionWorld &world, const Vector2 &from, const Vector2 &to,
                   std::uint32_t flags) const;
  // Position test of the disc (static bits) and of the capsule along the heading (mobile bits).
  bool TestPositionAndHeading(const TLandVehicleCollisionWorld &world, const Vector2 &point,
                              const Vector2 &heading, std::uint32_t flags) const;
  // TestPositionAndHeading, and with a margin the four axis segments of that length clear.
  bool IsPositionClear(const TLandVehicleCollisionWorld &world, const Vector2 &point,
                       const Vector2 &heading, float margin, std::uint32_t flags) const;
  // A clear point on a widening spiral around the point (the point itself first); the point
  // itself when no candidate of the bounded search is clear.
  Vector2 FindFreePositionNear(const TLandVehicleCollisionWorld &world, const Vector2 &point,
                               const Vector2 &heading, float margin, float step,
                               std::uint32_t flags) const;
  // FindFreePositionNear with margin 215 when none is given, step = radius, every test.
  Vector2 FindFreePositionWithDefaults(const TLandVehicleCollisionWorld &world,
                                       const Vector2 &point, const Vector2 &heading,
                                       float margin) const;
  // Recomputes the free box when the point has left it.
  void UpdateFreeBox(const TLandVehicleCollisionWorld &world, const Vector2 &point);
  // The world's segment hit, skipped when both ends lie in the free box (then no hit, point = to).
  bool FindSegmentHit(const TLandVehicleCollisionWorld &world, const Vector2 &from,
                      const Vector2 &to, Vector2 &point, Vector2 &normal) const;

  // Writes the 44-byte record.
  void FillState(TSaveWriter &writer) const;
  // Reads it back (markers unchecked); false when the reader ran out of bytes.
  bool LoadState(TSaveReader &reader);

  TCollisionBox FreeBox = TCollisionBox::Empty();
  std::uint32_t TerrainMask = 0;
  float HalfLength = -1.0f;
  float Radius = -1.0f;
  std::int32_t ObstacleCount = 0;
  std::uint32_t AgentWord = 0;
  std::uint32_t ObstacleMask = 0;
};

} // namespace Qelvane::IA
