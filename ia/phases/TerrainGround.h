// The ground that sight lines and terrain profiles measure against: ground heights under points
// (one at a time or in a batch) and whether a ray meets the relief. The simulation passes none and
// gets the world's floor; tools that work without a world (the map-cache generator) and tests pass
// their own.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane {

class TWorldFloor;
class TZQueryBatch;

namespace IA {

class ITerrainGround {
public:
  virtual ~ITerrainGround() = default;
  // Ground height under (x, y).
  virtual float GetGroundHeight(float x, float y) const = 0;
  // Writes the ground height into the z of every point of the batch.
  virtual void ProcessZQueryBatch(TZQueryBatch &batch) const = 0;
  // True when the ray from the origin along the unit direction meets the ground within length.
  virtual bool IntersectRay(const Vector3 &origin, const Vector3 &direction, float length) const = 0;
};

// The ground of a world floor.
class TWorldFloorGround final : public ITerrainGround {
public:
  explicit TWorldFloorGround(const TWorldFloor &floor) : Floor(floor) {}
  float GetGroundHeight(float x, float y) const override;
  void ProcessZQueryBatch(TZQueryBatch &batch) const override;
  bool IntersectRay(const Vector3 &origin, const Vector3 &direction, float length) const override;

private:
  const TWorldFloor &Floor;
};

// The ground of the running world's floor, looked up at each call; flat ground at height 0 that no
// ray meets while there is no world or no floor.
const ITerrainGround &WorldTerrainGround();

} // namespace IA
} // namespace Qelvane
