#include "core/geometry2d/ConvexRegion2D.h"
#include "core/geometry2d/Polygon2DGraph.h"
#include "core/geometry2d/tests/GraphTestHelpers.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {
namespace {

using namespace Geometry2DTest;

std::vector<Double2> StartPoints(const TPolygon2DGraph &graph) {
  std::vector<Double2> points;
  for (const auto &e : graph.Edges) {
    points.push_back(e->Start->Position());
  }
  return points;
}

TEST(Polygon2DGraphTest, RingBuildingListsEveryEdgeAtBothEnds) {
  const TGraphRef square = Ring({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1);
  ASSERT_EQ(square->GetEdgeCount(), 4u);
  EXPECT_TRUE(square->EdgesChained());
  EXPECT_TRUE(square->IsSingleRing());
  EXPECT_TRUE(square->IsConnected());
  int identifier = 0;
  for (const auto &e : square->Edges) {
    EXPECT_EQ(e->Identifier, identifier++);
    EXPECT_TRUE(e->ListedAtBothEnds());
    EXPECT_EQ(e->MultiplicityA, 0);
    EXPECT_EQ(e->MultiplicityB, 1);
    EXPECT_EQ(e->LeftWindingA, UnknownWinding);
    EXPECT_EQ(e->Start->Degree(), 2u);
    EXPECT_EQ(e->Start->Flag, 1);
  }

  const TGraphRef single = Ring({{3, 4}});
  ASSERT_EQ(single->GetEdgeCount(), 1u);
  const auto &self = *single->Edges.begin();
  EXPECT_EQ(self->Start, self->End);

  const TGraphRef pair = Ring({{0, 0}, {1, 0}});
  ASSERT_EQ(pair->GetEdgeCount(), 2u);
  const auto &first = *pair->Edges.begin();
  const auto &second = *std::next(pair->Edges.begin());
  EXPECT_EQ(first->Start, second->End);
  EXPECT_EQ(first->End, second->Start);
}

TEST(Polygon2DGraphTest, ListsRenumberAndCloneCopiesDeeply) {
  evector<TPolygon2D::TPointList> lists;
  lists.push_back(MakePointList({{0, 0}, {0, 1}, {1, 1}}));
  lists.push_back(MakePointList({{5, 5}, {5, 6}, {6, 6}, {6, 5}}));
  const TGraphRef both = TPolygon2DGraph::BuildFromPointLists(lists);
  ASSERT_EQ(both->GetEdgeCount(), 7u);
  int identifier = 0;
  for (const auto &e : both->Edges) {
    EXPECT_EQ(e->Identifier, identifier++);
  }
  both->Children.push_back(BoxRing(0, 0, 1, 1));
  (*both->Edges.begin())->LeftWindingA = 3;
  const TGraphRef copy = TPolygon2DGraph::Clone(*both);
  EXPECT_EQ(StartPoints(*copy), StartPoints(*both));
  ASSERT_EQ(copy->Children.size(), 1u);
  EXPECT_NE(copy->Children[0], both->Children[0]);
  EXPECT_EQ(copy->Children[0]->GetEdgeCount(), 4u);
  for (const auto &e : copy->Edges) {
    EXPECT_EQ(e->LeftWindingA, UnknownWinding);
    EXPECT_EQ(e->Start->Degree(), 2u); // shared vertices stay shared in the copy
  }
  (*copy->Edges.begin())->Start->x = 42;
  EXPECT_EQ((*both->Edges.begin())->Start->x, 0);
}

TEST(Polygon2DGraphTest, SimplifyRemovesDegenerateGeometry) {
  struct Case {
    const char *name;
    TGraphRef graph;
    std::vector<Double2> expected;
  };
  const Case cases[] = {
      {"vertex on the line", Ring({{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}),
       {{0, 0}, {0, 1}, {2, 1}, {2, 0}}},
      {"vertex within the tolerance of the line", Ring({{0, 0}, {0, 1}, {1, 1.0009}, {2, 1}, {2, 0}}),
       {{0, 0}, {0, 1}, {2, 1}, {2, 0}}},
      {"vertex beyond the tolerance", Ring({{0, 0}, {0, 1}, {1, 1.002}, {2, 1}, {2, 0}}),
       {{0, 0}, {0, 1}, {1, 1.002}, {2, 1}, {2, 0}}},
      {"spike", Ring({{0, 0}, {1, 1}}), {}},
      {"self edge", Ring({{4, 4}}), {}},
      {"open chain", EdgeGraph({{0, 0}, {1, 0}, {2, 1}, {3, 0}}, {{0, 1}, {1, 2}, {2, 3}}), {}},
      // Two squares sharing a side in opposite directions: the shared pair goes (its vertices
      // have degree 3), then the straight vertices merge.
      {"opposite pair", EdgeGraph({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 1}, {2, 0}},
                                  {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 2}, {2, 4}, {4, 5}, {5, 3}}),
       {{0, 0}, {0, 1}, {2, 1}, {2, 0}}},
  };
  for (const Case &c : cases) {
    TPolygon2DGraph::Simplify(*c.graph);
    const TPolygon2D ring = c.graph->RingToPointList();
    std::vector<Double2> points(ring.Points.begin(), ring.Points.end());
    // Compare as cyclic sequences.
    bool same = points.size() == c.expected.size();
    if (same && !points.empty()) {
      std::size_t offset = 0;
      while (offset < points.size() && !(points[offset] == c.expected[0])) {
        ++offset;
      }
      for (std::size_t i = 0; same && i < points.size(); ++i) {
        same = offset < points.size() && points[(offset + i) % points.size()] == c.expected[i];
      }
    }
    EXPECT_TRUE(same) << c.name;
    for (const auto &e : c.graph->Edges) {
      EXPECT_TRUE(e->ListedAtBothEnds()) << c.name;
    }
  }
}

TEST(Polygon2DGraphTest, ExtractRingsKeepsOnlyClockwiseRings) {
  const TGraphRef clockwise = Ring({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  const auto rings = clockwise->ExtractRings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_LE(rings[0].GetAngleSum(), 0.0);
  EXPECT_DOUBLE_EQ(SignedArea(rings[0]), -1.0);
  EXPECT_FALSE(rings[0].ConvexityStale);
  EXPECT_TRUE(rings[0].Convex);
  EXPECT_TRUE(Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}})->ExtractRings().empty());
}

