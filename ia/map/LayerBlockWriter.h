// Builds a movement layer's block from its circles and the map's road nodes: circles neighbour
// the circles they overlap, a road node joins the first circle that holds it, and the disk tree
// splits the circles at their median, at most 31 levels deep. mapgen writes maps with it and tests
// make their fixtures with it.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>
#include <vector>

namespace Qelvane::IA {

class TNavGraphWriter;

class TLayerBlockWriter {
public:
  // A leaf holds at most this many circles unless the depth limit stops the split.
  static constexpr std::size_t kLeafCircles = 4;

  void AddCircle(Vector2 centre, float radius);
  // The road graph's nodes become the layer's road nodes, in the graph's order.
  void SetRoads(const TNavGraphWriter &roads);

  // The block; empty when the layer has no circle and no road node.
  std::vector<std::uint8_t> Write() const;

private:
  struct TCircle {
    Vector2 Centre;
    float Radius;
  };
  struct TRoadNode {
    Vector2 Position;
    std::vector<std::uint16_t> Neighbours;
  };
  std::vector<TCircle> Circles;
  std::vector<TRoadNode> Roads;
};

} // namespace Qelvane::IA
