// A batch of ground-height queries: the caller adds points, one call of the world floor writes
// each point's ground height into its z in place, and the caller reads the points back in the
// order it added them. Batches let the floor answer many points in one pass instead of one
// virtual call per point; placement of objects on the ground and the simulation's sampling go
// through them. A batch belongs to one thread for its whole use.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

class TZQueryBatch {
public:
  TZQueryBatch() = default;
  TZQueryBatch(const TZQueryBatch &) = delete;
  TZQueryBatch &operator=(const TZQueryBatch &) = delete;

  // Empties the batch and rewinds the read cursor.
  virtual void Clear() = 0;
  // Appends a point; its z is the answer's starting value (kept where there is no ground).
  // A batch that is full raises EAssertionError and stays as it was.
  virtual void AddPoint(const Vector3 &point) = 0;
  // The first stored point; the points are contiguous, 12 bytes apart.
  virtual Vector3 *GetPoints() = 0;
  // Number of stored points.
  virtual std::uint32_t GetCount() const = 0;
  // Rewinds the read cursor to the first point.
  virtual void ResetReadCursor() = 0;
  // The point under the cursor as (x, y, z, 1), then advances. Reading past the last point
  // raises EAssertionError.
  virtual void GetNextPoint(Vector4 &point) = 0;
  // End-of-use hook.
  virtual void EndBatch() = 0;
  virtual ~TZQueryBatch();

protected:
  // The cursor's point as (x, y, z, 1); raises EAssertionError when the cursor is at the end.
  static Vector4 ReadPointAt(const Vector3 *points, std::uint32_t count, std::uint32_t cursor);
  // Raises EAssertionError when a batch of that capacity cannot take one more point.
  static void CheckRoomForPoint(std::uint32_t count, std::uint32_t capacity);
};

} // namespace Qelvane
