#include "core/geometry2d/PolygonBooleans.h"
#include "core/geometry2d/tests/GraphTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

namespace Qelvane {
namespace {

using namespace Geometry2DTest;
namespace PB = PolygonBooleans;

// The vertices in millionths, so that grid rounding of the input does not count as a change.
std::set<std::pair<long long, long long>> VertexSet(const TPolygon2DGraph &graph) {
  std::set<std::pair<long long, long long>> points;
  for (const auto &e : graph.Edges) {
    for (const TPolygon2DGraph_Vertex *v : {e->Start.Get(), e->End.Get()}) {
      points.insert({std::llround(v->x * 1e6), std::llround(v->y * 1e6)});
    }
  }
  return points;
}

TEST(PolygonBooleansTest, IntersectionTableAsSpecifiedAndTheOthersFromTheirSets) {
  // Rows L = 0..3, columns R = 0..3; 0 remove, 1 reverse, 2 keep.
  const int intersection[4][4] = {{0, 0, 0, 2}, {0, 0, 0, 2}, {0, 0, 0, 2}, {1, 1, 1, 0}};
  const int unite[4][4] = {{0, 2, 2, 2}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  const int difference[4][4] = {{0, 2, 0, 0}, {1, 0, 1, 1}, {0, 2, 0, 0}, {0, 2, 0, 0}};
  const int symmetric[4][4] = {{0, 2, 2, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 2, 2, 0}};
  for (OperandMask l = 0; l < 4; ++l) {
    for (OperandMask r = 0; r < 4; ++r) {
      EXPECT_EQ(PB::ClassifyIntersection(l, r), intersection[l][r]) << l << r;
      EXPECT_EQ(PB::ClassifyUnion(l, r), unite[l][r]) << l << r;
      EXPECT_EQ(PB::ClassifyDifference(l, r), difference[l][r]) << l << r;
      EXPECT_EQ(PB::ClassifySymmetricDifference(l, r), symmetric[l][r]) << l << r;
    }
  }
}

TEST(PolygonBooleansTest, SquaresSharingASide) {
  const TGraphRef a = BoxRing(0, 0, 1, 1), b = BoxRing(1, 0, 2, 1);
  const TGraphRef unite = PB::Union(a, b);
  const auto rings = unite->ExtractRings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].Points.size(), 4u);
  EXPECT_DOUBLE_EQ(SignedArea(rings[0]), -2.0);
  EXPECT_EQ(PB::Intersection(a, b)->GetEdgeCount(), 0u);
  // The short forms leave their inputs alone.
  EXPECT_EQ(a->GetEdgeCount(), 4u);
  EXPECT_EQ(b->GetEdgeCount(), 4u);
}

TEST(PolygonBooleansTest, IdenticalSquares) {
  const TGraphRef a = BoxRing(0, 0, 1, 1), b = BoxRing(0, 0, 1, 1);
  for (const TGraphRef &result : {PB::Union(a, b), PB::Intersection(a, b)}) {
    const auto rings = result->ExtractRings();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].Points.size(), 4u);
    EXPECT_DOUBLE_EQ(SignedArea(rings[0]), -1.0);
    for (const auto &e : result->Edges) {
      EXPECT_EQ(e->MultiplicityA, 1);
      EXPECT_EQ(e->MultiplicityB, 0);
    }
  }
  EXPECT_EQ(PB::Difference(a, b)->GetEdgeCount(), 0u);
  EXPECT_EQ(PB::SymmetricDifference(a, b)->GetEdgeCount(), 0u);
}

TEST(PolygonBooleansTest, DisjointBoxes) {
  const TGraphRef a = BoxRing(0, 0, 1, 1), b = BoxRing(5, 5, 6, 7);
  EXPECT_EQ(PB::Intersection(a, b)->GetEdgeCount(), 0u);
  const TGraphRef unite = PB::Union(a, b);
  EXPECT_EQ(unite->GetEdgeCount(), 8u);
  EXPECT_EQ(VertexSet(*unite), [&] {
    auto both = VertexSet(*a);
    const auto other = VertexSet(*b);
    both.insert(other.begin(), other.end());
    return both;
  }());
  const TGraphRef difference = PB::Difference(a, b);
  EXPECT_EQ(VertexSet(*difference), VertexSet(*a));
  EXPECT_DOUBLE_EQ(CoveredArea(*difference), 1.0);
  const TGraphRef symmetric = PB::SymmetricDifference(a, b);
  EXPECT_DOUBLE_EQ(CoveredArea(*symmetric), 3.0);
}

