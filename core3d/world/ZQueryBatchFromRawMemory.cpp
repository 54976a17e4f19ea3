#include "core3d/world/ZQueryBatchFromRawMemory.h"

#include "core/runtime/CoreExceptions.h"

namespace Qelvane {

TZQueryBatchFromRawMemory::TZQueryBatchFromRawMemory(Vector3 *block, std::uint32_t capacity,
                                                     std::uint32_t count)
    : Block(block), Capacity(capacity), Count(count) {
  if (count > capacity) {
    throw EAssertionError(__FILE__, __LINE__, "count <= capacity",
                          "Z query batch holds more points than its block");
  }
}

void TZQueryBatchFromRawMemory::SetBlock(Vector3 *block, std::uint32_t capacity) {
  Block = block;
  Capacity = capacity;
}

void TZQueryBatchFromRawMemory::Clear() {
  Count = 0;
  Cursor = 0;
}

void TZQueryBatchFromRawMemory::AddPoint(const Vector3 &point) {
  CheckRoomForPoint(Count, Capacity);
  Block[Count++] = point;
}

void TZQueryBatchFromRawMemory::GetNextPoint(Vector4 &point) {
  point = ReadPointAt(Block, Count < Capacity ? Count : Capacity, Cursor);
  ++Cursor;
}

} // namespace Qelvane