TEST(Polygon2DGraphTest, NestedRingsBecomeChildGraphs) {
  evector<TPolygon2D::TPointList> lists;
  lists.push_back(MakePointList({{2, 2}, {2, 8}, {8, 8}, {8, 2}}));   // hole
  lists.push_back(MakePointList({{4, 4}, {4, 6}, {6, 6}, {6, 4}}));   // island
  lists.push_back(MakePointList({{0, 0}, {0, 10}, {10, 10}, {10, 0}})); // outer, found last
  const auto nested = TPolygon2DGraph::SplitIntoNestedGraphs(TPolygon2DGraph::BuildFromPointLists(lists));
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0]->GetBoundingBox(), (TDoubleBox2D{0, 0, 10, 10}));
  ASSERT_EQ(nested[0]->Children.size(), 1u);
  const TGraphRef hole = nested[0]->Children[0];
  EXPECT_EQ(hole->GetBoundingBox(), (TDoubleBox2D{2, 2, 8, 8}));
  ASSERT_EQ(hole->Children.size(), 1u);
  EXPECT_EQ(hole->Children[0]->GetBoundingBox(), (TDoubleBox2D{4, 4, 6, 6}));
  EXPECT_TRUE(hole->Children[0]->Children.empty());

  evector<TPolygon2D::TPointList> apart;
  apart.push_back(MakePointList({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  apart.push_back(MakePointList({{3, 0}, {3, 1}, {4, 1}, {4, 0}}));
  const auto two = TPolygon2DGraph::SplitIntoNestedGraphs(TPolygon2DGraph::BuildFromPointLists(apart));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0]->Children.empty());
  EXPECT_TRUE(two[1]->Children.empty());
  EXPECT_TRUE(TPolygon2DGraph::SplitIntoNestedGraphs(TGraphRef(new TPolygon2DGraph)).empty());
}

TEST(Polygon2DGraphTest, BoundingBoxes) {
  EXPECT_EQ(BoxRing(-5, -4, -2, -1)->GetBoundingBox(), (TDoubleBox2D{-5, -4, -2, -1}));
  const double bound = 3.4028234663852886e38;
  EXPECT_EQ(TPolygon2DGraph().GetBoundingBox(), (TDoubleBox2D{bound, bound, -bound, -bound}));
}

