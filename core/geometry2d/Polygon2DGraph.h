// Polygons held as a planar graph in double precision: shared vertices, directed edges between
// them and per-edge data that the sweep and the Boolean operations fill in (operand
// multiplicities, winding numbers, inside masks). Graphs are built from point lists or polygon text
// files, cleaned of degenerate geometry, copied, measured, and walked back into closed rings.
// A graph owns its edges, edges own their vertices; child graphs stand for nested polygons.
// Edge sets are ordered by creation, so identifiers, ring starts and results are the same on
// every run.
#pragma once

#include "core/geometry2d/Double2.h"
#include "core/geometry2d/GeometryRef.h"
#include "core/geometry2d/Polygon2D.h"
#include "core/memory/SmallBlockAllocator.h"
#include "core/runtime/Vector.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace Qelvane {

class TConvexRegion2D;
class TPolygon2DGraph_Edge;

// Bit 0: inside operand A; bit 1: inside operand B.
using OperandMask = std::uint32_t;

// Distance tolerance of the graph, also the grid its coordinates are held on.
inline constexpr double GridStep = 0.001;
// Largest coordinate magnitude the graph takes from text: 1e12 grid steps, far inside the 2^53
// integers a double holds exactly, so rounding to the grid and the sweep's differences stay exact
// and finite.
inline constexpr double MaxGraphCoordinate = 1e9;
// Winding number not computed yet: 2^30 - 1, out of reach of any real count.
inline constexpr std::int32_t UnknownWinding = 1073741823;

class TPolygon2DGraph_Vertex : public TGeometryCounted<TPolygon2DGraph_Vertex> {
public:
  using TEdgeList = evector<TPolygon2DGraph_Edge *>;

  TPolygon2DGraph_Vertex(double x, double y) : x(x), y(y) {}

  static void *operator new(std::size_t size) { return AllocateSmallBlock(size); }
  static void operator delete(void *block, std::size_t size) { FreeSmallBlock(block, size); }

  Double2 Position() const { return {x, y}; }
  std::uint32_t Degree() const { return IncidentEdges.size(); }

  // At a vertex of degree 2: the listed edge that is not the given one (the second when the given
  // one is first).
  TPolygon2DGraph_Edge *OtherEdgeAt(const TPolygon2DGraph_Edge *edge) const;
  // The edge that continues a walk arriving (or leaving) along edge: the other edge at degree 2,
  // else the qualifying edge of smallest signed turn; null when none qualifies.
  TPolygon2DGraph_Edge *NextEdgeAt(const TPolygon2DGraph_Edge *edge) const;
  // No incident edge has this vertex as its upper endpoint.
  bool IsSource() const;
  // No incident edge has this vertex as its lower endpoint.
  bool IsSink() const;
  // The edge is in the incident list.
  bool ListsEdge(const TPolygon2DGraph_Edge *edge) const;
  // The first incident edge joining this vertex and other in either direction, or null.
  TPolygon2DGraph_Edge *EdgeBetween(const TPolygon2DGraph_Vertex *other) const;
  // Per operand, multiplicities of leaving edges minus those of arriving edges.
  std::pair<std::int32_t, std::int32_t> Balance() const;
  // The incident edges by angle, paired from the first arriving edge: (edge, next edge) two
  // places at a time; empty when no edge arrives here.
  evector<std::pair<TPolygon2DGraph_Edge *, TPolygon2DGraph_Edge *>> EdgePairsAround() const;
  // Takes the first listed occurrence of the edge out, keeping the order of the rest.
  void EraseIncident(const TPolygon2DGraph_Edge *edge);
  // Takes the first listed occurrence out by moving the last entry into its slot.
  void RemoveIncidentUnordered(const TPolygon2DGraph_Edge *edge);

  double x, y;
  // Not counted: the edges hold the vertex, not the reverse.
  TEdgeList IncidentEdges;
  std::uint8_t Flag = 1;
};

class TPolygon2DGraph_Edge : public TGeometryCounted<TPolygon2DGraph_Edge> {
public:
  using TVertexRef = TGeometryRef<TPolygon2DGraph_Vertex>;

  // An edge between two vertices (each taking a reference), not yet listed at them; it gets the
  // next creation sequence number.
  TPolygon2DGraph_Edge(TPolygon2DGraph_Vertex *start, TPolygon2DGraph_Vertex *end);
  // Lets the end vertex go, then the start vertex.
  virtual ~TPolygon2DGraph_Edge();

