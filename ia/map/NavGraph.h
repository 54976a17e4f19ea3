// The map's road network as a precomputed graph: junction and bend nodes, edges with a stored
// length, and a 2-d search tree over the edges, all read in place from the image the map
// information file carries. It answers the point of the network nearest to a position, whether a
// polygon crosses a road, and the shortest route between two points of the network (A*, walking
// chains of bend nodes without queueing them). The path finder turns routes into unit paths.
// Read-only after loading; any thread may search it.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Qelvane::IA {

// One step of a route, along one edge (or part of it).
struct TRoadSegment {
  Vector2 From;
  Vector2 To;
  std::uint16_t Edge = 65535;
};

class TNavGraph {
public:
  // "No edge" and "no node".
  static constexpr std::uint16_t kNone = 65535;
  static constexpr std::size_t kHeaderSize = 20;
  static constexpr std::size_t kNodeSize = 12;
  static constexpr std::size_t kEdgeSize = 6;
  // The stored length code counts steps of this many units (bits 1-15).
  static constexpr float kLengthUnit = 20.0f;
  // Both tree walks keep at most this many pending entries; the tree is at most 31 levels deep.
  static constexpr std::uint32_t kStackSize = 32;
  // CrossesPolygon tests the vertex list in groups of this many (one side mask bit each).
  static constexpr std::uint32_t kPolygonGroup = 32;

  struct TNode {
    std::uint8_t Degree;
    // First entry in the adjacency array.
    std::uint32_t AdjacencyIndex;
    float X;
    float Y;
  };
  struct TEdge {
    std::uint16_t First;
    std::uint16_t Second;
    std::uint16_t LengthCode;
    float GetStoredLength() const { return static_cast<float>(LengthCode >> 1) * kLengthUnit; }
  };

  // Checks and keeps the image (header, offsets, counts, adjacency, tree depth); an empty image
  // makes an empty graph. False (graph left empty) when a check fails.
  bool ReadImage(const std::uint8_t *image, std::size_t size);
  // True when the graph has no node.
  bool IsEmpty() const { return NodeCount == 0 || NodeCount == kNone; }

  std::uint16_t GetNodeCount() const { return IsEmpty() ? 0 : NodeCount; }
  std::uint16_t GetEdgeCount() const { return IsEmpty() ? 0 : EdgeCount; }
  TNode GetNode(std::uint16_t node) const;
  TEdge GetEdge(std::uint16_t edge) const;
  // The node's incident edges, in adjacency order.
  std::span<const std::uint16_t> GetIncidentEdges(std::uint16_t node) const;
  // The first incident edge of a (adjacency order) ending at b; kNone when none.
  std::uint16_t FindEdgeBetween(std::uint16_t a, std::uint16_t b) const;

  // The edge nearest to the position and the closest point on it; kNone and the position on an
  // empty graph.
  std::uint16_t GetNearestEdge(Vector2 position, Vector2 *closest) const;
  // True when an edge properly crosses a side of the closed polygon (vertices taken in groups of
  // 32, each group closed on itself); false on an empty graph or list.
  bool CrossesPolygon(std::span<const Vector2> vertices) const;
  // A* from the start point on the start edge to the end point on the end edge, never entering a
  // blocked node (the set may be null). True when a route exists; its segments are appended to
  // out when given.
  bool FindRoute(std::uint16_t startEdge, std::uint16_t endEdge, Vector2 startPoint,
                 Vector2 endPoint, const std::vector<bool> *blocked,
                 evector<TRoadSegment> *out) const;

private:
  std::vector<std::uint8_t> Image;
  std::uint16_t NodeCount = kNone;
  std::uint16_t EdgeCount = kNone;
  std::uint32_t NodeOffset = 0xFFFFFFFFu;
  std::uint32_t EdgeOffset = 0xFFFFFFFFu;
  std::uint32_t AdjacencyOffset = 0xFFFFFFFFu;
  std::uint32_t TreeOffset = 0xFFFFFFFFu;
};

} // namespace Qelvane::IA
