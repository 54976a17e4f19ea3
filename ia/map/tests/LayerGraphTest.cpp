// The layer graph's block, point queries, disk tree and segment walk on small circle layouts made
// by the layer writer (or bytes written here where the writer would never make them).
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/LayerGraph.h"
#include "ia/map/MapInfoFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

using MapInfoFormat::TLayerBlockHeader;

struct TCircleSpec {
  float X;
  float Y;
  float Radius;
};

// A bound graph over bytes it keeps; the bytes stay reachable so tests can change them in place.
struct TLayerFixture {
  explicit TLayerFixture(std::initializer_list<TCircleSpec> circles) {
    TLayerBlockWriter writer;
    for (const TCircleSpec &circle : circles) {
      writer.AddCircle(Vector2{circle.X, circle.Y}, circle.Radius);
    }
    Bytes = writer.Write();
    Bound = Graph.Bind(Bytes.data(), Bytes.size());
  }
  TLayerNode &Circle(std::uint32_t index) {
    TLayerBlockHeader header;
    std::memcpy(&header, Bytes.data(), sizeof(header));
    return reinterpret_cast<TLayerNode *>(Bytes.data() + header.NodeOffset)[index];
  }
  std::vector<std::uint8_t> Bytes;
  TLayerGraph Graph;
  bool Bound = false;
};

