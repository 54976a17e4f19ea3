// The layer graph search: its start and mode rules, the road factor, the node filter, its equal-key
// order, and routes on small layers of circles and road nodes made by the layer writer.
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/LayerGraph.h"
#include "ia/map/NavGraphSearch.h"
#include "ia/map/NavGraphWriter.h"
#include "ia/map/SearchHeap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// Five circles in a row along x (0..4, 100 apart, radius 60) and a road over them from circle 0's
// centre to circle 4's (road nodes 5..9 at the same centres, each joining its circle).
struct TRowLayer {
  TRowLayer() {
    TLayerBlockWriter writer;
    TNavGraphWriter roads;
    std::vector<Vector2> line;
    for (int i = 0; i < 5; ++i) {
      writer.AddCircle(Vector2{100.0f * static_cast<float>(i), 0.0f}, 60.0f);
      line.push_back(Vector2{100.0f * static_cast<float>(i), 0.0f});
    }
    roads.AddPolyline(line, false);
    writer.SetRoads(roads);
    Bytes = writer.Write();
    Bound = Graph.Bind(Bytes.data(), Bytes.size());
  }
  TNavGraphSearchRequest Request(std::uint16_t start, std::uint16_t goal) const {
    TNavGraphSearchRequest request;
    request.From = Vector2{Graph.GetNode(start).X, Graph.GetNode(start).Y};
    request.To = Vector2{Graph.GetNode(goal).X, Graph.GetNode(goal).Y};
    request.StartNode = start;
    request.GoalNode = goal;
    return request;
  }
  std::vector<std::uint8_t> Bytes;
  TLayerGraph Graph;
  bool Bound = false;
};

TEST(NavGraphSearch, TheLayerWriterJoinsRoadNodesToTheirCircles) {
  TRowLayer layer;
  ASSERT_TRUE(layer.Bound);
  EXPECT_EQ(layer.Graph.GetRoadStart(), 5u);
  EXPECT_EQ(layer.Graph.GetNodeCount(), 10u);
  EXPECT_EQ(layer.Graph.GetJoinedCircle(7), 2);
  ASSERT_EQ(layer.Graph.GetRoadLinks(2).size(), 1u);
  EXPECT_EQ(layer.Graph.GetRoadLinks(2)[0], 7);
  ASSERT_EQ(layer.Graph.GetNeighbours(7).size(), 2u);
  EXPECT_EQ(layer.Graph.GetNeighbours(7)[0], 6);
  EXPECT_EQ(layer.Graph.GetNeighbours(7)[1], 8);
}

