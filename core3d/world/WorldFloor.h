// The ground of the battlefield. Everything that stands on, follows or hits the ground asks the
// world floor: the camera, labels, scenery placement, unit depiction and the simulation's
// movement and combat code. TWorldFloor is the abstract reflected base: it owns the floor's
// bounds, its registration with the 3D world and with a TWorldFloorProxy, the parameters of the
// derived queries and an optional memoized height grid; the concrete kinds (a flat plane, an
// alias of another floor, the streamed mesh) answer the virtual query interface.
//
// Queries do not change the floor and come from several threads at once (main, simulation,
// command-buffer evaluators); the floor takes no lock of its own. Building the memoizer is the
// one write after loading and is guarded so that the first caller builds it exactly once.
#pragma once

#include "core/math/Box.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "core3d/world/SegmentBatchTypes.h"
#include "core3d/world/StridedTypedMemoryView.h"
#include "reflection/rtti/BaseClass.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Qelvane {

class THeightMemoizer;
class TSmallSubTreeLockCache;
class TWorld3D;
class TWorldFloorProxy;
class TZQueryBatch;

class TWorldFloor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TWorldFloor, RTTI::TBaseClass)
  // "KernelSizeForMatrixTangent", "World", "WorldFloorProxy", "MemoizerSpatialPeriod".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  using TSegments = TStridedTypedMemoryView<const TSegment<float, 3>>;
  using TSegmentResults = TStridedTypedMemoryView<TSegmentBatchResult>;

  // Points a placement mode adds per object to a batch.
  static constexpr std::uint32_t PointsPerTangentFrame = 4;
  static constexpr std::uint32_t PointsPerSlope = 2;
  static constexpr std::uint32_t PointsPerHeight = 1;
  // Query positions are clamped this far inside the floor's edges, where every kind has ground.
  static constexpr float InnerMargin = 0.5f;

  TWorldFloor();
  TWorldFloor(const TWorldFloor &) = delete;
  TWorldFloor &operator=(const TWorldFloor &) = delete;
  // Clears the proxy, leaves the world when still registered, frees the memoizer.
  ~TWorldFloor() override;

  // Registers the floor with "World" and points "WorldFloorProxy" at it.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // --- Query interface of the kinds ---
  // Lowest ground height.
  virtual float GetMinHeight() const;
  // Highest ground height.
  virtual float GetMaxHeight() const;
  // Nearest exact hit within maxDistance, with the ground's normal there.
  virtual bool IntersectRayWithNormal(const Vector4 &origin, const Vector4 &direction,
                                      float maxDistance, Vector4 &point, Vector4 &normal) const = 0;
  // Nearest exact hit within maxDistance.
  virtual bool IntersectRay(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                            Vector4 &point, TSmallSubTreeLockCache *cache) const = 0;
  // One result per segment, written into the results view.
  virtual void IntersectSegmentBatch(const TSegments &segments, const TSegmentResults &results,
                                     TSmallSubTreeLockCache *cache) const = 0;
  // Hit at the level of the ground's coarse cells; the base answers exactly.
  virtual bool IntersectRayCoarse(const Vector4 &origin, const Vector4 &direction,
                                  float maxDistance, Vector4 &point,
                                  TSmallSubTreeLockCache *cache) const;
  // Exact hits within exactDistance, coarse beyond; the base answers exactly everywhere.
  virtual bool IntersectRayExactWithin(const Vector4 &origin, const Vector4 &direction,
                                       float maxDistance, float exactDistance, Vector4 &point,
                                       TSmallSubTreeLockCache *cache) const;
  // count parallel segments, segment i from start + i step to end + i step: the lists are
  // resized to count, with one hit point and one flag (1 on a hit) per segment.
  virtual void IntersectSegmentSeries(const Vector4 &start, const Vector4 &end, const Vector4 &step,
                                      std::uint32_t count, evector<Vector3> &points,
                                      evector<std::uint8_t> &hits) const = 0;
  // Ground height below the position's x and y, and the normal there when asked.
  virtual float GetHeight(const Vector4 &position, Vector4 *normal,
                          TSmallSubTreeLockCache *cache) const = 0;
  // The rectangle's x and y with a lower and an upper bound of the ground inside it as z.
  virtual Box &GetHeightRange(Box &out, const Rect &rectangle,
                              TSmallSubTreeLockCache *cache) const = 0;
  // Writes the ground height into the z of every point of the batch.
  virtual void ProcessZQueryBatch(TZQueryBatch &batch) const = 0;

  // --- Bounds ---
  // Sets the full box, the plane box (its x and y) and the inner box (half a unit inside).
  void SetBoundingBox(const Vector4 &min, const Vector4 &max);
  const Vector4 &GetBoxMin() const { return BoxMin; }
  const Vector4 &GetBoxMax() const { return BoxMax; }
  const Vector4 &GetPlaneBoxMin() const { return PlaneBoxMin; }
  const Vector4 &GetPlaneBoxMax() const { return PlaneBoxMax; }
  const Vector4 &GetInnerBoxMin() const { return InnerBoxMin; }
  const Vector4 &GetInnerBoxMax() const { return InnerBoxMax; }
  // The point's x and y lie in the plane box, bounds included.
  bool ContainsXY(const Vector4 &point) const;
  // The point's x and y lie at least margin inside the plane box's edges.
  bool ContainsXYWithMargin(const Vector4 &point, float margin) const;
  // ContainsXYWithMargin with the kernel size as margin.
  bool IsInsideKernelBounds(const Vector4 &point) const;
  // Clamps x and y independently into the plane box shrunk by margin; true when one changed.
  bool ClampXYWithMargin(float &x, float &y, float margin) const;
  // (x, y, 0, 0) of the point clamped into the inner box.
  Vector4 ClampToFloor(const Vector4 &point) const;

  // --- Single queries ---
  // Ground height at the position clamped into the inner box: the call most users make.
  float GetHeightAtPosition(const Vector4 &position, TSmallSubTreeLockCache *cache) const;
  // IntersectRay; on a miss, the point where the ray leaves the floor's box (false when the ray
  // heads away from the box on every axis).
  bool IntersectRayOrBounds(const Vector4 &origin, const Vector4 &direction, float maxDistance,
                            Vector4 &point, TSmallSubTreeLockCache *cache) const;

  // --- Batched placement (add, let the floor answer the batch, then read or place) ---
  // T, BL, BR, C of the tangent kernel around (x, y), with z 0.
  void AddKernelPoints(float x, float y, TZQueryBatch &batch) const;
  // AddKernelPoints at the matrix's translation clamped into the inner box.
  void AddKernelPointsForMatrix(const Matrix3x4 &matrix, TZQueryBatch &batch) const;
  // The matrix's translation clamped into the inner box, z 0.
  void AddPositionPoint(const Matrix3x4 &matrix, TZQueryBatch &batch) const;
  // Two points across the local rectangle (min x, min y, max x, max y) on the chosen axis,
  // through the matrix and clamped into the inner box.
  void AddSlopePoints(const Matrix3x4 &matrix, const Vector4 &rectangle, bool alongX,
                      TZQueryBatch &batch) const;
  // Reads four kernel points: rows u, v, n and (C.x, C.y, C.z + heightOffset, 1).
  void ReadTangentFrame(TZQueryBatch &batch, float heightOffset, Matrix4x4 &frame) const;
  // Reads four kernel points: the ground normal, and C.z + heightOffset returned.
  float ReadHeightAndNormal(TZQueryBatch &batch, float heightOffset, Vector4 &normal) const;
  // Reads a tangent frame and places the local matrix on it; an object outside the kernel bounds
  // keeps its own x and y. True when it stood inside.
  bool PlaceMatrixWithTangentFrame(const Matrix4x4 &local, Matrix4x4 &out,
                                   TZQueryBatch &batch) const;
  // Reads the two slope points and tilts the chosen axis row of the source with the ground.
  void PlaceMatrixWithSlope(const Matrix4x4 &source, const Vector4 &rectangleMin,
                            const Vector4 &rectangleMax, bool alongX, Matrix4x4 &out,
                            TZQueryBatch &batch) const;
  // Reads one point and moves the source's translation onto it, keeping its own height above.
  void PlaceMatrixAtHeight(const Matrix3x4 &source, Matrix3x4 &out, TZQueryBatch &batch) const;
  // One object's height and normal through a four-point batch on the stack.
  float GetHeightAndNormal(float x, float y, float heightOffset, Vector4 &normal) const;

  // --- Memoized heights ---
  // Builds the memoized height grid once; later calls do nothing.
  void BuildMemoizer() const;
  // The memoized height at the position's x and y; builds the grid first when needed.
  float GetMemoizedHeight(const Vector4 &position) const;
  // The grid, or null before it is built.
  const THeightMemoizer *GetMemoizer() const { return Memoizer.load(std::memory_order_acquire); }

  // --- Registration ---
  bool IsRegistered() const { return Registered; }
  // Called by a world that dies first or keeps another floor: the floor no longer calls it.
  void ClearRegistered() { Registered = false; }
  TWorld3D *GetWorld() const { return World; }
  TWorldFloorProxy *GetWorldFloorProxy() const { return WorldFloorProxy.Get(); }

  float KernelSizeForMatrixTangent = 0.0f;
  float MemoizerSpatialPeriod = 0.0f;

protected:
  bool Registered = false;
  TWorld3D *World = nullptr;

private:
  Vector4 InnerBoxMin{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 InnerBoxMax{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 PlaneBoxMin{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 PlaneBoxMax{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 BoxMin{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 BoxMax{0.0f, 0.0f, 0.0f, 1.0f};
  refptr<TWorldFloorProxy> WorldFloorProxy;
  mutable std::atomic<THeightMemoizer *> Memoizer{nullptr};
  mutable std::once_flag MemoizerOnce;
};

} // namespace Qelvane
