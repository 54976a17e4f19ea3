// A growable Z-query batch: 128 points inside the object, then a block of its allocator. The
// simulation's batches and the points of ground-following lines derive from it. It knows whether
// its points are being read back (from ResetReadCursor until Clear or EndBatch).
#pragma once

#include "core/memory/Allocator.h"
#include "core/runtime/Vector.h"
#include "core3d/world/ZQueryBatch.h"

namespace Qelvane {

template <class A = allocator<Vector3, Domain::TMemoryDomainTag>>
class TZQueryBatchVectorFloat3 : public TZQueryBatch {
public:
  // Points kept in place: most batches of the game stay below this and allocate nothing.
  static constexpr std::uint32_t InPlacePoints = 128;

  TZQueryBatchVectorFloat3() = default;

  void Clear() override {
    Points.ClearKeepingStorage();
    Cursor = 0;
    Reading = false;
  }
  void AddPoint(const Vector3 &point) override { Points.push_back(point); }
  Vector3 *GetPoints() override { return Points.data(); }
  std::uint32_t GetCount() const override { return Points.size(); }
  void ResetReadCursor() override {
    Cursor = 0;
    Reading = true;
  }
  void GetNextPoint(Vector4 &point) override {
    point = ReadPointAt(Points.data(), Points.size(), Cursor);
    ++Cursor;
  }
  void EndBatch() override { Reading = false; }

  // True from ResetReadCursor until Clear or EndBatch.
  bool IsReading() const { return Reading; }
  // True while the points still fit in the object.
  bool IsInPlace() const { return Points.capacity() <= InPlacePoints; }

private:
  TContiguousVectorWithInSituStorage<Vector3, InPlacePoints, A> Points;
  std::uint32_t Cursor = 0;
  bool Reading = false;
};

} // namespace Qelvane