TEST(NavGraphSearch, StartRulesAndModes) {
  TRowLayer layer;
  evector<std::uint16_t> out;
  {
    TNavGraphSearchRequest request = layer.Request(7, 7);
    request.Mode = TNavGraphSearch::kModeOffRoad;
    TNavGraphSearch search(layer.Graph, request);
    ASSERT_TRUE(search.Run(out));
    ASSERT_EQ(out.size(), 1u) << "start = goal, even off-road on a road node";
    EXPECT_EQ(out[0], 7);
  }
  {
    TNavGraphSearchRequest request = layer.Request(7, 0);
    request.Mode = TNavGraphSearch::kModeOffRoad;
    TNavGraphSearch search(layer.Graph, request);
    EXPECT_FALSE(search.Run(out));
    EXPECT_EQ(search.GetExpansions(), 0u);
  }
  {
    TNavGraphSearchRequest request = layer.Request(0, 4);
    request.StartNode = TLayerGraph::kNoNode;
    TNavGraphSearch search(layer.Graph, request);
    EXPECT_FALSE(search.Run(out)) << "no start node";
  }
  {
    TNavGraphSearchRequest request = layer.Request(0, 4);
    request.RoadBonus = 1.0f;
    TNavGraphSearch search(layer.Graph, request);
    EXPECT_EQ(search.GetRoadFactor(), 0.5f);
    ASSERT_TRUE(search.Run(out));
    // Circle 0, onto the road at its own road node 5, along it, off to circle 4: road travel at
    // half price beats the circles.
    EXPECT_EQ(std::vector<std::uint16_t>(out.begin(), out.end()),
              (std::vector<std::uint16_t>{0, 5, 6, 7, 8, 9, 4}));
    // A road edge of 100 counts 50.
    EXPECT_FLOAT_EQ(search.GetCostOf(7) - search.GetCostOf(6), 50.0f);
  }
  {
    TNavGraphSearchRequest request = layer.Request(0, 4);
    request.RoadBonus = 1.0f;
    request.Mode = TNavGraphSearch::kModeOffRoad;
    TNavGraphSearch search(layer.Graph, request);
    EXPECT_EQ(search.GetRoadFactor(), 1.0f);
    ASSERT_TRUE(search.Run(out));
    EXPECT_EQ(std::vector<std::uint16_t>(out.begin(), out.end()),
              (std::vector<std::uint16_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(search.WasReached(7)) << "road nodes are never touched off-road";
  }
}

TEST(NavGraphSearch, AForbiddenNodeIsReachedButNeverExpanded) {
  TRowLayer layer;
  std::vector<bool> filter(10, false);
  filter[2] = true;
  TNavGraphSearchRequest request = layer.Request(0, 4);
  request.Mode = TNavGraphSearch::kModeOffRoad;
  request.Filter = &filter;
  TNavGraphSearch search(layer.Graph, request);
  evector<std::uint16_t> out;
  EXPECT_FALSE(search.Run(out));
  EXPECT_TRUE(search.WasReached(2));
  EXPECT_FALSE(search.WasReached(3)) << "only circle 2 leads on";
  EXPECT_EQ(search.GetExpansions(), 3u) << "circles 0, 1 expanded, circle 2 popped";

  filter[2] = false;
  filter[4] = true;
  TNavGraphSearch forbiddenGoal(layer.Graph, request);
  EXPECT_FALSE(forbiddenGoal.Run(out));
  EXPECT_EQ(forbiddenGoal.GetExpansions(), 0u);
}

TEST(NavGraphSearch, KeysTruncateTenTimesTheSumInExtendedPrecision) {
  EXPECT_EQ(TNavGraphSearch::Key(0.0f, 0.0f), 0u);
  EXPECT_EQ(TNavGraphSearch::Key(1.25f, 0.5f), 17u);
  EXPECT_EQ(TNavGraphSearch::Key(0.1f, 0.0f), 1u) << "0.1f is slightly above 0.1";
  EXPECT_EQ(TNavGraphSearch::Key(16777216.0f, 1.0f), 167772170u) << "no float rounding";
}

TEST(SearchHeap, EqualKeysLeaveInTheDisciplinesOrder) {
  // Hand trace of four pushes of key 5 (a, b, c, d) into [a, b, c, d]:
  // pop a: the hole takes the right child on equal keys (c), ends at slot 2, d fills it: [c, b, d];
  // pop c: the hole takes d (right), ends at slot 2, which is the last slot: [d, b];
  // then d, then b.
  TSearchHeap<std::uint32_t, char> heap;
  for (const char name : {'a', 'b', 'c', 'd'}) {
    heap.Push(5, name);
  }
  std::string order;
  while (!heap.IsEmpty()) {
    order += heap.Pop().V;
  }
  EXPECT_EQ(order, "acdb");
  // Smaller keys still come first.
  heap.Push(7, 'x');
  heap.Push(3, 'y');
  heap.Push(5, 'z');
  EXPECT_EQ(heap.Pop().V, 'y');
  EXPECT_EQ(heap.Pop().V, 'z');
  EXPECT_EQ(heap.Pop().V, 'x');
}

} // namespace
} // namespace Qelvane::IA
