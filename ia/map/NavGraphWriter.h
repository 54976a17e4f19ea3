// Builds the road graph's image from road polylines: the bends and junctions become nodes (points
// at the same position are one node), each stretch an edge with its length code, and a search tree
// over the edges. mapgen writes maps with it and tests make their fixtures with it; the layer
// writer takes its nodes as the layers' road nodes.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace Qelvane::IA {

class TNavGraphWriter {
public:
  // A leaf holds at most this many edges unless it cannot be split further.
  static constexpr std::size_t kLeafEdges = 8;

  // Adds the polyline's stretches as edges; bit 0 of their length code marks buildable roads.
  // Zero-length stretches are skipped.
  void AddPolyline(std::span<const Vector2> points, bool buildable);
  // Adds one edge between two nodes given by position.
  void AddEdge(Vector2 a, Vector2 b, bool buildable);

  std::uint32_t GetNodeCount() const { return static_cast<std::uint32_t>(Nodes.size()); }
  Vector2 GetNodePosition(std::uint32_t node) const { return Nodes[node]; }
  // The nodes at the far ends of the node's edges, in edge order.
  std::vector<std::uint16_t> GetAdjacentNodes(std::uint32_t node) const;

  // The image the map file carries; empty when there is no road.
  std::vector<std::uint8_t> Write() const;

private:
  struct TEdgeRecord {
    std::uint16_t First;
    std::uint16_t Second;
    std::uint16_t LengthCode;
  };
  std::uint16_t NodeAt(Vector2 position);

  std::vector<Vector2> Nodes;
  std::map<std::pair<float, float>, std::uint16_t> NodeIndex;
  std::vector<TEdgeRecord> Edges;
};

} // namespace Qelvane::IA
