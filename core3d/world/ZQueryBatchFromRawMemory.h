// A Z-query batch over a block of points that the caller owns and sizes: the form for large
// batches whose storage comes from the scratch allocator, and for blocks the caller filled itself
// (built with the count equal to the capacity).
#pragma once

#include "core3d/world/ZQueryBatch.h"

namespace Qelvane {

class TZQueryBatchFromRawMemory : public TZQueryBatch {
public:
  // Over the block of capacity points, of which the first count are already stored.
  TZQueryBatchFromRawMemory(Vector3 *block, std::uint32_t capacity, std::uint32_t count);

  // Points at another block; count and cursor stay as they are.
  void SetBlock(Vector3 *block, std::uint32_t capacity);

  void Clear() override;
  void AddPoint(const Vector3 &point) override;
  Vector3 *GetPoints() override { return Block; }
  std::uint32_t GetCount() const override { return Count; }
  void ResetReadCursor() override { Cursor = 0; }
  void GetNextPoint(Vector4 &point) override;
  // Nothing to do: the block is the caller's.
  void EndBatch() override {}

private:
  Vector3 *Block;
  std::uint32_t Capacity;
  std::uint32_t Count;
  std::uint32_t Cursor = 0;
};

} // namespace Qelvane