TEST(PolygonBooleansTest, CrossingSquaresGiveExactAreas) {
  const TGraphRef a = BoxRing(0, 0, 2, 2), b = BoxRing(1, 1, 3, 3);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::Union(a, b)), 7.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::Intersection(a, b)), 1.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::Difference(a, b)), 3.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::SymmetricDifference(a, b)), 6.0);
  TPolygon2D collector;
  PB::Union(a, b, true, &collector, nullptr);
  std::vector<Double2> crossings(collector.Points.begin(), collector.Points.end());
  EXPECT_EQ(crossings, (std::vector<Double2>{{1, 2}, {2, 1}}));
}

TEST(PolygonBooleansTest, AVertexNearAnotherRingsEdgeSplitsItExactlyThere) {
  // The apex (1, 0) of a triangle under a slanted bottom edge from (0, 0); the edge passes the
  // apex at the given height.
  struct Case {
    double edgeEndX, edgeEndY; // the bottom edge runs from (0, 0) to here
    bool split;
  };
  const Case cases[] = {{2, 0.001, true}, {10, 0.009, true}, {10, 0.011, false}};
  for (const Case &c : cases) {
    const TGraphRef a = Ring({{0, 0}, {0, 2}, {c.edgeEndX, 2}, {c.edgeEndX, c.edgeEndY}});
    const TGraphRef b = Ring({{0.5, -1}, {1, 0}, {1.5, -1}});
    TPolygon2D collector;
    const TGraphRef unite = PB::Union(a, b, true, &collector, nullptr);
    const auto points = VertexSet(*unite);
    std::set<std::pair<long long, long long>> expected = VertexSet(*a);
    const auto other = VertexSet(*b);
    expected.insert(other.begin(), other.end());
    EXPECT_EQ(points, expected) << c.edgeEndX;
    // The apex lands on the edge: one vertex shared by both outlines.
    TPolygon2DGraph_Vertex *apex = nullptr;
    for (const auto &e : unite->Edges) {
      if (e->Start->x == 1 && e->Start->y == 0) {
        apex = e->Start.Get();
      }
    }
    ASSERT_NE(apex, nullptr);
    EXPECT_EQ(apex->Degree(), c.split ? 4u : 2u) << c.edgeEndX;
    EXPECT_EQ(!collector.Points.empty(), c.split) << c.edgeEndX;
    if (c.split) {
      EXPECT_EQ(collector.Points[0], (Double2{1, 0}));
    }
    // Moving a point of a 10-long edge by up to one grid step changes the area by up to 0.005.
    EXPECT_NEAR(CoveredArea(*unite), CoveredArea(*a) + 0.5, 0.005) << c.edgeEndX;
  }
}

TEST(PolygonBooleansTest, CombiningRenumbersAndMarksOperands) {
  const TGraphRef a = BoxRing(0, 0, 1, 1), b = BoxRing(0, 0, 2, 2);
  const TGraphRef both = PB::Combine(a, b, true);
  ASSERT_EQ(both->GetEdgeCount(), 8u);
  int identifier = 0;
  for (const auto &e : both->Edges) {
    EXPECT_EQ(e->Identifier, identifier);
    EXPECT_EQ(e->MultiplicityA, identifier < 4 ? 1 : 0);
    EXPECT_EQ(e->MultiplicityB, identifier < 4 ? 0 : 1);
    ++identifier;
  }
  EXPECT_EQ(a->GetEdgeCount(), 4u); // copied, not moved

  evector<TGraphRef> graphs;
  graphs.push_back(BoxRing(0, 0, 1, 1));
  graphs.push_back(BoxRing(5, 5, 6, 6));
  graphs.push_back(BoxRing(8, 8, 9, 9));
  const TGraphRef all = PB::CombineAll(graphs, false);
  EXPECT_EQ(all->GetEdgeCount(), 12u);
  for (const auto &e : all->Edges) {
    EXPECT_EQ(e->MultiplicityA, 1);
  }
  EXPECT_EQ(graphs[0]->GetEdgeCount(), 0u); // moved out
}

