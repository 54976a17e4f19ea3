// The kinematic state of a movement handler: what the rest of the simulation reads of a unit's
// motion (orientation, velocity, position, flags), plus what the handler gathers during one tick
// before the controller commits it (keyframes, movement events, the ground-height query).
#pragma once

#include "core/math/QelVector.h"
#include "ia/movement/MovementKeyframe.h"
#include "ia/unit/MovementEventList.h"

#include <cstdint>

namespace Qelvane::IA {

struct TMouvementHandlerData {
  // Flag bits.
  static constexpr std::uint8_t kTargetInProgress = 1u << 0;
  static constexpr std::uint8_t kStopped = 1u << 1;
  static constexpr std::uint8_t kMoving = 1u << 2;
  static constexpr std::uint8_t kPositionChanged = 1u << 3;
  // The bits the handler owns; the others belong to no one and are kept.
  static constexpr std::uint8_t kOwnedFlags =
      kTargetInProgress | kStopped | kMoving | kPositionChanged;
  // A ground height not answered since the position last changed.
  static constexpr float kNoGroundHeight = -1.0f;

  // Back to the state of a fresh handler.
  void Reset() {
    Orientation = {};
    Velocity = {};
    Position = {};
    Keyframes.Clear();
    Events.ClearEvents();
    GroundHeight = kNoGroundHeight;
    GroundQueryIndex = -1;
    Flags = kStopped;
  }

  // Angles in radians, heading first.
  Vector3 Orientation{};
  // World units per second.
  Vector3 Velocity{};
  Vector3 Position{};
  TMovementKeyframeList Keyframes;
  TMovementEventList Events;
  float GroundHeight = kNoGroundHeight;
  // This handler's point in the current ground batch; -1 none.
  std::int32_t GroundQueryIndex = -1;
  std::uint8_t Flags = kStopped;
};

} // namespace Qelvane::IA
