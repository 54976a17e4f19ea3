#include "core/geometry2d/ConvexDecomposition.h"
#include "core/geometry2d/tests/GraphTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace Qelvane {
namespace {

using namespace Geometry2DTest;

TEST(ConvexDecompositionTest, TriangleOpensOneSlabAndClosesIt) {
  const TGraphRef triangle = Ring({{0, 0}, {1, 2}, {2, 0}});
  auto it = triangle->Edges.begin();
  TPolygon2DGraph_Edge *up = it->Get();       // (0,0) -> (1,2)
  TPolygon2DGraph_Edge *down = (++it)->Get(); // (1,2) -> (2,0)
  TPolygon2DGraph_Edge *back = (++it)->Get(); // (2,0) -> (0,0)
  TConvexDecomposition decomposition;
  EXPECT_FALSE(decomposition.ProcessVertex(up->Start.Get(), back, up, *triangle));
  ASSERT_EQ(decomposition.GetSlabs().size(), 1u);
  EXPECT_EQ(decomposition.GetSlabs()[0]->Upper, up);
  EXPECT_EQ(decomposition.GetSlabs()[0]->Lower, back);
  EXPECT_EQ(decomposition.GetOpenRegions().size(), 1u);

  EXPECT_FALSE(decomposition.ProcessVertex(up->End.Get(), up, down, *triangle));
  EXPECT_EQ(decomposition.GetSlabs()[0]->Upper, down);

  EXPECT_FALSE(decomposition.ProcessVertex(down->End.Get(), down, back, *triangle));
  EXPECT_TRUE(decomposition.GetSlabs().empty());
  EXPECT_TRUE(decomposition.GetOpenRegions().empty());
  ASSERT_EQ(decomposition.GetFinishedRegions().size(), 1u);
  const auto rings = TConvexDecomposition::RegionRings(decomposition.GetFinishedRegions());
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_DOUBLE_EQ(SignedArea(rings[0]), -2.0);
}

TEST(ConvexDecompositionTest, DiagonalEdgesCarryTheEdgeCountBeforeThem) {
  const TGraphRef square = BoxRing(0, 0, 1, 1);
  TPolygon2DGraph_Vertex *a = (*square->Edges.begin())->Start.Get();
  TPolygon2DGraph_Vertex *b = (*std::next(square->Edges.begin(), 2))->Start.Get();
  const auto [there, back] = TConvexDecomposition::AddDiagonal(*square, a, b);
  EXPECT_EQ(there->Identifier, 4);
  EXPECT_EQ(back->Identifier, 4);
  EXPECT_EQ(there->Start.Get(), a);
  EXPECT_EQ(back->Start.Get(), b);
  EXPECT_TRUE(there->ListedAtBothEnds());
  EXPECT_TRUE(back->ListedAtBothEnds());
  EXPECT_EQ(square->GetEdgeCount(), 6u);
}

TEST(ConvexDecompositionTest, SlabContainsUsesTheVerticalEdgesOuterEnd) {
  const TGraphRef edges = EdgeGraph({{1, 0}, {1, 3}, {0, -1}, {2, -1}, {1, 2.5}},
                                    {{0, 1}, {2, 3}});
  auto it = edges->Edges.begin();
  const TPolygon2DGraph_Edge *vertical = it->Get();
  const TPolygon2DGraph_Edge *flat = (++it)->Get();
  TGeometryRef<TPolygon2DGraph_Vertex> at(new TPolygon2DGraph_Vertex(1, 3));
  TGeometryRef<TPolygon2DGraph_Vertex> above(new TPolygon2DGraph_Vertex(1, 3.001));
  TGeometryRef<TPolygon2DGraph_Vertex> below(new TPolygon2DGraph_Vertex(1, -1.001));
  EXPECT_TRUE(TConvexDecomposition::SlabContains(at.Get(), vertical, flat));
  EXPECT_FALSE(TConvexDecomposition::SlabContains(above.Get(), vertical, flat));
  EXPECT_FALSE(TConvexDecomposition::SlabContains(below.Get(), vertical, flat));
  // As a lower edge the vertical one gives its smaller end.
  TGeometryRef<TPolygon2DGraph_Vertex> low(new TPolygon2DGraph_Vertex(1, 0));
  EXPECT_TRUE(TConvexDecomposition::SlabContains(low.Get(), vertical, vertical));
}

TEST(ConvexDecompositionTest, NotchedShapesSplitIntoConvexPieces) {
  struct Case {
    const char *name;
    std::initializer_list<Double2> ring;
  };
  const Case cases[] = {
      // A notch from the right: a split vertex.
      {"split", {{0, 0}, {0, 4}, {4, 4}, {2, 2}, {4, 0}}},
      // A notch from the left: a merge vertex.
      {"merge", {{0, 0}, {2, 2}, {0, 4}, {4, 4}, {4, 0}}},
      // A dent in the top: a reflex regular vertex.
      {"dent", {{0, 0}, {0, 4}, {2, 2}, {4, 4}, {4, 0}}},
      {"convex", {{0, 0}, {0, 4}, {4, 4}, {4, 0}}},
  };
  for (const Case &c : cases) {
    const TGraphRef graph = Ring(c.ring);
    const double area = CoveredArea(*graph);
    const TPolygon2D ring = graph->RingToPointList();
    TPolygon2DGraph::TPolygonList swept;
    EXPECT_TRUE(TConvexDecomposition::DecomposeBySweep(*graph, swept)) << c.name;
    for (const auto &pieces : {swept, TConvexDecomposition::DecomposeByEars(ring)}) {
      double sum = 0;
      for (const TPolygon2D &piece : pieces) {
        EXPECT_TRUE(piece.IsConvex()) << c.name;
        EXPECT_LE(SignedArea(piece), 0.0) << c.name;
        sum -= SignedArea(piece);
      }
      EXPECT_NEAR(sum, area, 1e-9) << c.name;
      EXPECT_EQ(pieces.size(), std::string(c.name) == "convex" ? 1u : 2u) << c.name;
    }
  }
}

// A star-shaped clockwise ring with gaps between angles below π, on the given grid.
TGraphRef RandomStarRing(std::mt19937 &random, double grid) {
  const int n = 4 + static_cast<int>(random() % 14);
  TPolygon2D::TPointList points;
  for (int i = n - 1; i >= 0; --i) {
    const double angle = (i + 0.5 * (random() / 4294967296.0)) * 2 * std::numbers::pi / n;
    const double r = 10 * (0.3 + 0.7 * (random() / 4294967296.0));
    const Double2 p{std::round(r * std::cos(angle) / grid) * grid,
                    std::round(r * std::sin(angle) / grid) * grid};
    if (points.empty() || !(points.back() == p)) {
      points.push_back(p);
    }
  }
  if (points.size() > 1 && points.front() == points.back()) {
    points.pop_back();
  }
  const TGraphRef graph = TPolygon2DGraph::BuildFromPointList(points, 0, 0);
  TPolygon2DGraph::Simplify(*graph);
  return graph;
}

TEST(ConvexDecompositionTest, RandomPolygonsGiveConvexPiecesCoveringThem) {
  // On the fine grid the sweep alone covers every ring; coarse grids bring straight corners and
  // repeated directions, where the ear merging may have to step in.
  for (const double grid : {0.001, 1.0}) {
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
      const TGraphRef graph = RandomStarRing(random, grid);
      if (graph->GetEdgeCount() < 3) {
        continue;
      }
      const double area = CoveredArea(*graph);
      const TGraphRef again = TPolygon2DGraph::Clone(*graph);
      const TGraphRef swept = TPolygon2DGraph::Clone(*graph);
      TPolygon2DGraph::TPolygonList sweepPieces;
      const bool covered = TConvexDecomposition::DecomposeBySweep(*swept, sweepPieces);
      if (grid < 0.01) {
        EXPECT_TRUE(covered) << round;
      }
      const auto pieces = TConvexDecomposition::Decompose(*graph);
      double sum = 0;
      for (const TPolygon2D &piece : pieces) {
        EXPECT_TRUE(piece.IsConvex()) << grid << " " << round;
        sum -= SignedArea(piece);
      }
      EXPECT_NEAR(sum, area, 1e-6 * area) << grid << " " << round;
      // The same input decomposes the same way again.
      const auto repeat = TConvexDecomposition::Decompose(*again);
      ASSERT_EQ(repeat.size(), pieces.size()) << round;
      for (std::uint32_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(std::equal(pieces[i].Points.begin(), pieces[i].Points.end(),
                               repeat[i].Points.begin(), repeat[i].Points.end()))
            << round;
      }
    }
  }
}

