// Floors for the world tests. Data floors come from NDF text in data/ndf/tests, compiled by the
// build, and are read by the transaction loader from the generated files, so QelLoaded, the
// registration with the world and the proxy all run as they do for game data.
// TQuadraticTestFloor is a floor kind whose ground is a quadratic in x and y, answered exactly,
// for the derived operations and the memoizer.
#pragma once

#include "core3d/world/WorldFloor.h"
#include "core3d/world/WorldFloorFlat.h"
#include "core3d/world/ZQueryBatch.h"
#include "reflection/rtti/BaseClass.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Qelvane::Core3dTest {

// A new reflected object of the class.
template <class T> refptr<T> NewObject() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

// The top-level objects of the compiled test transaction, in file order, loaded by a transaction
// of that base name. Reads "Plovar" of the file system in place, or, when there is none, a file
// system made for the load over the build's generated files.
evector<refptr<RTTI::TBaseClass>> LoadTestTransaction(const char *baseName);

// The tests' flat floor from data: a 100 x 60 rectangle from (0, 0) at height 5.
refptr<TWorldFloorFlat> LoadFlatFloor();

// Ground h(x, y) = A + Bx + Cy + Dx² + Ey² + Fxy over the box given to SetBounds.
class TQuadraticTestFloor : public TWorldFloor {
  QEL_DECLARE_CLASS(TQuadraticTestFloor, TWorldFloor)

  float HeightAt(float x, float y) const {
    return A + B * x + C * y + D * x * x + E * y * y + F * x * y;
  }
  // The floor's box over the rectangle, heights 0 to 100.
  void SetBounds(float minX, float minY, float maxX, float maxY) {
    SetBoundingBox(Vector4{minX, minY, 0.0f, 1.0f}, Vector4{maxX, maxY, 100.0f, 1.0f});
  }

  bool IntersectRayWithNormal(const Vector4 &, const Vector4 &, float, Vector4 &,
                              Vector4 &) const override {
    return false;
  }
  bool IntersectRay(const Vector4 &, const Vector4 &, float, Vector4 &,
                    TSmallSubTreeLockCache *) const override {
    return false;
  }
  void IntersectSegmentBatch(const TSegments &, const TSegmentResults &,
                             TSmallSubTreeLockCache *) const override {}
  void IntersectSegmentSeries(const Vector4 &, const Vector4 &, const Vector4 &, std::uint32_t,
                              evector<Vector3> &, evector<std::uint8_t> &) const override {}
  float GetHeight(const Vector4 &position, Vector4 *normal,
                  TSmallSubTreeLockCache *) const override {
    if (normal != nullptr) {
      *normal = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    }
    return HeightAt(position.x, position.y);
  }
  Box &GetHeightRange(Box &out, const Rect &, TSmallSubTreeLockCache *) const override {
    return out;
  }
  void ProcessZQueryBatch(TZQueryBatch &batch) const override {
    BatchCalls.fetch_add(1);
    Vector3 *points = batch.GetPoints();
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
      points[i].z = HeightAt(points[i].x, points[i].y);
    }
  }

  float A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
  mutable std::atomic<int> BatchCalls{0};
};

} // namespace Qelvane::Core3dTest
