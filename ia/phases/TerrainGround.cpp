#include "ia/phases/TerrainGround.h"

#include "core3d/world/World3D.h"
#include "core3d/world/WorldFloor.h"
#include "core3d/world/ZQueryBatch.h"
#include "ia/world/World.h"

namespace Qelvane::IA {

float TWorldFloorGround::GetGroundHeight(float x, float y) const {
  return Floor.GetHeightAtPosition(Vector4{x, y, 0.0f, 1.0f}, nullptr);
}

void TWorldFloorGround::ProcessZQueryBatch(TZQueryBatch &batch) const {
  Floor.ProcessZQueryBatch(batch);
}

bool TWorldFloorGround::IntersectRay(const Vector3 &origin, const Vector3 &direction,
                                     float length) const {
  Vector4 hit{};
  return Floor.IntersectRay(Vector4{origin.x, origin.y, origin.z, 1.0f},
                            Vector4{direction.x, direction.y, direction.z, 0.0f}, length, hit,
                            nullptr);
}

namespace {

class TWorldGround final : public ITerrainGround {
public:
  float GetGroundHeight(float x, float y) const override {
    const TWorldFloor *floor = Floor();
    return floor != nullptr ? TWorldFloorGround(*floor).GetGroundHeight(x, y) : 0.0f;
  }
  void ProcessZQueryBatch(TZQueryBatch &batch) const override {
    if (const TWorldFloor *floor = Floor()) {
      floor->ProcessZQueryBatch(batch);
      return;
    }
    Vector3 *points = batch.GetPoints();
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
      points[i].z = 0.0f;
    }
  }
  bool IntersectRay(const Vector3 &origin, const Vector3 &direction, float length) const override {
    const TWorldFloor *floor = Floor();
    return floor != nullptr && TWorldFloorGround(*floor).IntersectRay(origin, direction, length);
  }

private:
  static const TWorldFloor *Floor() {
    const TWorld *world = TWorld::GetInstance();
    const TWorld3D *world3D = world != nullptr ? world->World3D() : nullptr;
    return world3D != nullptr ? world3D->GetFloor() : nullptr;
  }
};

} // namespace

const ITerrainGround &WorldTerrainGround() {
  static const TWorldGround ground;
  return ground;
}

} // namespace Qelvane::IA