// Convex clockwise pieces that tile the outline minus its holes: their areas add up to the
// covered area, and sample points lie in one piece exactly when they lie in the outline and in no
// hole (none of the samples falls on a piece's side).
void ExpectPiecesTile(const TPolygon2DGraph::TPolygonList &pieces, const TPolygon2D &outline,
                      const TPolygon2DGraph::TPolygonList &holes, double area, std::mt19937 &random,
                      const std::string &what) {
  double sum = 0;
  for (const TPolygon2D &piece : pieces) {
    EXPECT_TRUE(piece.IsConvex()) << what;
    EXPECT_LE(SignedArea(piece), 0.0) << what;
    sum -= SignedArea(piece);
  }
  EXPECT_NEAR(sum, area, 1e-9 * area) << what;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const Double2 &p : outline.Points) {
    minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  for (int sample = 0; sample < 400; ++sample) {
    const Double2 p{minX + (maxX - minX) * (random() / 4294967296.0),
                    minY + (maxY - minY) * (random() / 4294967296.0)};
    bool inside = outline.ContainsPoint(p);
    for (const TPolygon2D &hole : holes) {
      inside = inside && !hole.ContainsPoint(p);
    }
    int containing = 0;
    for (const TPolygon2D &piece : pieces) {
      containing += piece.ContainsPoint(p) ? 1 : 0;
    }
    ASSERT_EQ(containing, inside ? 1 : 0) << what << " at " << p.x << " " << p.y;
  }
}

