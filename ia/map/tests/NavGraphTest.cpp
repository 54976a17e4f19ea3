// The road graph's image checks and its three searches on road networks made by the graph writer.
#include "ia/map/NavGraph.h"
#include "ia/map/NavGraphWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

struct TRoads {
  TRoads() = default;
  void Line(std::initializer_list<Vector2> points) {
    Writer.AddPolyline(std::vector<Vector2>(points), false);
  }
  bool Read() {
    Image = Writer.Write();
    return Graph.ReadImage(Image.data(), Image.size());
  }
  std::uint16_t Edge(Vector2 a, Vector2 b) const {
    for (std::uint16_t e = 0; e < Graph.GetEdgeCount(); ++e) {
      const TNavGraph::TEdge edge = Graph.GetEdge(e);
      const TNavGraph::TNode first = Graph.GetNode(edge.First);
      const TNavGraph::TNode second = Graph.GetNode(edge.Second);
      if ((first.X == a.x && first.Y == a.y && second.X == b.x && second.Y == b.y) ||
          (first.X == b.x && first.Y == b.y && second.X == a.x && second.Y == a.y)) {
        return e;
      }
    }
    return TNavGraph::kNone;
  }
  TNavGraphWriter Writer;
  std::vector<std::uint8_t> Image;
  TNavGraph Graph;
};

template <class T> void PutAt(std::vector<std::uint8_t> &bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

TEST(NavGraph, TheWriterStoresLengthCodesAndTheAdjacency) {
  TRoads roads;
  roads.Writer.AddPolyline(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 50}}, true);
  ASSERT_TRUE(roads.Read());
  EXPECT_EQ(roads.Graph.GetNodeCount(), 3);
  EXPECT_EQ(roads.Graph.GetEdgeCount(), 2);
  // round(100 / 20) = 5 and round(50 / 20) = 3 (2.5 away from zero), shifted, bit 0 buildable.
  EXPECT_EQ(roads.Graph.GetEdge(0).LengthCode, (5 << 1) | 1);
  EXPECT_EQ(roads.Graph.GetEdge(1).LengthCode, (3 << 1) | 1);
  EXPECT_EQ(roads.Graph.GetEdge(0).GetStoredLength(), 100.0f);
  EXPECT_EQ(roads.Graph.GetIncidentEdges(1).size(), 2u);
  EXPECT_EQ(roads.Graph.FindEdgeBetween(1, 2), 1);
  EXPECT_EQ(roads.Graph.FindEdgeBetween(0, 2), TNavGraph::kNone);
}

