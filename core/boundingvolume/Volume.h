// The abstract bounding volume: the engine's shape for culling and spatial queries. Scene and
// shadow culling, the spatial database of visible objects and the visibility states hand volumes
// around and ask pairwise questions; every test answers Intersects, Contains and IsContained at
// once, each with a known flag, so that a kind decides only what it can decide cheaply. Every
// volume carries a placement (three rows of a 3x4 affine transform, identity at construction);
// kinds with derived data refresh it in OnChanged or lazily before the next test.
#pragma once

#include "core/boundingvolume/TestResult.h"
#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/memory/WeakAndRefCountable.h"

#include <cstdint>

namespace Qelvane {
struct PlaneSetGeometry;
}

namespace Qelvane::BoundingVolume {

class IVolumeVisitor;

// The kind of a volume as GetTypeCode answers it.
enum EVolumeTypeCode : std::int32_t {
  NilTypeCode = 0,
  FullUniverseTypeCode = 1,
  FrustumTypeCode = 2,
  PlanesTypeCode = 3,
  PointTypeCode = 4,
  SphereTypeCode = 5,
  AABBTypeCode = 6,
  OBBTypeCode = 7,
};

// The mask of the six planes of a plane set's first cascade.
constexpr std::uint32_t kFirstCascadeMask = 63;

class TVolume : public TSafeCountable {
public:
  TVolume() = default;
  TVolume(const TVolume &) = default;
  TVolume &operator=(const TVolume &) = default;

  // The pairwise test with a volume of any kind; pairs the receiver does not handle answer
  // nothing known.
  virtual TTestResult &TestVolume(TTestResult &result, const TVolume &other,
                                  const TTestRequest &request) const = 0;
  // The test against the planes of a plane set selected by the mask.
  virtual TTestResult &TestPlaneSet(TTestResult &result, const PlaneSetGeometry &planes,
                                    std::uint32_t mask, const TTestRequest &request) const = 0;
  // The test against a world box (w = 1); the cache, when given, is filled for this volume.
  virtual TTestResult &TestBox(TTestResult &result, const Box &box, const TTestRequest &request,
                               TTestCache *cache) const = 0;
  // The test against a world point (w = 1).
  virtual TTestResult &TestPoint(TTestResult &result, const Vector4 &point,
                                 const TTestRequest &request) const = 0;
  // Whether the volume intersects the box, into `intersects`.
  virtual void TestDefault(const Box &box, TTestCache *cache, bool &intersects) const;
  // Called after the placement or a shape parameter changed.
  virtual void OnChanged();
  ~TVolume() override = default;
  // A copy owned by the caller.
  virtual TVolume *Clone() const = 0;
  // The world bounding box (w = 1), into `bounds`.
  virtual Box &ComputeBounds(Box &bounds) const = 0;
  // Where a ray from outside enters the volume (and the face normal, when asked); false and
  // nothing written when it does not.
  virtual bool FindEntryPoint(const Vector4 &origin, const Vector4 &direction, Vector4 &hit,
                              Vector4 *normal) const;
  // Moves an inside point just past where it leaves along the direction; false and the point
  // unchanged otherwise.
  virtual bool FindExitPoint(Vector4 &point, const Vector4 &direction) const;
  // The kind of the volume.
  virtual std::int32_t GetTypeCode() const = 0;
  // Calls the visitor's operation for this volume's kind.
  virtual void AcceptVisitor(IVolumeVisitor &visitor) = 0;

  // Stores the placement rows and calls OnChanged.
  void SetPlacement(const Matrix3x4 &placement);
  const Matrix3x4 &GetPlacement() const { return Placement; }
  // The bounds (cached in the cache when given) lie inside the box on all four lanes.
  bool BoundsInsideBox(const Box &box, TTestCache *cache) const;

  // One answer of the test, read without its known flag.
  bool Intersects(const Vector4 &point) const;
  bool Intersects(const Box &box, TTestCache *cache = nullptr) const;
  bool Intersects(const PlaneSetGeometry &planes) const;
  bool Intersects(const TVolume &other) const;
  bool Contains(const Vector4 &point) const;
  bool Contains(const Box &box, TTestCache *cache = nullptr) const;
  bool Contains(const PlaneSetGeometry &planes) const;
  bool Contains(const TVolume &other) const;
  bool IsContainedBy(const Vector4 &point) const;
  bool IsContainedBy(const Box &box, TTestCache *cache = nullptr) const;
  bool IsContainedBy(const PlaneSetGeometry &planes) const;
  bool IsContainedBy(const TVolume &other) const;
  // Contains and IsContained both.
  bool Coincides(const Vector4 &point) const;
  bool Coincides(const Box &box, TTestCache *cache = nullptr) const;
  bool Coincides(const PlaneSetGeometry &planes) const;
  bool Coincides(const TVolume &other) const;
  // The tests with the caller's own request, returning the result record.
  TTestResult Test(const Vector4 &point, const TTestRequest &request) const;
  TTestResult Test(const Box &box, const TTestRequest &request, TTestCache *cache = nullptr) const;
  TTestResult Test(const PlaneSetGeometry &planes, std::uint32_t mask,
                   const TTestRequest &request) const;
  TTestResult Test(const TVolume &other, const TTestRequest &request) const;

  // Local → world: row i is the i-th world coordinate as a form of (x, y, z, 1).
  Matrix3x4 Placement = kIdentity3x4;
};

} // namespace Qelvane::BoundingVolume

// The operations every concrete kind provides, declared in the public part of its class body.
#define QEL_VOLUME_KIND_OPERATIONS                                                                 \
  TTestResult &TestVolume(TTestResult &result, const TVolume &other, const TTestRequest &request)  \
      const override;                                                                              \
  TTestResult &TestPlaneSet(TTestResult &result, const PlaneSetGeometry &planes,                   \
                            std::uint32_t mask, const TTestRequest &request) const override;       \
  TTestResult &TestBox(TTestResult &result, const Box &box, const TTestRequest &request,           \
                       TTestCache *cache) const override;                                          \
  TTestResult &TestPoint(TTestResult &result, const Vector4 &point, const TTestRequest &request)   \
      const override;                                                                              \
  TVolume *Clone() const override;                                                                 \
  Box &ComputeBounds(Box &bounds) const override;                                                  \
  std::int32_t GetTypeCode() const override;                                                       \
  void AcceptVisitor(IVolumeVisitor &visitor) override;
