// The oriented box: the unit cube [−1, 1]³ seen through a box matrix (the placement after the
// local box's scale and centre). Units, buildings and effect volumes use it; it tests boxes
// through its frustum form (the unit cube as clip box of the inverse box matrix), which a caller's
// TTestCache keeps across a tree walk. The main thread keeps the last inverse box matrix in one
// process-wide cache; oriented boxes come from the class's pool.
#pragma once

#include "core/boundingvolume/UnitBoundingBoxTester.h"
#include "core/boundingvolume/Volume.h"
#include "core/memory/PoolAllocation.h"

namespace Qelvane::BoundingVolume {

class TOBB final : public TVolume, public TUnitBoundingBoxTester {
public:
  // The local box as min x, y, z then max x, y, z; the placement is the identity.
  explicit TOBB(const float localBox[6]);
  TOBB(const Matrix3x4 &placement, const float localBox[6]);
  TOBB(const TOBB &other);
  // Takes the other box's shape; the inverse cached for this box is forgotten.
  TOBB &operator=(const TOBB &other);
  ~TOBB() override;

  QEL_VOLUME_KIND_OPERATIONS
  void TestDefault(const Box &box, TTestCache *cache, bool &intersects) const override;
  void OnChanged() override;
  bool FindEntryPoint(const Vector4 &origin, const Vector4 &direction, Vector4 &hit,
                      Vector4 *normal) const override;
  bool FindExitPoint(Vector4 &point, const Vector4 &direction) const override;

  // Stores the local box and recomputes the box matrix.
  void SetLocalBox(const float localBox[6]);
  // The inverse box matrix (from the main thread's cache when it holds this box's).
  Matrix3x4 GetInverse() const;
  // The eight world corners B(±1, ±1, ±1), in the corner order of BoxCorners.
  void GetCorners(Vector4 corners[8]) const;
  // The half-diagonal: √(|C0|² + |C1|² + |C2|²) over the columns of the box matrix's 3x3 part.
  float GetBoundingRadius() const;
  // The box matrix's 3x3 part has a determinant of exactly 0.
  bool IsSingular() const;
  const Matrix3x4 &GetBoxMatrix() const { return BoxMatrix; }

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TOBB)

private:
  void RecomputeBoxMatrix();
  // The frustum form, from the cache when valid (stored there when a cache is given).
  const FrustumGeometry &FrustumForm(TTestCache *cache, FrustumGeometry &scratch) const;

  Matrix3x4 BoxMatrix;
  Vector3 LocalMin;
  Vector3 LocalMax;
};

} // namespace Qelvane::BoundingVolume