TEST(NavGraph, RouteEdgeCases) {
  TRoads roads;
  roads.Line({{0, 0}, {100, 0}, {200, 0}});
  ASSERT_TRUE(roads.Read());
  const std::uint16_t first = roads.Edge({0, 0}, {100, 0});
  const std::uint16_t second = roads.Edge({100, 0}, {200, 0});
  evector<TRoadSegment> out;
  EXPECT_TRUE(roads.Graph.FindRoute(first, second, {50, 0}, {50, 0}, nullptr, &out));
  EXPECT_TRUE(out.empty()) << "start = end: no segment even on two edges";
  EXPECT_TRUE(roads.Graph.FindRoute(first, first, {10, 0}, {60, 0}, nullptr, &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Edge, first);
  EXPECT_EQ(out[0].From, (Vector2{10, 0}));
  EXPECT_EQ(out[0].To, (Vector2{60, 0}));
  // Both ends of the end edge blocked.
  std::vector<bool> blocked(3, false);
  blocked[1] = blocked[2] = true;
  out.Clear();
  EXPECT_FALSE(roads.Graph.FindRoute(first, second, {10, 0}, {150, 0}, &blocked, &out));
  EXPECT_TRUE(out.empty());

  TNavGraph empty;
  ASSERT_TRUE(empty.ReadImage(nullptr, 0));
  Vector2 closest{};
  EXPECT_EQ(empty.GetNearestEdge(Vector2{3, 4}, &closest), TNavGraph::kNone);
  EXPECT_EQ(closest, (Vector2{3, 4}));
  const std::vector<Vector2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  EXPECT_FALSE(empty.CrossesPolygon(square));
}

TEST(NavGraph, AChainOfBendsCostsTheFirstHopPlusStoredLengths) {
  // From B two ways lead to C, each through one bend of degree 2, of equal straight lengths; the
  // stored length of the upper bend's second edge is made long, so only a chain cost that reads
  // stored lengths takes the lower way.
  TRoads roads;
  roads.Line({{0, 0}, {100, 0}});
  roads.Line({{100, 0}, {200, 100}, {300, 0}});
  roads.Line({{100, 0}, {200, -100}, {300, 0}});
  roads.Line({{300, 0}, {400, 0}});
  ASSERT_TRUE(roads.Read());
  const std::uint16_t start = roads.Edge({0, 0}, {100, 0});
  const std::uint16_t end = roads.Edge({300, 0}, {400, 0});
  const std::uint16_t upper = roads.Edge({200, 100}, {300, 0});
  ASSERT_NE(upper, TNavGraph::kNone);
  std::uint32_t edgeOffset = 0;
  std::memcpy(&edgeOffset, roads.Image.data() + 8, 4);
  PutAt(roads.Image, edgeOffset + 6 * upper + 4, static_cast<std::uint16_t>(5000 << 1));
  ASSERT_TRUE(roads.Graph.ReadImage(roads.Image.data(), roads.Image.size()));

  evector<TRoadSegment> out;
  ASSERT_TRUE(roads.Graph.FindRoute(start, end, {50, 0}, {350, 0}, nullptr, &out));
  const std::vector<std::pair<Vector2, Vector2>> expected = {
      {{50, 0}, {100, 0}}, {{100, 0}, {200, -100}}, {{200, -100}, {300, 0}}, {{300, 0}, {350, 0}}};
  ASSERT_EQ(out.size(), expected.size());
  for (std::uint32_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].From, expected[i].first) << i;
    EXPECT_EQ(out[i].To, expected[i].second) << i;
    EXPECT_EQ(out[i].Edge, roads.Edge(expected[i].first == Vector2{50, 0} ? Vector2{0, 0}
                                                                         : expected[i].first,
                                      expected[i].second == Vector2{350, 0} ? Vector2{400, 0}
                                                                           : expected[i].second))
        << i;
  }
}