  static void *operator new(std::size_t size) { return AllocateSmallBlock(size); }
  static void operator delete(void *block, std::size_t size) { FreeSmallBlock(block, size); }

  // The next edge of a walk: NextEdgeAt at the end vertex.
  TPolygon2DGraph_Edge *NextEdge() const { return End->NextEdgeAt(this); }
  // start if it equals other's start or end, else end if it does, else null.
  TPolygon2DGraph_Vertex *CommonVertex(const TPolygon2DGraph_Edge *other) const;
  // The start when the vertex is the end, else the end.
  TPolygon2DGraph_Vertex *OppositeVertex(const TPolygon2DGraph_Vertex *vertex) const {
    return vertex == End.Get() ? Start.Get() : End.Get();
  }
  bool Touches(const TPolygon2DGraph_Vertex *vertex) const {
    return vertex == Start.Get() || vertex == End.Get();
  }
  bool Joins(const TPolygon2DGraph_Vertex *a, const TPolygon2DGraph_Vertex *b) const {
    return (Start.Get() == a && End.Get() == b) || (Start.Get() == b && End.Get() == a);
  }
  // The endpoint first in (x, then y) order; the end on equal coordinates.
  TPolygon2DGraph_Vertex *LowerEndpoint() const;
  // The endpoint last in (x, then y) order; the start on equal coordinates.
  TPolygon2DGraph_Vertex *UpperEndpoint() const;
  // The endpoint equal to from (the end tested first) becomes to; the edge moves from from's
  // incident list to to's.
  void ReattachEndpoint(TPolygon2DGraph_Vertex *from, TPolygon2DGraph_Vertex *to);
  // Swaps start and end and negates both multiplicities.
  void Reverse();
  // Masks and multiplicities 0, windings unknown.
  void ResetSideData();
  // Masks, windings and multiplicities of the other edge.
  void CopySideData(const TPolygon2DGraph_Edge &other);
  // q differs from p and is an endpoint.
  bool EndpointOtherThan(const TPolygon2DGraph_Vertex *p, const TPolygon2DGraph_Vertex *q) const {
    return p != q && Touches(q);
  }
  // Listed in the incident lists of both its vertices.
  bool ListedAtBothEnds() const { return Start->ListsEdge(this) && End->ListsEdge(this); }
  // End minus start.
  Double2 Direction() const { return Double2Math::Subtract(End->Position(), Start->Position()); }

  std::int32_t Identifier = 0;
  TVertexRef Start;
  TVertexRef End;
  OperandMask LeftMask = 0;
  OperandMask RightMask = 0;
  std::int32_t LeftWindingA = UnknownWinding;
  std::int32_t LeftWindingB = UnknownWinding;
  std::int32_t RightWindingA = UnknownWinding;
  std::int32_t RightWindingB = UnknownWinding;
  std::int32_t MultiplicityA = 0;
  std::int32_t MultiplicityB = 0;
  // Creation order: the order of every edge set.
  std::uint64_t Sequence;
};

// Orders edges by creation; also finds an edge by plain pointer.
struct TPolygon2DEdgeOrder {
  using is_transparent = void;
  static std::uint64_t Key(const TGeometryRef<TPolygon2DGraph_Edge> &e) { return e->Sequence; }
  static std::uint64_t Key(const TPolygon2DGraph_Edge *e) { return e->Sequence; }
  template <class A, class B> bool operator()(const A &a, const B &b) const {
    return Key(a) < Key(b);
  }
};

// An axis-aligned box in double precision.
struct TDoubleBox2D {
  double minX, minY, maxX, maxY;
  bool operator==(const TDoubleBox2D &) const = default;
};

class TPolygon2DGraph : public TGeometryCounted<TPolygon2DGraph> {
public:
  using TEdgeRef = TGeometryRef<TPolygon2DGraph_Edge>;
  using TGraphRef = TGeometryRef<TPolygon2DGraph>;
  using TEdgeSet = std::set<TEdgeRef, TPolygon2DEdgeOrder, small_block_allocator<TEdgeRef>>;
  using TPointList = TPolygon2D::TPointList;
  using TPolygonList = evector<TPolygon2D>;
  using TGraphList = evector<TGraphRef>;

  // The largest float: the empty box spans (+bound, +bound) to (-bound, -bound).
  static constexpr double EmptyBoxBound = 3.4028234663852886e38;

