// The world's path finder: it answers a request on the road network (mode 0) or on the movement
// layer's circle graph (modes 1 and 2), then turns the node sequence into a smooth path by
// pulling a string through the gates between successive circles. Its segments pass through a
// corridor and come out normalised, so every finder answer has the same shape. Stateless: one
// finder serves every request of the world.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/groups/PathFinder.h"

#include <cstdint>

namespace Qelvane::IA {

class TLayerGraph;
class TNavCorridor;

// The passage between two circles: the chord of their overlap, its right end first as seen
// travelling from the first circle to the second.
struct TCircleGate {
  Vector2 Right;
  Vector2 Left;
};

class TNavGraphPathFinder final : public IPathFinder {
public:
  // Gates of up to 1024 circles (16 KB) stay on the stack.
  static constexpr std::uint32_t kInPlaceGates = 1024;
  // The first distance searched for a circle near a point off the graph.
  static constexpr float kFirstSnapDistance = 1000.0f;

  bool FindPath(const TPathRequest &request, TPath &path, IPathWorld &world) override;

  // The gate between circles a and b; a collapsed gate (one point on the centre line) when they
  // do not meet, and a's centre when the centres coincide.
  static TCircleGate GateBetween(const Vector2 &a, float ra, const Vector2 &b, float rb);
  // The same with the half-chord scaled by factor.
  static TCircleGate ChordBetween(const Vector2 &a, float ra, const Vector2 &b, float rb,
                                  float factor);
  // The straightest route from `from` to `to` through the circles (the from and to circles
  // included when they differ from the run's ends), from the last of them that holds `from` to
  // the first one after it that holds `to`, appended to the corridor as plain crossings.
  static void PullString(const TLayerGraph &graph, const Vector2 &from, const Vector2 &to,
                         const std::uint16_t *circles, std::uint32_t count,
                         std::uint16_t fromCircle, std::uint16_t toCircle, TNavCorridor &corridor);
  // The funnel pass over ready gates (the last one (to, to)): the corners turned, then to.
  static void PullThroughGates(const Vector2 &from, const Vector2 &to, const TCircleGate *gates,
                               std::uint32_t count, TNavCorridor &corridor);

private:
  bool FindRoadPath(const TPathRequest &request, TPath &path, IPathWorld &world);
  bool FindLayerPath(const TPathRequest &request, TPath &path, IPathWorld &world);
};

// Drops or replaces the interior road nodes that only pass between two circles: dropped when
// those circles meet, else replaced by the circle the road node joins. The ends stay.
void SimplifyNodeSequence(const TLayerGraph &graph, const evector<std::uint16_t> &nodes,
                          evector<std::uint16_t> &out);

} // namespace Qelvane::IA
