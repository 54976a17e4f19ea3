// The collision world's record of one ground unit in motion: a capsule with its committed state
// (what every other unit sees this tick) and its staged state (where its unit wants to be), linked
// into the list of its grid cell in the order of its agent word. Units own them through their
// collision agent; the world's contact resolution moves them.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane::IA {

class TLandCollisionAgent;

// Obstacle kinds by speed; the test flags 4, 8 and 16 select them.
enum EObstacleMobileKind : std::int32_t {
  kObstacleStanding = 0,
  kObstacleSlow = 1,
  kObstacleFast = 2,
};

struct TObstacleMobileInternal {
  Vector2 Position;
  Vector2 Velocity;
  Vector2 Heading;
  float HalfLength;
  float Radius;
  // Contacts the pair solver found since the owner last cleared it.
  std::int32_t ContactCount;
  Vector2 StagedPosition;
  Vector2 StagedVelocity;
  Vector2 StagedHeading;
  // World tick counter of the last move; −1 for an obstacle created standing.
  std::int32_t Stamp;
  // Order within a cell: the owning agent's word.
  std::uint32_t OrderKey;
  TLandCollisionAgent *Agent;
  TObstacleMobileInternal *Next;
  TObstacleMobileInternal *Previous;
  std::int32_t Kind;
  // Two obstacles interact only when their masks share a bit.
  std::uint32_t Mask;

  // Fills every field; staged state = committed state, no contact, unlinked.
  void Init(TLandCollisionAgent *agent, std::uint32_t orderKey, const Vector2 &position,
            const Vector2 &velocity, float halfLength, float radius, const Vector2 &heading,
            std::uint32_t mask, std::int32_t kind, std::int32_t stamp);
};

} // namespace Qelvane::IA