TEST(NavGraph, ARingOfBendsWithoutTheGoalEndsTheSearch) {
  TRoads roads;
  // A closed square of degree-2 nodes, and the goal on a road of its own.
  roads.Line({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  roads.Line({{1000, 0}, {1100, 0}});
  ASSERT_TRUE(roads.Read());
  evector<TRoadSegment> out;
  EXPECT_FALSE(roads.Graph.FindRoute(roads.Edge({0, 0}, {100, 0}),
                                     roads.Edge({1000, 0}, {1100, 0}), {50, 0}, {1050, 0},
                                     nullptr, &out));
}

TEST(NavGraph, NearestEdgeAndPolygonGroups) {
  TRoads roads;
  // Enough edges for inner tree nodes: a comb of vertical roads.
  for (int i = 0; i < 40; ++i) {
    const float x = 1000.0f + 50.0f * static_cast<float>(i);
    roads.Line({{x, -10}, {x, 10}});
  }
  ASSERT_TRUE(roads.Read());
  Vector2 closest{};
  const std::uint16_t edge = roads.Graph.GetNearestEdge(Vector2{1262, 40}, &closest);
  EXPECT_EQ(edge, roads.Edge({1250, -10}, {1250, 10}));
  EXPECT_EQ(closest, (Vector2{1250, 10}));

  // 40 vertices: 1-32 a closed polygon far from every road, 33-40 a closed square around the
  // road at x = 1500 (crossed by it).
  std::vector<Vector2> vertices;
  for (int i = 0; i < 32; ++i) {
    vertices.push_back(Vector2{static_cast<float>(i), i % 2 == 0 ? 0.0f : 5.0f});
  }
  for (const Vector2 corner : {Vector2{1495, -5}, Vector2{1497, -5}, Vector2{1502, -5},
                               Vector2{1505, -5}, Vector2{1505, 5}, Vector2{1502, 5},
                               Vector2{1497, 5}, Vector2{1495, 5}}) {
    vertices.push_back(corner);
  }
  EXPECT_TRUE(roads.Graph.CrossesPolygon(vertices));
  EXPECT_FALSE(roads.Graph.CrossesPolygon(std::span<const Vector2>(vertices.data(), 32)));
}

TEST(NavGraph, ForgedImagesFailTheRead) {
  TRoads roads;
  for (int i = 0; i < 20; ++i) {
    const float x = 50.0f * static_cast<float>(i);
    roads.Line({{x, 0}, {x, 100}, {x + 50, 100}});
  }
  ASSERT_TRUE(roads.Read());
  const std::vector<std::uint8_t> good = roads.Image;
  std::uint32_t nodeOffset = 0;
  std::uint32_t edgeOffset = 0;
  std::uint32_t adjacencyOffset = 0;
  std::uint32_t treeOffset = 0;
  std::memcpy(&nodeOffset, good.data() + 4, 4);
  std::memcpy(&edgeOffset, good.data() + 8, 4);
  std::memcpy(&adjacencyOffset, good.data() + 12, 4);
  std::memcpy(&treeOffset, good.data() + 16, 4);
  struct TMutation {
    const char *Name;
    std::size_t At;
    std::uint32_t Value;
    std::size_t Size;
  };
  const std::vector<TMutation> mutations = {
      {"node count past the array", 0, 60000, 2},
      {"node array offset outside", 4, 0x7FFFFFF0, 4},
      {"edge array offset outside", 8, static_cast<std::uint32_t>(good.size()), 4},
      {"edge endpoint at the node count", edgeOffset, 0xFFFF, 2},
      {"adjacency run past the array", nodeOffset, 0xFFFFFF00u | 2u, 4},
      {"adjacency entry at the edge count", adjacencyOffset, 0xFFFE, 2},
      {"tree root outside", 16, static_cast<std::uint32_t>(good.size()), 4},
      {"leaf listing more edges than bytes", treeOffset, 0xFFFE, 2},
  };
  for (const TMutation &mutation : mutations) {
    std::vector<std::uint8_t> bad = good;
    std::memcpy(bad.data() + mutation.At, &mutation.Value, mutation.Size);
    TNavGraph graph;
    EXPECT_FALSE(graph.ReadImage(bad.data(), bad.size())) << mutation.Name;
    EXPECT_TRUE(graph.IsEmpty()) << mutation.Name;
  }
  // A tree 32 levels deep: each inner node's low child is the next inner node.
  std::vector<std::uint8_t> deep(good.begin(), good.begin() + treeOffset);
  for (int level = 0; level < 32; ++level) {
    const std::size_t at = deep.size();
    deep.resize(at + 8);
    // The high child lies past the chain, at the shared empty leaf.
    const std::uint32_t words = static_cast<std::uint32_t>((32 - level - 1) * 2);
    PutAt(deep, at, static_cast<std::uint16_t>(1u | ((words >> 15) << 1)));
    PutAt(deep, at + 2, static_cast<std::uint16_t>((words & 0x7FFFu) << 1));
    PutAt(deep, at + 4, 0.0f);
  }
  deep.resize(deep.size() + 4, 0);
  TNavGraph graph;
  EXPECT_FALSE(graph.ReadImage(deep.data(), deep.size())) << "32 levels";
}

} // namespace
} // namespace Qelvane::IA
