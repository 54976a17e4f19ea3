// Cuts the polygons of a polygon graph into convex pieces during a left-to-right sweep over the
// vertices. Every open piece keeps its convex region (the intersection of the inner sides of its
// edges); the part of a piece that the sweep line crosses is described by slabs, each between an
// upper and a lower graph edge. When the edges at a vertex would make a piece non-convex, a
// diagonal (a pair of opposite edges) from the vertex to the left end of a slab border starts a
// new piece. Pieces come back as clockwise rings.
#pragma once

#include "core/geometry2d/ConvexRegion2D.h"
#include "core/geometry2d/GeometryRef.h"
#include "core/geometry2d/Polygon2DGraph.h"
#include "core/geometry2d/SegmentGrid.h"
#include "core/runtime/Vector.h"

#include <optional>
#include <utility>

namespace Qelvane {

class TConvexDecomposition;
struct TConvexRegion;

struct TRegionSlab : TGeometryCounted<TRegionSlab> {
  // Not counted: the region holds its slabs.
  TConvexRegion *Region = nullptr;
  TPolygon2DGraph::TEdgeRef Upper;
  TPolygon2DGraph::TEdgeRef Lower;
};

struct TConvexRegion : TGeometryCounted<TConvexRegion> {
  // Not counted.
  TConvexDecomposition *Owner = nullptr;
  TConvexRegion2D Lines;
  evector<TGeometryRef<TRegionSlab>> Slabs;
  TPolygon2DGraph::TEdgeSet Edges;
};

class TConvexDecomposition {
public:
  using TSlabRef = TGeometryRef<TRegionSlab>;
  using TRegionRef = TGeometryRef<TConvexRegion>;
  using TEdge = TPolygon2DGraph_Edge;
  using TVertex = TPolygon2DGraph_Vertex;
  using TPolygonList = TPolygon2DGraph::TPolygonList;

  // Within this distance a point counts as on the inner side of an edge's line.
  static constexpr double ConvexityTolerance = 1e-9;

  // The vertex lies between the lower edge's y and the upper edge's y at its x (a vertical edge
  // giving its smaller, respectively larger, end).
  static bool SlabContains(const TVertex *vertex, const TEdge *upper, const TEdge *lower);
  // The first slab containing the vertex, or null outside the span of all slabs.
  TRegionSlab *FindSlabContaining(const TVertex *vertex) const;
  // The first slab whose edges both end (upper endpoint) at the vertex.
  TRegionSlab *FindSlabClosingAt(const TVertex *vertex) const;
  // The first slab bounded by the edge.
  TRegionSlab *FindSlabWithEdge(const TEdge *edge) const;
  // The first slab (within the span of all slabs) with an edge ending at the vertex.
  TRegionSlab *FindSlabEndingAt(const TVertex *vertex) const;

  // Narrows the region to the right side of the edge; false (region unchanged) when nothing is
  // left or when the swept part of the piece would stop being convex.
  bool AddEdgeToRegion(TConvexRegion &region, TEdge *edge);
  // A new slab of the region, the region narrowed by both edges.
  TRegionSlab *CreateSlab(TConvexRegion &region, TEdge *upper, TEdge *lower);
  // The upper edge when it is the old one, else the lower edge, becomes the new one.
  void ReplaceSlabEdge(TRegionSlab &slab, const TEdge *oldEdge, TEdge *newEdge);
  // The region is closed: it joins the finished list and its slabs leave the sweep.
  void FinishRegion(TConvexRegion &region);
  // Edges a -> b and b -> a, listed at both and in the graph, identified by the edge count.
  static std::pair<TEdge *, TEdge *> AddDiagonal(TPolygon2DGraph &graph, TVertex *a, TVertex *b);
  // One sweep step at the vertex for the edge pair (arriving, next around it); true when a
  // diagonal was inserted into the output graph.
  bool ProcessVertex(TVertex *vertex, TEdge *first, TEdge *second, TPolygon2DGraph &output);

  // The start points of each region's edges, walked from its first edge with NextEdgeAt.
  static TPolygon2DGraph::TPolygonList RegionRings(const evector<TRegionRef> &regions);
  // The sweep over the clockwise rings of the graph (which receives the diagonals): every vertex
  // in (x, y) order, again with its new edge pairs after a step that inserted a diagonal. True
  // when the finished pieces are convex and cover the rings' area.
  static bool DecomposeBySweep(TPolygon2DGraph &graph, TPolygon2DGraph::TPolygonList &pieces);
  // The sweep's pieces; should they not cover the graph (a diagonal back to a swept vertex can
  // leave a reflex corner unsplit, and the chord forward be blocked), each clockwise outline
  // with the counter-clockwise holes inside it is cut into ears instead, and the ears are merged
  // back while they stay convex.
  static TPolygonList Decompose(TPolygon2DGraph &graph);
  // The convex pieces of a clockwise outline minus its counter-clockwise holes: each hole joined
  // to the outline by a bridge, the ring cut into ear triangles, and the triangles merged across
  // their shared sides while the union stays convex.
  static TPolygonList DecomposeByEars(const TPolygon2D &outline, const TPolygonList &holes = {});
  // Every ring of the graph walked edge after edge (NextEdgeAt), whatever its turn.
  static TPolygonList BoundaryRings(const TPolygon2DGraph &graph);

  // A step found no slab to work on, or no diagonal it could insert: the structure no longer
  // follows the graph.
  bool IsStuck() const { return Stuck; }

  const evector<TSlabRef> &GetSlabs() const { return Slabs; }
  const evector<TRegionRef> &GetOpenRegions() const { return OpenRegions; }
  const evector<TRegionRef> &GetFinishedRegions() const { return FinishedRegions; }

private:
  TConvexRegion *CreateRegion();
  void InsertSlab(TRegionSlab *slab);
  void EraseSlab(TRegionSlab *slab);
  bool KeepsConvex(const TConvexRegion &region, const TEdge *edge) const;
  bool InsertDiagonal(TRegionSlab *slab, TVertex *vertex, TPolygon2DGraph &output);
  // No edge away from a and b meets the segment between them (the edges filed in the chord grid
  // when there is one, else those of the graph).
  bool ChordIsClear(const TPolygon2DGraph &graph, const TVertex *a, const TVertex *b) const;
  // Files the graph's edges for the chord tests of a sweep over it.
  void IndexChords(const TPolygon2DGraph &graph);
  void FileChord(const TEdge *edge);
  // AddDiagonal, and the diagonal filed for the chord tests.
  std::pair<TEdge *, TEdge *> InsertChord(TPolygon2DGraph &graph, TVertex *a, TVertex *b);

  bool Stuck = false;
  // The edges of the swept graph by place, and by filing number.
  std::optional<TSegmentGrid> ChordGrid;
  evector<const TEdge *> ChordEdges;
  // The vertex of the step under way: corners beyond it are not judged yet.
  Double2 SweepPosition{TPolygon2DGraph::EmptyBoxBound, TPolygon2DGraph::EmptyBoxBound};
  // Lowest to highest by the shared-vertex order of their lower edges.
  evector<TSlabRef> Slabs;
  // In creation order.
  evector<TRegionRef> OpenRegions;
  evector<TRegionRef> FinishedRegions;
};

} // namespace Qelvane