TPolygon2D PolygonOf(const TPolygon2D::TPointList &points) {
  TPolygon2D polygon;
  polygon.Points = points;
  polygon.UpdateConvexity();
  return polygon;
}

} // namespace
} // namespace Qelvane

namespace Qelvane {
namespace {

// A square with a notched hole on which the sweep loses the hole's upper chain: the pieces must
// still leave the hole out.
TEST(ConvexDecompositionTest, PiecesLeaveOutAHoleTheSweepCannotSplitAround) {
  using namespace Geometry2DTest;
  const TPolygon2D::TPointList outline =
      MakePointList({{-10, -10}, {-10, 10}, {10, 10}, {10, -10}});
  const TPolygon2D::TPointList hole =
      MakePointList({{1.026, 2.451}, {-2.664, -3.517}, {-3.096, -1.22}, {-3.714, -3.196},
                     {-3.026, -3.891}, {-2.107, -3.685}, {3.343, 0.988}});
  evector<TPolygon2D::TPointList> lists;
  lists.push_back(outline);
  lists.push_back(hole);
  const TGraphRef graph = TPolygon2DGraph::BuildFromPointLists(lists);
  // 400 less the hole's shoelace area.
  const double holeArea = SignedArea(PolygonOf(hole));
  ASSERT_GT(holeArea, 9.0);
  const double area = 400 - holeArea;
  EXPECT_NEAR(CoveredArea(*graph), area, 1e-9);
  std::mt19937 random(3);
  TPolygon2DGraph::TPolygonList holes;
  holes.push_back(PolygonOf(hole));
  const TGraphRef swept = TPolygon2DGraph::Clone(*graph);
  TPolygon2DGraph::TPolygonList sweepPieces;
  EXPECT_FALSE(TConvexDecomposition::DecomposeBySweep(*swept, sweepPieces));
  ExpectPiecesTile(TConvexDecomposition::Decompose(*graph), PolygonOf(outline), holes, area, random,
                   "decompose");
  ExpectPiecesTile(TConvexDecomposition::DecomposeByEars(PolygonOf(outline), holes),
                   PolygonOf(outline), holes, area, random, "ears");
}

// Star-shaped outlines with up to two star-shaped holes inside them, on a fine and a coarse grid
// (where straight corners, vertical sides and touching holes come up), through the sweep or
// whatever stands in for it.
TEST(ConvexDecompositionTest, RandomHoledPolygonsGiveConvexPiecesTilingThem) {
  using namespace Geometry2DTest;
  for (const double grid : {0.001, 1.0}) {
    std::mt19937 random(404);
    const auto unit = [&random] { return random() / 4294967296.0; };
    // A clockwise star around c, its points on the grid.
    const auto star = [&](Double2 c, double radius, int corners) {
      TPolygon2D::TPointList points;
      for (int i = corners - 1; i >= 0; --i) {
        const double angle = (i + 0.8 * unit()) * 2 * std::numbers::pi / corners;
        const double r = radius * (0.25 + 0.75 * unit());
        const Double2 p{std::round((c.x + r * std::cos(angle)) / grid) * grid,
                        std::round((c.y + r * std::sin(angle)) / grid) * grid};
        if (points.empty() || !(points.back() == p)) {
          points.push_back(p);
        }
      }
      if (points.size() > 1 && points.front() == points.back()) {
        points.pop_back();
      }
      return points;
    };
    int swept = 0;
    for (int round = 0; round < 100; ++round) {
      const std::string what = std::to_string(grid) + " round " + std::to_string(round);
      evector<TPolygon2D::TPointList> lists;
      // The outline's inner radius (a quarter of 40) keeps holes of radius 3 near the middle
      // inside it.
      lists.push_back(star({0, 0}, 40, 6 + static_cast<int>(random() % 30)));
      TPolygon2DGraph::TPolygonList holes;
      const int holeCount = 1 + static_cast<int>(random() % 2);
      for (int h = 0; h < holeCount; ++h) {
        TPolygon2D::TPointList hole = star({h == 0 ? -3.5 : 3.5, 4 * unit() - 2}, 3,
                                           4 + static_cast<int>(random() % 20));
        std::reverse(hole.begin(), hole.end());
        holes.push_back(PolygonOf(hole));
        lists.push_back(hole);
      }
      const TGraphRef graph = TPolygon2DGraph::BuildFromPointLists(lists);
      const double area = CoveredArea(*graph);
      const TGraphRef copy = TPolygon2DGraph::Clone(*graph);
      TPolygon2DGraph::TPolygonList sweepPieces;
      swept += TConvexDecomposition::DecomposeBySweep(*copy, sweepPieces) ? 1 : 0;
      ExpectPiecesTile(TConvexDecomposition::Decompose(*graph), PolygonOf(lists[0]), holes, area,
                       random, what);
    }
    // Both ways are taken.
    EXPECT_GT(swept, 0) << grid;
    EXPECT_LT(swept, 100) << grid;
  }
}

TEST(ConvexDecompositionTest, RingWithAHoleSplitsAroundIt) {
  using namespace Geometry2DTest;
  evector<TPolygon2D::TPointList> lists;
  lists.push_back(MakePointList({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  lists.push_back(MakePointList({{3, 3}, {7, 4}, {6, 7}, {4, 6}})); // counter-clockwise: a hole
  const TGraphRef frame = TPolygon2DGraph::BuildFromPointLists(lists);
  const double area = CoveredArea(*frame);
  TPolygon2DGraph::TPolygonList pieces;
  EXPECT_TRUE(TConvexDecomposition::DecomposeBySweep(*frame, pieces));
  double sum = 0;
  for (const TPolygon2D &piece : pieces) {
    EXPECT_TRUE(piece.IsConvex());
    sum -= SignedArea(piece);
  }
  EXPECT_NEAR(sum, area, 1e-9);
}

} // namespace
} // namespace Qelvane
