#include "core3d/world/ZQueryBatch.h"

#include "core/runtime/CoreExceptions.h"

namespace Qelvane {

TZQueryBatch::~TZQueryBatch() = default;

Vector4 TZQueryBatch::ReadPointAt(const Vector3 *points, std::uint32_t count,
                                  std::uint32_t cursor) {
  if (cursor >= count) {
    throw EAssertionError(__FILE__, __LINE__, "cursor < count",
                          "Z query batch read past its last point");
  }
  const Vector3 &point = points[cursor];
  return Vector4{point.x, point.y, point.z, 1.0f};
}

void TZQueryBatch::CheckRoomForPoint(std::uint32_t count, std::uint32_t capacity) {
  if (count >= capacity) {
    throw EAssertionError(__FILE__, __LINE__, "count < capacity", "Z query batch is full");
  }
}

} // namespace Qelvane
