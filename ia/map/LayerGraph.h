// One movement layer of the map as a graph of circles that cover its passable ground, joined to the
// road network by road nodes, with a disk tree over the circles. The map information owns the
// layer's bytes; this class reads them in place (nothing is unpacked) and answers the layer's
// questions: which circle holds a point, the nearest passable point, whether a straight move stays
// on the covered ground (walking the segment from circle to circle), and the clearance tests built
// on that walk. The path finder searches the same graph (TNavGraphSearch). Everything is read-only
// after binding except the small point cache, which one process-wide lock guards, so the
// simulation thread and the AI threads query the same graph at once.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/map/MapInfoFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Qelvane::IA {

using MapInfoFormat::TLayerNode;

// One leg of a walk recorded into a path: it runs from Start to End through the circle.
struct TLayerLeg {
  Vector2 Start;
  Vector2 End;
  std::uint16_t Circle = MapInfoFormat::kNoNode;
};

// What a segment walk is given and what it fills in. Null outs are not written.
struct TLayerWalkRequest {
  Vector2 From{0.0f, 0.0f};
  Vector2 To{0.0f, 0.0f};
  // Receives the index of the last circle reached (kNoNode when none).
  std::uint16_t *OutCircle = nullptr;
  // Receives the last point reached.
  Vector2 *OutPoint = nullptr;
  // Legs of at least 26 units are appended here when given.
  evector<TLayerLeg> *Legs = nullptr;
  // The circle holding From when the caller knows it; kNoNode: looked up.
  std::uint16_t StartCircle = MapInfoFormat::kNoNode;
};

class TLayerGraph {
public:
  static constexpr std::uint16_t kNoNode = MapInfoFormat::kNoNode;
  // Entries of the point cache: the same few points are asked for again within an update.
  static constexpr std::uint32_t kPointCacheSize = 5;
  // A walk gives up after this many hops, bounding its cost on any graph.
  static constexpr std::uint32_t kMaxWalkHops = 1000;
  // Hops shorter than this (squared: 676) are merged into the next recorded leg.
  static constexpr float kMinLegLength = 26.0f;
  // NearestPassablePoint's first search distance, doubled until a circle is found.
  static constexpr float kFirstSearchDistance = 1000.0f;
  // A point moved onto a circle lands at this share of its radius, safely inside.
  static constexpr float kInsideShare = 0.9f;

  TLayerGraph() = default;
  TLayerGraph(const TLayerGraph &) = delete;
  TLayerGraph &operator=(const TLayerGraph &) = delete;

  // Checks the block (header, counts, offsets, runs, indices, tree depth) and binds to it; the
  // bytes must outlive the graph and stay in place. An empty block binds an empty graph. False
  // (and the graph left empty) when any check fails.
  bool Bind(const std::uint8_t *block, std::size_t size);
  // True when the graph has no circle.
  bool IsEmpty() const { return CircleCount == 0; }

  // --- The graph as the search reads it ---
  std::uint32_t GetNodeCount() const { return NodeCount; }
  // Index of the first road node: circles lie below it.
  std::uint32_t GetRoadStart() const { return CircleCount; }
  const TLayerNode &GetNode(std::uint32_t index) const { return Nodes[index]; }
  // Circles of a circle, road nodes of a road node.
  std::span<const std::uint16_t> GetNeighbours(std::uint32_t node) const;
  // Road nodes a circle leads to; empty for a road node.
  std::span<const std::uint16_t> GetRoadLinks(std::uint32_t node) const;
  // The circle a road node joins; kNoNode for a circle or a road node that joins none.
  std::uint16_t GetJoinedCircle(std::uint32_t node) const;
  // The circle records.
  std::span<const TLayerNode> GetCircles() const { return {Nodes, CircleCount}; }
  // (radius i + radius j)^2 is at least the squared distance of the centres.
  bool CirclesOverlap(std::uint32_t i, std::uint32_t j) const;

  // --- Disk tree (no lock, no cache) ---
  // The first circle met that holds the point (boundary inside), or kNoNode.
  std::uint16_t FindFirstContainingDisk(Vector2 point) const;
  // Among the circles holding the point, the one of least power distance (ties: the first met).
  std::uint16_t FindBestContainingDisk(Vector2 point) const;
  // The circle whose edge is nearest to the point among those whose edge lies within `distance`;
  // kNoNode when none. Meant for points on no circle.
  std::uint16_t FindNearestDiskEdge(Vector2 point, float distance) const;

  // --- Point queries ---
  // The cached form of FindFirstContainingDisk; null when no circle holds the point.
  const TLayerNode *FindCircleAt(Vector2 point) const;
  std::uint16_t FindCircleIndexAt(Vector2 point) const;
  bool ContainsPoint(Vector2 point) const { return FindCircleAt(point) != nullptr; }
  // The circle whose power cell holds the point, or null.
  const TLayerNode *FindOwningCircle(Vector2 point) const;
  // The point itself when a circle owns it, else the point moved to 0.9 r of the nearest circle
  // (unchanged when already within 0.9 r). circle receives the circle's index or kNoNode.
  Vector2 NearestPassablePoint(Vector2 point, std::uint16_t *circle) const;
  // From on no circle: out = from and true; else WalkSegment's answer and last point.
  bool CheckStraightMove(Vector2 from, Vector2 to, Vector2 *out) const;

  // --- Segment walk and clearance ---
  // True when the walk from circle to circle reaches the request's To; see TLayerWalkRequest.
  bool WalkSegment(const TLayerWalkRequest &request) const;
  // WalkSegment recording legs, with a known start circle (kNoNode: looked up).
  bool WalkSegmentRecorded(Vector2 from, Vector2 to, evector<TLayerLeg> &legs,
                           std::uint16_t startCircle) const;
  bool IsSegmentClear(Vector2 from, Vector2 to) const;
  // Where the segment leaves the covered ground when the walk fails from a circle; otherwise to
  // (preferEnd) or from.
  Vector2 ClipSegment(Vector2 from, Vector2 to, bool preferEnd) const;
  // Ten diameters of the circle of that radius around the point, every 18 degrees, are clear.
  bool IsClearAround(Vector2 point, float radius) const;
  // Ten lines joining the sides P1-P0 and P2-P3 at the fractions k/9 are clear.
  bool IsQuadClear(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2,
                   const Vector3 &p3) const;

private:
  struct TCachedPoint {
    float X;
    float Y;
    std::uint16_t Circle;
  };

  const std::uint8_t *Block = nullptr;
  std::size_t BlockSize = 0;
  const TLayerNode *Nodes = nullptr;
  const std::uint16_t *NeighbourList = nullptr;
  const std::uint16_t *LinkList = nullptr;
  std::uint32_t NodeCount = 0;
  std::uint32_t CircleCount = 0;
  std::uint32_t NeighbourCount = 0;
  std::uint32_t LinkCount = 0;
  std::uint32_t TreeOffset = 0;

  mutable TCachedPoint PointCache[kPointCacheSize] = {};
  mutable std::uint32_t PointCacheCount = 0;
};

} // namespace Qelvane::IA
