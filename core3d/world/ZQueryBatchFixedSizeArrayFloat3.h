// A Z-query batch with room for N points inside the object: one tangent-frame query (four points)
// or one height query (one point) made on the stack without any allocation.
#pragma once

#include "core3d/world/ZQueryBatch.h"

namespace Qelvane {

template <std::uint32_t N> class TZQueryBatchFixedSizeArrayFloat3 : public TZQueryBatch {
public:
  TZQueryBatchFixedSizeArrayFloat3() = default;

  void Clear() override {
    Count = 0;
    Cursor = 0;
  }
  void AddPoint(const Vector3 &point) override {
    CheckRoomForPoint(Count, N);
    Points[Count++] = point;
  }
  Vector3 *GetPoints() override { return Points; }
  std::uint32_t GetCount() const override { return Count; }
  void ResetReadCursor() override { Cursor = 0; }
  void GetNextPoint(Vector4 &point) override {
    point = ReadPointAt(Points, Count, Cursor);
    ++Cursor;
  }
  void EndBatch() override {}

private:
  Vector3 Points[N];
  std::uint32_t Count = 0;
  std::uint32_t Cursor = 0;
};

} // namespace Qelvane
