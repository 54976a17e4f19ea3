// Presentation keyframes: what the display should show of a unit's motion this tick, beside the
// simulation's own state. A handler emits at most two per tick (a placement and the end of the
// move); the controller folds them into the handler's committed state and hands them to the
// unit's presentation mover. Keyframes are never saved.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

struct TMovementKeyframe {
  // Parts present.
  static constexpr std::uint16_t kHasPosition = 1u << 0;
  static constexpr std::uint16_t kHasOrientation = 1u << 1;
  static constexpr std::uint16_t kHasVelocity = 1u << 2;
  // Kinds: a plain move, and the placements whose velocity counts as zero.
  static constexpr std::uint16_t kKindMove = 0;
  static constexpr std::uint16_t kKindPlaced = 1;
  static constexpr std::uint16_t kKindTeleported = 2;
  static constexpr std::uint16_t kKindFollow = 3;
  static constexpr std::uint16_t kKindSpawned = 4;

  Vector3 Position{};
  Vector3 Orientation{};
  Vector3 Velocity{};
  std::uint16_t Kind = kKindMove;
  std::uint16_t Mask = 0;

  // True for the kinds that place a unit rather than move it (1, 2 and 4).
  bool IsPlacement() const {
    return Kind == kKindPlaced || Kind == kKindTeleported || Kind == kKindSpawned;
  }
};

// The keyframes of one tick: the first in place, the second in an owned record made on demand.
// A third keyframe in the same tick replaces the second.
class TMovementKeyframeList {
public:
  static constexpr std::uint32_t kMaxCount = 2;

  void Add(const TMovementKeyframe &keyframe) {
    if (Count == 0) {
      First = keyframe;
      Count = 1;
      return;
    }
    if (Second == nullptr) {
      Second = std::make_unique<TMovementKeyframe>();
    }
    *Second = keyframe;
    Count = kMaxCount;
  }
  // Empties the list and releases the second record.
  void Clear() {
    Count = 0;
    Second.reset();
  }
  std::uint32_t GetCount() const { return Count; }
  const TMovementKeyframe &operator[](std::uint32_t index) const {
    return index == 0 ? First : *Second;
  }

private:
  std::uint32_t Count = 0;
  TMovementKeyframe First;
  std::unique_ptr<TMovementKeyframe> Second;
};

} // namespace Qelvane::IA