TEST(PolygonBooleansTest, NormalizeMergesOverlappingRingsOfOneGraph) {
  evector<TPolygon2D::TPointList> lists;
  lists.push_back(MakePointList({{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
  lists.push_back(MakePointList({{1, 1}, {1, 3}, {3, 3}, {3, 1}}));
  const TGraphRef graph = TPolygon2DGraph::BuildFromPointLists(lists);
  PB::Normalize(*graph);
  const auto rings = graph->ExtractRings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].Points.size(), 8u);
  EXPECT_DOUBLE_EQ(SignedArea(rings[0]), -7.0);
}

TEST(PolygonBooleansTest, TreeFormsReadChildrenAsHoles) {
  // A 10-square with a 4-square hole, against a bar through the middle.
  const TGraphRef frame = BoxRing(0, 0, 10, 10);
  frame->Children.push_back(BoxRing(3, 3, 7, 7));
  const TGraphRef bar = BoxRing(-1, 4, 11, 6);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::IntersectionTrees(frame, bar)), 20.0 - 8.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::IntersectionTreeFlat(frame, bar)), 20.0 - 8.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::IntersectionFlatTree(bar, frame)), 20.0 - 8.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::DifferenceTreeFlat(frame, bar)), 100.0 - 16.0 - 12.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::DifferenceFlatTree(bar, frame)), 24.0 - 20.0 + 8.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::UnionTreeFlat(frame, bar)), 100.0 - 16.0 + 4.0 + 8.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::UnionTrees(frame, bar)), 100.0 - 16.0 + 4.0 + 8.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::UnionFlatTree(bar, frame)), 100.0 - 16.0 + 4.0 + 8.0);
  // Both with holes: the bar with a hole of its own over the frame's hole.
  const TGraphRef holedBar = BoxRing(-1, 4, 11, 6);
  holedBar->Children.push_back(BoxRing(4, 4.5, 6, 5.5));
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::UnionTrees(frame, holedBar)), 96.0 - 2.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::IntersectionTrees(frame, holedBar)), 12.0);
  EXPECT_DOUBLE_EQ(CoveredArea(*PB::DifferenceTrees(holedBar, frame)), 12.0 - 2.0);
}

TEST(PolygonBooleansTest, StatusAndSharedVertexOrders) {
  // Below/above at the sweep point; ties at the point broken by slope.
  EXPECT_TRUE(PB::StatusOrder({0, 0, 2, 0}, {0, 1, 2, 1}, {1, 0.5}));
  EXPECT_FALSE(PB::StatusOrder({0, 1, 2, 1}, {0, 0, 2, 0}, {1, 0.5}));
  EXPECT_TRUE(PB::StatusOrder({1, 1, 2, 1}, {1, 1, 2, 2}, {1, 1}));
  EXPECT_FALSE(PB::StatusOrder({1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1}));
  // A vertical segment is the steepest.
  EXPECT_TRUE(PB::StatusOrder({1, 1, 2, 5}, {1, 1, 1, 3}, {1, 1}));
  EXPECT_EQ(PB::SnapPoint({0.0014, -0.0016}, 0.001), (Double2{0.001, -0.002}));

  const TGraphRef fan = EdgeGraph({{0, 0}, {1, 1}, {1, -1}, {2, 0}}, {{0, 1}, {0, 2}, {3, 1}});
  auto it = fan->Edges.begin();
  const TPolygon2DGraph_Edge *up = it->Get();
  const TPolygon2DGraph_Edge *down = (++it)->Get();
  const TPolygon2DGraph_Edge *back = (++it)->Get();
  EXPECT_TRUE(PB::SharedVertexOrder(down, up));
  EXPECT_FALSE(PB::SharedVertexOrder(up, down));
  EXPECT_FALSE(PB::SharedVertexOrder(up, up));
  // Both end at (1, 1): the flatter one arriving from the right is below... by slope from the
  // common upper end.
  EXPECT_TRUE(PB::SharedVertexOrder(back, up) != PB::SharedVertexOrder(up, back));
}

// Rings whose long, nearly parallel edges run up to 5e7 cross again after every split there (the
// snapped crossing lies off both lines by more than a grid step): the sweep must give up such a
// chain after a few rounds instead of creating a vertex per unit along the edges.
TEST(PolygonBooleansTest, FarOutNearlyParallelEdgesDoNotCrossAgainForEver) {
  std::istringstream text(
      "4  010 0 1 0 12 1 0 1  24 0  15 1 6 0 4 0 0 1 0 1 1 0 1\n3 2 2 3 1 0 0"
      " 5 1 -20 09 050105014 5 0 1  11 -20 09  09 8505 12 2 0 0  12 4 0 5 1 -"
      "20 09 050105013 5 0 1 1202 10501202 1 0 11 10 0 0 0 0 09 05013 5(0 12 "
      "1 3 63 2 2 3 1 03 212 1 3 63 2 2 3 1 03 2 22 2 3 2  00 1\n");
  evector<TPolygon2D::TPointList> lists;
  for (TPolygon2D ring; text >> ring, !text.fail(); ring.Points.Clear()) {
    if (ring.Points.size() > 2) {
      lists.push_back(ring.Points);
    }
  }
  ASSERT_EQ(lists.size(), 2u);
  const TGraphRef graph = TPolygon2DGraph::BuildFromPointLists(lists);
  TPolygon2DGraph::Simplify(*graph);
  TPolygon2D created;
  PB::ComputeArrangement(*graph, &created, nullptr);
  EXPECT_LT(created.Points.size(), 500u);
  for (const auto &e : graph->Edges) {
    EXPECT_TRUE(e->ListedAtBothEnds());
  }
}

} // namespace
} // namespace Qelvane
