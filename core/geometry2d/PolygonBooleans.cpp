#include "core/geometry2d/PolygonBooleans.h"

namespace Qelvane::PolygonBooleans {

namespace {

// An edge bounds the result when exactly one side is inside it; it is turned so that the inside
// lies on its right.
int BooleanAnswer(bool leftInside, bool rightInside) {
  if (leftInside == rightInside) {
    return RemoveEdge;
  }
  return rightInside ? KeepEdge : ReverseEdge;
}

bool BooleanBoxesOverlap(const TPolygon2DGraph &a, const TPolygon2DGraph &b) {
  const TDoubleBox2D ba = a.GetBoundingBox(), bb = b.GetBoundingBox();
  return ba.minX <= bb.maxX && bb.minX <= ba.maxX && ba.minY <= bb.maxY && bb.minY <= ba.maxY;
}

TGraphRef BooleanArranged(const TGraphRef &a, const TGraphRef &b, bool copy, TPolygon2D *collector,
                          TPolygon2D *secondCollector, TEdgeClassifier classifier) {
  TGraphRef g = Combine(a, b, copy);
  ComputeArrangement(*g, collector, secondCollector);
  ApplyEdgeFilter(*g, classifier);
  return g;
}

// Both operands have edges and their boxes overlap.
bool BooleanMeet(const TGraphRef &a, const TGraphRef &b) {
  return !a->Edges.empty() && !b->Edges.empty() && BooleanBoxesOverlap(*a, *b);
}

void BooleanMoveEdgesInto(TPolygon2DGraph &from, TPolygon2DGraph &to, std::int32_t &identifier) {
  evector<TPolygon2DGraph::TEdgeRef> edges;
  for (const TPolygon2DGraph::TEdgeRef &e : from.Edges) {
    edges.push_back(e);
  }
  from.Edges.clear();
  for (const TPolygon2DGraph::TEdgeRef &e : edges) {
    e->Identifier = identifier++;
    to.InsertEdge(e.Get());
  }
}

// r, then r = step(r, child) for every child of the parent in list order.
template <class TStep>
TGraphRef BooleanFold(TGraphRef r, const TGraphRef &parent, const TStep &step) {
  for (const TGraphRef &child : parent->Children) {
    r = step(r, child);
  }
  return r;
}

} // namespace

int ClassifyIntersection(OperandMask left, OperandMask right) {
  return BooleanAnswer(left == 3, right == 3);
}

int ClassifyUnion(OperandMask left, OperandMask right) {
  return BooleanAnswer(left != 0, right != 0);
}

int ClassifyDifference(OperandMask left, OperandMask right) {
  return BooleanAnswer(left == 1, right == 1);
}

int ClassifySymmetricDifference(OperandMask left, OperandMask right) {
  return BooleanAnswer(left == 1 || left == 2, right == 1 || right == 2);
}

void ApplyEdgeFilter(TPolygon2DGraph &graph, TEdgeClassifier classifier) {
  evector<TPolygon2DGraph::TEdgeRef> edges;
  for (const TPolygon2DGraph::TEdgeRef &e : graph.Edges) {
    edges.push_back(e);
  }
  for (const TPolygon2DGraph::TEdgeRef &e : edges) {
    switch (classifier(e->LeftMask, e->RightMask)) {
    case RemoveEdge:
      graph.RemoveEdge(e.Get());
      break;
    case ReverseEdge:
      std::swap(e->Start, e->End);
      e->MultiplicityA = 1;
      e->MultiplicityB = 0;
      break;
    default:
      e->MultiplicityA = 1;
      e->MultiplicityB = 0;
      break;
    }
  }
  TPolygon2DGraph::Simplify(graph);
}

void Normalize(TPolygon2DGraph &graph) {
  TPolygon2DGraph::MarkOperand(graph, 0);
  TPolygon2DGraph::Simplify(graph);
  std::int32_t identifier = 0;
  for (const TPolygon2DGraph::TEdgeRef &e : graph.Edges) {
    e->Identifier = identifier++;
  }
  ComputeArrangement(graph, nullptr, nullptr);
  ApplyEdgeFilter(graph, ClassifyUnion);
}

TGraphRef Combine(const TGraphRef &a, const TGraphRef &b, bool copy) {
  TGraphRef partA = copy ? TPolygon2DGraph::Clone(*a) : a;
  TGraphRef partB = copy ? TPolygon2DGraph::Clone(*b) : b;
  TPolygon2DGraph::MarkOperand(*partA, 0);
  TPolygon2DGraph::MarkOperand(*partB, 1);
  TGraphRef g(new TPolygon2DGraph);
  std::int32_t identifier = 0;
  BooleanMoveEdgesInto(*partA, *g, identifier);
  BooleanMoveEdgesInto(*partB, *g, identifier);
  return g;
}

TGraphRef CombineAll(evector<TGraphRef> &graphs, bool copy) {
  TGraphRef g(new TPolygon2DGraph);
  std::int32_t identifier = 0;
  for (TGraphRef &graph : graphs) {
    if (copy) {
      graph = TPolygon2DGraph::Clone(*graph);
    }
    TPolygon2DGraph::MarkOperand(*graph, 0);
    BooleanMoveEdgesInto(*graph, *g, identifier);
  }
  return g;
}

TGraphRef Intersection(const TGraphRef &a, const TGraphRef &b, bool copy, TPolygon2D *collector,
                       TPolygon2D *secondCollector) {
  if (!BooleanMeet(a, b)) {
    return TGraphRef(new TPolygon2DGraph);
  }
  return BooleanArranged(a, b, copy, collector, secondCollector, ClassifyIntersection);
}

TGraphRef Union(const TGraphRef &a, const TGraphRef &b, bool copy, TPolygon2D *collector,
                TPolygon2D *secondCollector) {
  const bool meet = BooleanMeet(a, b);
  TGraphRef g = Combine(a, b, copy);
  if (meet) {
    ComputeArrangement(*g, collector, secondCollector);
    ApplyEdgeFilter(*g, ClassifyUnion);
  }
  return g;
}

TGraphRef Difference(const TGraphRef &a, const TGraphRef &b, bool copy, TPolygon2D *collector,
                     TPolygon2D *secondCollector) {
  if (BooleanMeet(a, b)) {
    return BooleanArranged(a, b, copy, collector, secondCollector, ClassifyDifference);
  }
  TGraphRef g = copy ? TPolygon2DGraph::Clone(*a) : a;
  TPolygon2DGraph::MarkOperand(*g, 0);
  return g;
}

TGraphRef SymmetricDifference(const TGraphRef &a, const TGraphRef &b, bool copy,
                              TPolygon2D *collector, TPolygon2D *secondCollector) {
  return BooleanArranged(a, b, copy, collector, secondCollector, ClassifySymmetricDifference);
}

TGraphRef Intersection(const TGraphRef &a, const TGraphRef &b) {
  return Intersection(a, b, true, nullptr, nullptr);
}
TGraphRef Union(const TGraphRef &a, const TGraphRef &b) { return Union(a, b, true, nullptr, nullptr); }
TGraphRef Difference(const TGraphRef &a, const TGraphRef &b) {
  return Difference(a, b, true, nullptr, nullptr);
}
TGraphRef SymmetricDifference(const TGraphRef &a, const TGraphRef &b) {
  return SymmetricDifference(a, b, true, nullptr, nullptr);
}

TGraphRef DifferenceTreeFlat(const TGraphRef &a, const TGraphRef &b) {
  return BooleanFold(Difference(a, b), a, [](const TGraphRef &r, const TGraphRef &child) {
    return DifferenceTrees(r, child);
  });
}

TGraphRef DifferenceFlatTree(const TGraphRef &a, const TGraphRef &b) {
  // a - (b - c) = (a - b) + (a & c): only the part of a hole that a covers comes back.
  return BooleanFold(Difference(a, b), b, [&a](const TGraphRef &r, const TGraphRef &child) {
    return UnionTrees(r, IntersectionFlatTree(a, child));
  });
}

TGraphRef DifferenceTrees(const TGraphRef &a, const TGraphRef &b) {
  if (a->Children.empty()) {
    return DifferenceFlatTree(a, b);
  }
  if (b->Children.empty()) {
    return DifferenceTreeFlat(a, b);
  }
  return BooleanFold(DifferenceFlatTree(a, b), a, [](const TGraphRef &r, const TGraphRef &child) {
    return DifferenceTrees(r, child);
  });
}

TGraphRef UnionFlatTree(const TGraphRef &a, const TGraphRef &b) {
  // a + (b - c) = (a + b) - (c - a): a hole stays open only where a does not cover it.
  return BooleanFold(Union(a, b), b, [&a](const TGraphRef &r, const TGraphRef &child) {
    return DifferenceTrees(r, DifferenceTreeFlat(child, a));
  });
}

TGraphRef UnionTreeFlat(const TGraphRef &a, const TGraphRef &b) {
  return BooleanFold(Union(a, b), a, [&b](const TGraphRef &r, const TGraphRef &child) {
    return DifferenceTrees(r, DifferenceTreeFlat(child, b));
  });
}

TGraphRef UnionTrees(const TGraphRef &a, const TGraphRef &b) {
  if (a->Children.empty()) {
    return UnionFlatTree(a, b);
  }
  if (b->Children.empty()) {
    return UnionTreeFlat(a, b);
  }
  return BooleanFold(UnionFlatTree(a, b), a, [&b](const TGraphRef &r, const TGraphRef &child) {
    return DifferenceTrees(r, DifferenceTrees(child, b));
  });
}

TGraphRef IntersectionFlatTree(const TGraphRef &a, const TGraphRef &b) {
  return BooleanFold(Intersection(a, b), b, [&a](const TGraphRef &r, const TGraphRef &child) {
    return DifferenceTrees(r, IntersectionFlatTree(a, child));
  });
}

TGraphRef IntersectionTreeFlat(const TGraphRef &a, const TGraphRef &b) {
  return IntersectionFlatTree(b, a);
}

TGraphRef IntersectionTrees(const TGraphRef &a, const TGraphRef &b) {
  if (a->Children.empty()) {
    return IntersectionFlatTree(a, b);
  }
  if (b->Children.empty()) {
    return IntersectionTreeFlat(a, b);
  }
  return BooleanFold(IntersectionFlatTree(a, b), a, [&b](const TGraphRef &r, const TGraphRef &child) {
    return DifferenceTrees(r, IntersectionTrees(child, b));
  });
}

} // namespace Qelvane::PolygonBooleans
