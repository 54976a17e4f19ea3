// What an order sends a unit towards. A target knows where the unit should go and, for targets
// that carry a path, the path there; movement handlers and order states own them, and saves
// recreate them from their kind code (TargetFactory.h).
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveReader;
class TSaveWriter;

// Kind codes written in saves before a target's own fields; 0 stands for no target.
enum TTargetKind : std::int32_t {
  kTargetNone = 0,
  kTargetEscapeUnit = 1,
  kTargetFormation = 2,
  kTargetPositionDefaultPathFind = 4,
  kTargetHelico = 5,
};

class TTarget {
public:
  virtual ~TTarget() = default;
  // Where the unit is going; the zero point here.
  virtual Vector3 GetDestination() const { return {}; }
  // Distance left from point on the given path segment; 0 here.
  virtual float GetRemainingDistance(const Vector2 &point, std::uint32_t segmentIndex) const {
    (void)point;
    (void)segmentIndex;
    return 0.0f;
  }
  // Writes the target's own fields (none here).
  virtual void FillState(TSaveWriter &writer) const { (void)writer; }
  // Reads what FillState wrote; false when the bytes ran out.
  virtual bool LoadState(TSaveReader &reader);
  // The flag the target was created with; false here.
  virtual bool GetCreationFlag() const { return false; }
  // True for targets that carry a path; false here.
  virtual bool HasPath() const { return false; }
  // The kind code of the target's class.
  virtual std::int32_t GetTargetKind() const = 0;
};

} // namespace Qelvane::IA