  TPolygon2DGraph() = default;

  static void *operator new(std::size_t size) { return AllocateSmallBlock(size); }
  static void operator delete(void *block, std::size_t size) { FreeSmallBlock(block, size); }

  // One closed ring through the points, identifiers from firstIdentifier, boundary of one operand
  // (0 = A, 1 = B); one point gives a self-edge, two points a pair there and back.
  static TGraphRef BuildFromPointList(const TPointList &points, std::int32_t firstIdentifier,
                                      int operand);
  // All rings in one graph as operand A, identifiers 0, 1, 2, ... list after list.
  static TGraphRef BuildFromPointLists(const evector<TPointList> &lists);
  // The rings of a polygon text file (records of a count and that many x y pairs), moved by the
  // similarity transform, then normalized; a file that cannot be read gives an empty graph.
  // Throws EPolygonCoordinateOutOfRange for a ring with a moved coordinate beyond
  // ±MaxGraphCoordinate (or not a number).
  static TGraphRef LoadFromFile(std::string_view path, const Double2 &offset, double scale,
                                double angle);
  // The same from a text stream (read until a record fails), with the same refusal.
  static TGraphRef LoadFromStream(std::istream &stream, const Double2 &offset, double scale,
                                  double angle);
  // Deep copy with child graphs; windings of the copies unknown.
  static TGraphRef Clone(const TPolygon2DGraph &graph);
  // Every edge, child graphs included, becomes a boundary edge of the operand only.
  static void MarkOperand(TPolygon2DGraph &graph, int operand);
  // Removes vertices on or within GridStep of their neighbours' line, spikes, opposite edge pairs
  // and dangling chains.
  static void Simplify(TPolygon2DGraph &graph);
  // One graph per outermost ring, nested rings as child graphs; the edges move out of the graph
  // (the graph itself is the answer when connected).
  static TGraphList SplitIntoNestedGraphs(const TGraphRef &graph);

  // Empties the edge set and the child list.
  void Clear();
  // Takes the edge out of the set and of its vertices' lists and lets the vertices go.
  void RemoveEdge(TPolygon2DGraph_Edge *edge);
  // Takes the edge out of an edge set when it is there.
  static void EraseFromSet(TEdgeSet &set, const TPolygon2DGraph_Edge *edge) {
    const auto it = set.find(edge);
    if (it != set.end()) {
      set.erase(it);
    }
  }
  // Puts the edge into the set (taking a reference); the edge must be listed at its vertices.
  void InsertEdge(TPolygon2DGraph_Edge *edge) { Edges.insert(TEdgeRef(edge)); }
  // A new edge from start to end, listed at both and inserted.
  TPolygon2DGraph_Edge *AddEdge(TPolygon2DGraph_Vertex *start, TPolygon2DGraph_Vertex *end);

  // Every vertex of the edges once, in (x, then y) order (ties in the order the edges reach them).
  evector<TGeometryRef<TPolygon2DGraph_Vertex>> VerticesInSweepOrder() const;
  // The box of the start points; the empty box (+bound, -bound) without edges.
  TDoubleBox2D GetBoundingBox() const;
  // The closed walks of the graph with an angle sum of 0 or less.
  TPolygonList ExtractRings() const;
  // The start points walking from the first edge through the other edge at each end vertex.
  TPolygon2D RingToPointList() const;
  bool IsSingleRing() const;
  // A single ring whose every turn cross product is at most the tolerance (true up to 3 edges).
  bool IsConvexRing(double tolerance) const;
  // Every edge is reached from the first one over shared vertices.
  bool IsConnected() const;
  // Walking the set, every edge's end is the next edge's start, cyclically.
  bool EdgesChained() const;
  // Some edge touches the vertex.
  bool HasVertex(const TPolygon2DGraph_Vertex *vertex) const;
  // The ring's convex region (false when not a single ring or empty).
  bool GetConvexRegion(std::optional<TConvexRegion2D> *out) const;

  const TEdgeSet &GetEdges() const { return Edges; }
  std::size_t GetEdgeCount() const { return Edges.size(); }
  const TGraphList &GetChildren() const { return Children; }

  // -1 until a split first sets it.
  std::int32_t NextEdgeIdentifier = -1;
  TEdgeSet Edges;
  TGraphList Children;
};

} // namespace Qelvane