template <class T> void Put(std::vector<std::uint8_t> &bytes, T value) {
  const auto *raw = reinterpret_cast<const std::uint8_t *>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

TEST(LayerBlock, TwoOverlappingCirclesWriteThePinnedBytes) {
  TLayerBlockWriter writer;
  writer.AddCircle(Vector2{0.0f, 0.0f}, 10.0f);
  writer.AddCircle(Vector2{15.0f, 0.0f}, 10.0f);
  std::vector<std::uint8_t> expected;
  // Header: version, nodes, circles, neighbour and link entries, node, neighbour, link and tree
  // offsets.
  for (const std::uint32_t word : {1u, 2u, 2u, 2u, 0u, 36u, 68u, 72u, 72u}) {
    Put(expected, word);
  }
  // Circle 0: runs start at 0 and 0; circle 1: its neighbour run at 1, its link run at 0.
  Put(expected, 0.0f), Put(expected, 0.0f), Put(expected, 10.0f);
  Put(expected, std::uint16_t{0}), Put(expected, std::uint16_t{0});
  Put(expected, 15.0f), Put(expected, 0.0f), Put(expected, 10.0f);
  Put(expected, std::uint16_t{1}), Put(expected, std::uint16_t{0});
  // Neighbours: 0 -> 1, 1 -> 0. No road links. One leaf of two circles, padded to a word.
  Put(expected, std::uint16_t{1}), Put(expected, std::uint16_t{0});
  Put(expected, std::uint16_t{4}), Put(expected, std::uint16_t{0}), Put(expected, std::uint16_t{1});
  Put(expected, std::uint16_t{0});
  EXPECT_EQ(writer.Write(), expected);

  TLayerGraph graph;
  const std::vector<std::uint8_t> bytes = writer.Write();
  ASSERT_TRUE(graph.Bind(bytes.data(), bytes.size()));
  ASSERT_EQ(graph.GetNeighbours(0).size(), 1u);
  EXPECT_EQ(graph.GetNeighbours(1)[0], 0);
  EXPECT_TRUE(graph.GetRoadLinks(0).empty());
  EXPECT_TRUE(graph.CirclesOverlap(0, 1));
}

TEST(LayerGraph, RepeatedPointsComeFromTheCacheAndASixthEvictsTheOldest) {
  TLayerFixture layer({{0.0f, 0.0f, 100.0f}});
  ASSERT_TRUE(layer.Bound);
  const Vector2 inside{10.0f, 0.0f};
  const Vector2 outside{500.0f, 0.0f};
  EXPECT_NE(layer.Graph.FindCircleAt(inside), nullptr);
  EXPECT_EQ(layer.Graph.FindCircleAt(outside), nullptr);
  // The block is read in place: growing the circle shows which answers are recomputed.
  layer.Circle(0).Radius = 1000.0f;
  EXPECT_EQ(layer.Graph.FindCircleAt(outside), nullptr) << "a cached miss";
  EXPECT_NE(layer.Graph.FindCircleAt(inside), nullptr);
  // Three more points fill the cache, "outside" being the least recent; a sixth distinct point
  // pushes it out.
  for (float x : {1.0f, 2.0f, 3.0f}) {
    layer.Graph.FindCircleAt(Vector2{x, 0.0f});
  }
  layer.Graph.FindCircleAt(Vector2{4.0f, 0.0f});
  EXPECT_NE(layer.Graph.FindCircleAt(outside), nullptr) << "asked again after eviction";
}

TEST(LayerGraph, TheBestContainingCircleHasTheLeastPower) {
  // Around P = (0, 0): radius 10 at distance 5 (power -75), radius 20 at distance 12 (-256).
  TLayerFixture layer({{5.0f, 0.0f, 10.0f}, {0.0f, 12.0f, 20.0f}});
  EXPECT_EQ(layer.Graph.FindBestContainingDisk(Vector2{0.0f, 0.0f}), 1);
  EXPECT_EQ(layer.Graph.FindFirstContainingDisk(Vector2{0.0f, 0.0f}), 0);
  EXPECT_EQ(layer.Graph.FindOwningCircle(Vector2{0.0f, 0.0f}), &layer.Graph.GetNode(1));
  // Equal powers (mirror circles): the first met stays.
  TLayerFixture mirror({{-5.0f, 0.0f, 10.0f}, {5.0f, 0.0f, 10.0f}});
  EXPECT_EQ(mirror.Graph.FindBestContainingDisk(Vector2{0.0f, 3.0f}), 0);
  // The boundary counts as inside.
  EXPECT_EQ(mirror.Graph.FindFirstContainingDisk(Vector2{-15.0f, 0.0f}), 0);
}

TEST(LayerGraph, ASplitWhereLeftMaxEqualsRightMinDescendsBothSides) {
  // Written by hand: the writer would store each side's true reach.
  TLayerFixture layer({{0.0f, 0.0f, 5.0f}, {10.0f, 0.0f, 6.0f}});
  TLayerBlockHeader header;
  std::memcpy(&header, layer.Bytes.data(), sizeof(header));
  std::vector<std::uint8_t> bytes(layer.Bytes.begin(), layer.Bytes.begin() + header.TreeOffset);
  // Inner node: right child one word past the left leaf; leftMax = rightMin = 5.
  Put(bytes, std::uint16_t{1}), Put(bytes, std::uint16_t{1 << 1});
  Put(bytes, 5.0f), Put(bytes, 5.0f);
  Put(bytes, std::uint16_t{2}), Put(bytes, std::uint16_t{0});
  Put(bytes, std::uint16_t{2}), Put(bytes, std::uint16_t{1});
  TLayerGraph graph;
  ASSERT_TRUE(graph.Bind(bytes.data(), bytes.size()));
  // (5, 0) lies on circle 0's edge and inside circle 1, whose power (25 - 36) is lower.
  EXPECT_EQ(graph.FindFirstContainingDisk(Vector2{5.0f, 0.0f}), 0) << "left side first";
  EXPECT_EQ(graph.FindBestContainingDisk(Vector2{5.0f, 0.0f}), 1) << "right side reached too";
}

TEST(LayerGraph, NearestPassablePointMovesFarPointsToNineTenthsOfTheRadius) {
  TLayerFixture layer({{0.0f, 0.0f, 100.0f}});
  std::uint16_t circle = 0;
  const Vector2 moved = layer.Graph.NearestPassablePoint(Vector2{5000.0f, 0.0f}, &circle);
  EXPECT_EQ(circle, 0);
  EXPECT_FLOAT_EQ(moved.x, 90.0f);
  EXPECT_FLOAT_EQ(moved.y, 0.0f);
  const Vector2 kept = layer.Graph.NearestPassablePoint(Vector2{0.0f, 90.0f}, &circle);
  EXPECT_EQ(kept, (Vector2{0.0f, 90.0f}));
  // A search distance below the gap finds nothing; the doubling loop above found it.
  EXPECT_EQ(layer.Graph.FindNearestDiskEdge(Vector2{5000.0f, 0.0f}, 4000.0f),
            TLayerGraph::kNoNode);
  EXPECT_EQ(layer.Graph.FindNearestDiskEdge(Vector2{5000.0f, 0.0f}, 5000.0f), 0);
  // No circle at all: the point itself and no circle.
  TLayerGraph empty;
  EXPECT_EQ(empty.NearestPassablePoint(Vector2{1.0f, 2.0f}, &circle), (Vector2{1.0f, 2.0f}));
  EXPECT_EQ(circle, TLayerGraph::kNoNode);
}

TEST(LayerGraph, WalksRecordLegsAndStopAtGaps) {
  struct TCase {
    const char *Name;
    std::vector<TCircleSpec> Circles;
    Vector2 From;
    Vector2 To;
    bool Clear;
    Vector2 Last;
    std::vector<TLayerLeg> Legs;
  };
  const std::vector<TCase> cases = {
      {"three overlapping circles",
       {{0, 0, 100}, {150, 0, 100}, {300, 0, 100}},
       {0, 0},
       {300, 0},
       true,
       {300, 0},
       {{{0, 0}, {100, 0}, 0}, {{100, 0}, {250, 0}, 1}, {{250, 0}, {300, 0}, 2}}},
      {"a hop of 25 merges into the next leg",
       {{0, 0, 100}, {110, 0, 15}, {220, 0, 100}},
       {0, 0},
       {300, 0},
       true,
       {300, 0},
       {{{0, 0}, {100, 0}, 0}, {{100, 0}, {300, 0}, 2}}},
      {"a to point in the start circle", {{0, 0, 100}}, {0, 0}, {10, 0}, true, {10, 0},
       {{{0, 0}, {10, 0}, 0}}},
      {"a gap", {{0, 0, 100}, {250, 0, 100}}, {0, 0}, {300, 0}, false, {100, 0},
       {{{0, 0}, {100, 0}, 0}}},
      {"a from point off the graph", {{0, 0, 100}}, {500, 0}, {0, 0}, false, {500, 0}, {}},
  };
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    TLayerBlockWriter writer;
    for (const TCircleSpec &circle : test.Circles) {
      writer.AddCircle(Vector2{circle.X, circle.Y}, circle.Radius);
    }
    const std::vector<std::uint8_t> bytes = writer.Write();
    TLayerGraph graph;
    ASSERT_TRUE(graph.Bind(bytes.data(), bytes.size()));
    evector<TLayerLeg> legs;
    Vector2 last{-1.0f, -1.0f};
    TLayerWalkRequest request;
    request.From = test.From;
    request.To = test.To;
    request.OutPoint = &last;
    request.Legs = &legs;
    EXPECT_EQ(graph.WalkSegment(request), test.Clear);
    EXPECT_EQ(last, test.Last);
    ASSERT_EQ(legs.size(), test.Legs.size());
    for (std::uint32_t i = 0; i < legs.size(); ++i) {
      EXPECT_EQ(legs[i].Start, test.Legs[i].Start) << i;
      EXPECT_EQ(legs[i].End, test.Legs[i].End) << i;
      EXPECT_EQ(legs[i].Circle, test.Legs[i].Circle) << i;
    }
    EXPECT_EQ(graph.IsSegmentClear(test.From, test.To), test.Clear);
  }
}

