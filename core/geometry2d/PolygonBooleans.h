// The plane sweep over a polygon graph and the Boolean operations built on it. The sweep, in
// increasing (x, then y) order, splits every edge at every crossing and at every vertex lying on
// it, merges coincident vertices and edges, and computes the winding numbers of the two operands
// on both sides of every edge; a classification per operation then keeps, reverses or removes
// each edge and Simplify cleans the result. Coordinates stay on the GridStep grid so that most
// comparisons are exact. Results are clockwise rings (the inside on the right of every edge).
#pragma once

#include "core/geometry2d/Polygon2DGraph.h"
#include "core/geometry2d/SegmentIntersection.h"

namespace Qelvane::PolygonBooleans {

using TGraphRef = TPolygon2DGraph::TGraphRef;

// What the edge filter does with an edge.
enum EEdgeAnswer : int { RemoveEdge = 0, ReverseEdge = 1, KeepEdge = 2 };

// The classification of an edge from its left and right masks.
using TEdgeClassifier = int (*)(OperandMask left, OperandMask right);

// The answers of the four operations: an edge stays when exactly one of its sides is inside the
// result, turned so that side is on its right.
int ClassifyIntersection(OperandMask left, OperandMask right);
int ClassifyUnion(OperandMask left, OperandMask right);
int ClassifyDifference(OperandMask left, OperandMask right);
int ClassifySymmetricDifference(OperandMask left, OperandMask right);

// Side masks of one edge from its windings (bit set where the operand's winding is positive).
OperandMask LeftMaskFromWindings(const TPolygon2DGraph_Edge &edge);
OperandMask RightMaskFromWindings(const TPolygon2DGraph_Edge &edge);
inline bool MaskHas(OperandMask mask, int operand) { return (mask >> operand & 1u) != 0; }
inline OperandMask MaskWith(OperandMask mask, int operand, bool set) {
  return set ? mask | (1u << operand) : mask & ~(1u << operand);
}
// The operand's bit on both sides of the edge.
inline bool InsideOnBothSides(const TPolygon2DGraph_Edge &e, int operand) {
  return MaskHas(e.LeftMask, operand) && MaskHas(e.RightMask, operand);
}
// The operand's bit differs between the two sides: the edge bounds that operand.
inline bool BoundsOperand(const TPolygon2DGraph_Edge &e, int operand) {
  return MaskHas(e.LeftMask, operand) != MaskHas(e.RightMask, operand);
}

// Each coordinate to the nearest multiple of step (floor(v / step + 0.5) · step).
Double2 SnapPoint(const Double2 &point, double step);
// Every edge's start vertex onto the GridStep grid.
void RoundToGrid(TPolygon2DGraph &graph);
// Whether segment a lies below segment b on the vertical line through the sweep point p.
bool StatusOrder(const TDoubleSegment2D &a, const TDoubleSegment2D &b, const Double2 &p);
// The y of a segment on that line (the sweep point's own y for a vertical segment).
double StatusYAt(const TDoubleSegment2D &s, const Double2 &p);
// StatusOrder with both segments' StatusYAt already known.
bool StatusOrderAt(const TDoubleSegment2D &a, double ya, const TDoubleSegment2D &b, double yb,
                   const Double2 &p);
// A closed interval of sweep points in (x, then y) order, empty when from comes after to.
struct TSweepInterval {
  Double2 from, to;
  bool Holds(const Double2 &p) const {
    return !Double2Math::LessXY(p, from) && !Double2Math::LessXY(to, p);
  }
};
// Sweep points at which upper is certainly not before lower by StatusOrder, around p: where the
// gap between them stays clear of rounding (and of the near-tie band when their snapped crossing
// would put upper first), or, where they are level at p's x, the side of that level where their
// slopes keep them apart. Empty when nothing can be shown (a vertical segment, p outside their
// common x range).
TSweepInterval StatusOrderStableInterval(const TDoubleSegment2D &lower,
                                         const TDoubleSegment2D &upper, const Double2 &p);
// The order of two edges around their common vertex (or, without one, at the middle of their
// common x range): the order of the decomposition's slabs.
bool SharedVertexOrder(const TPolygon2DGraph_Edge *a, const TPolygon2DGraph_Edge *b);

// Splits, merges and winds the graph in place; crossings and vertices found on edges go to the
// point collector when one is given. The second collector is accepted and not used.
void ComputeArrangement(TPolygon2DGraph &graph, TPolygon2D *pointCollector,
                        TPolygon2D *secondCollector);
// Removes, reverses or keeps every edge by the classifier, leaves a single-operand graph
// (multiplicities (1, 0)) and simplifies it.
void ApplyEdgeFilter(TPolygon2DGraph &graph, TEdgeClassifier classifier);
// Operand A, simplified, identifiers renumbered, arranged and filtered by union: overlapping
// rings of one graph become their outline.
void Normalize(TPolygon2DGraph &graph);

// The edges of a (operand A) then b (operand B) in one new graph, identifiers renumbered; with
// copy the inputs are cloned first, else their edges move out of them.
TGraphRef Combine(const TGraphRef &a, const TGraphRef &b, bool copy);
// Every graph of the list as operand A in one new graph; with copy the list's graphs are first
// replaced by clones.
TGraphRef CombineAll(evector<TGraphRef> &graphs, bool copy);

TGraphRef Intersection(const TGraphRef &a, const TGraphRef &b, bool copy, TPolygon2D *collector,
                       TPolygon2D *secondCollector);
TGraphRef Union(const TGraphRef &a, const TGraphRef &b, bool copy, TPolygon2D *collector,
                TPolygon2D *secondCollector);
// a minus b.
TGraphRef Difference(const TGraphRef &a, const TGraphRef &b, bool copy, TPolygon2D *collector,
                     TPolygon2D *secondCollector);
TGraphRef SymmetricDifference(const TGraphRef &a, const TGraphRef &b, bool copy,
                              TPolygon2D *collector, TPolygon2D *secondCollector);
// The short forms: inputs cloned (left untouched), no collectors.
TGraphRef Intersection(const TGraphRef &a, const TGraphRef &b);
TGraphRef Union(const TGraphRef &a, const TGraphRef &b);
TGraphRef Difference(const TGraphRef &a, const TGraphRef &b);
TGraphRef SymmetricDifference(const TGraphRef &a, const TGraphRef &b);

// Tree forms: a graph with children stands for its own edges minus its children, recursively.
// Flat reads an operand through its own edges only, Tree with its children.
TGraphRef DifferenceTreeFlat(const TGraphRef &a, const TGraphRef &b);
TGraphRef DifferenceFlatTree(const TGraphRef &a, const TGraphRef &b);
TGraphRef DifferenceTrees(const TGraphRef &a, const TGraphRef &b);
TGraphRef UnionTreeFlat(const TGraphRef &a, const TGraphRef &b);
TGraphRef UnionFlatTree(const TGraphRef &a, const TGraphRef &b);
TGraphRef UnionTrees(const TGraphRef &a, const TGraphRef &b);
TGraphRef IntersectionTreeFlat(const TGraphRef &a, const TGraphRef &b);
TGraphRef IntersectionFlatTree(const TGraphRef &a, const TGraphRef &b);
TGraphRef IntersectionTrees(const TGraphRef &a, const TGraphRef &b);

} // namespace Qelvane::PolygonBooleans