TEST(Polygon2DGraphTest, WalksAndTurns) {
  // A vertex of degree 4 where two squares touch: the walk turns right onto the same square.
  const TGraphRef touching = EdgeGraph({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 1}, {2, 2}, {1, 2}},
                                       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 6}, {6, 5}, {5, 4}, {4, 2}});
  const auto rings = touching->ExtractRings();
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].Points.size(), 4u);
  EXPECT_EQ(rings[1].Points.size(), 4u);
  EXPECT_FALSE(touching->IsSingleRing());

  const TGraphRef square = BoxRing(0, 0, 1, 1);
  EXPECT_TRUE(square->IsConvexRing(0.0));
  EXPECT_FALSE(Ring({{0, 0}, {0, 2}, {1, 1}, {2, 2}, {2, 0}})->IsConvexRing(0.0));
  std::optional<TConvexRegion2D> region;
  EXPECT_TRUE(square->GetConvexRegion(&region));
  EXPECT_EQ(region->Lines.size(), 4u);
  // Up to three edges the triangle's own region is written.
  std::optional<TConvexRegion2D> triangle;
  EXPECT_TRUE(Ring({{0, 0}, {0, 1}, {1, 0}})->GetConvexRegion(&triangle));
  ASSERT_TRUE(triangle);
  EXPECT_EQ(triangle->Lines.size(), 3u);
  EXPECT_FALSE(touching->GetConvexRegion(&region));

  // Pairs around a vertex: from the first arriving edge, by angle.
  const auto &corner = *square->Edges.begin(); // (0,0) -> (0,1)
  const auto pairs = corner->Start->EdgePairsAround();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first->End, corner->Start);
  EXPECT_EQ(pairs[0].second, corner.Get());
  EXPECT_EQ(corner->Start->Balance(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
  EXPECT_EQ(corner->LowerEndpoint(), corner->Start.Get());
  EXPECT_EQ(corner->UpperEndpoint(), corner->End.Get());
}

TEST(Polygon2DGraphTest, EdgeOperationsKeepTheIncidentLists) {
  const TGraphRef square = BoxRing(0, 0, 1, 1);
  auto it = square->Edges.begin();
  TPolygon2DGraph_Edge *first = it->Get();  // (0,0) -> (0,1)
  TPolygon2DGraph_Edge *second = (++it)->Get(); // (0,1) -> (1,1)
  TPolygon2DGraph_Edge *third = (++it)->Get();  // (1,1) -> (1,0)
  EXPECT_EQ(first->CommonVertex(second), first->End.Get());
  EXPECT_EQ(first->CommonVertex(third), nullptr);
  EXPECT_EQ(first->OppositeVertex(first->End.Get()), first->Start.Get());
  EXPECT_EQ(first->Start->EdgeBetween(first->End.Get()), first);
  EXPECT_EQ(first->Start->EdgeBetween(third->Start.Get()), nullptr);
  EXPECT_EQ(first->End->OtherEdgeAt(first), second);
  EXPECT_EQ(first->NextEdge(), second);

  first->Reverse();
  EXPECT_EQ(first->MultiplicityA, -1);
  EXPECT_EQ(first->Start->Position(), (Double2{0, 1}));
  EXPECT_EQ(first->Start->Balance(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
  first->Reverse();

  TGeometryRef<TPolygon2DGraph_Vertex> moved(new TPolygon2DGraph_Vertex(-1, 2));
  TPolygon2DGraph_Vertex *top = first->End.Get();
  first->ReattachEndpoint(top, moved.Get());
  EXPECT_EQ(first->End.Get(), moved.Get());
  EXPECT_FALSE(top->ListsEdge(first));
  EXPECT_TRUE(first->ListedAtBothEnds());
  EXPECT_TRUE(first->EndpointOtherThan(top, moved.Get()));
  EXPECT_FALSE(square->EdgesChained());
  EXPECT_EQ(top->Degree(), 1u);
  EXPECT_TRUE(square->HasVertex(moved.Get()));
}

TEST(Polygon2DGraphTest, LoaderDropsTruncatedRecordsAndShortRings) {
  TestSupport::TemporaryFolder folder;
  ASSERT_TRUE(folder.WriteFile("rings.txt", "1 7 7\n2 0 0 1 1\n4 0 0 1 0 1 1 0 1\n3 5 5"));
  const std::string path = folder.PathOf("rings.txt");
  const TGraphRef graph = TPolygon2DGraph::LoadFromFile(path, {10, 0}, 2.0, 0.0);
  const auto rings = graph->ExtractRings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_DOUBLE_EQ(SignedArea(rings[0]), -4.0);
  EXPECT_EQ(graph->GetBoundingBox(), (TDoubleBox2D{10, 0, 12, 2}));
  EXPECT_EQ(TPolygon2DGraph::LoadFromFile(folder.Path() + "/missing.txt", {0, 0}, 1, 0)->GetEdgeCount(), 0u);
}

} // namespace
} // namespace Qelvane