TEST(LayerGraph, ClippingAndClearanceFollowTheWalk) {
  TLayerFixture layer({{0.0f, 0.0f, 100.0f}, {250.0f, 0.0f, 100.0f}});
  EXPECT_EQ(layer.Graph.ClipSegment(Vector2{0, 0}, Vector2{300, 0}, true), (Vector2{100, 0}));
  EXPECT_EQ(layer.Graph.ClipSegment(Vector2{0, 0}, Vector2{50, 0}, true), (Vector2{50, 0}));
  EXPECT_EQ(layer.Graph.ClipSegment(Vector2{0, 0}, Vector2{50, 0}, false), (Vector2{0, 0}));
  EXPECT_EQ(layer.Graph.ClipSegment(Vector2{125, 0}, Vector2{0, 0}, true), (Vector2{0, 0}))
      << "a from point off the graph";
  Vector2 out{};
  EXPECT_TRUE(layer.Graph.CheckStraightMove(Vector2{125, 0}, Vector2{0, 0}, &out));
  EXPECT_EQ(out, (Vector2{125, 0}));
  EXPECT_FALSE(layer.Graph.CheckStraightMove(Vector2{0, 0}, Vector2{300, 0}, &out));
  EXPECT_EQ(out, (Vector2{100, 0}));
  EXPECT_TRUE(layer.Graph.IsClearAround(Vector2{0, 0}, 0.0f));
  EXPECT_FALSE(layer.Graph.IsClearAround(Vector2{125, 0}, 0.0f));
  EXPECT_TRUE(layer.Graph.IsClearAround(Vector2{0, 0}, 90.0f));
  EXPECT_FALSE(layer.Graph.IsClearAround(Vector2{0, 0}, 120.0f));
  const Vector3 p0{-50, -50, 0}, p1{50, -50, 0}, p2{50, 50, 0}, p3{-50, 50, 0};
  EXPECT_TRUE(layer.Graph.IsQuadClear(p0, p1, p2, p3));
  EXPECT_FALSE(layer.Graph.IsQuadClear(p0, Vector3{170, -50, 0}, Vector3{170, 50, 0}, p3));
}

} // namespace
} // namespace Qelvane::IA
