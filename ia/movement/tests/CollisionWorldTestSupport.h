// What the collision world's tests share: a loaded world with given cell size and agents.
#pragma once

#include "ia/data/tests/MapDataTestSupport.h"
#include "ia/movement/LandVehicleCollisionWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA::CollisionWorldTest {

// A loaded world: cells of the given side, slow below 100 units/s.
inline refptr<TLandVehicleCollisionWorld> MakeWorld(float cellSize) {
  refptr<TLandVehicleCollisionWorld> world = MapDataTest::NewMapData<TLandVehicleCollisionWorld>();
  world->MaxCase = 16;
  world->ObstacleMobileCellSize = cellSize;
  world->MaxSpeedToBeLowSpeed = 100.0f;
  world->CallQelLoaded(nullptr);
  return world;
}

// The corners of an axis-aligned rectangle, counter-clockwise.
inline std::vector<Vector2> Rectangle(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline TObstacleStaticPolygonal *AddRectangle(TLandVehicleCollisionWorld &world, float x0, float y0,
                                              float x1, float y1) {
  const std::vector<Vector2> corners = Rectangle(x0, y0, x1, y1);
  return world.AddStaticPolygon(corners.data(), std::uint32_t(corners.size()));
}

} // namespace Qelvane::IA::CollisionWorldTest
