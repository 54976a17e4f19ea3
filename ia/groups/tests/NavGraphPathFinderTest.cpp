#include "ia/groups/NavGraphPathFinder.h"

#include "ia/groups/RoadElement.h"
#include "ia/map/LayerGraph.h"
#include "ia/map/MapInfo.h"
#include "ia/map/MapInfoFormat.h"
#include "ia/movement/NavCorridor.h"
#include "ia/movement/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

// A movement-layer block written byte by byte: circles, then road nodes, their neighbour and
// link runs, and a disk tree of one leaf listing every circle.
class LayerFixture {
public:
  struct Circle {
    float X, Y, Radius;
    std::vector<std::uint16_t> Neighbours, Links;
  };
  struct Road {
    float X, Y;
    std::vector<std::uint16_t> Neighbours;
    std::uint16_t Joined;
  };

  bool Build() {
    const std::uint32_t circleCount = std::uint32_t(Circles.size());
    const std::uint32_t nodeCount = circleCount + std::uint32_t(Roads.size());
    std::vector<MapInfoFormat::TLayerNode> nodes;
    std::vector<std::uint16_t> neighbours, links;
    for (const Circle &c : Circles) {
      nodes.push_back(
          {c.X, c.Y, c.Radius, std::uint16_t(neighbours.size()), std::uint16_t(links.size())});
      neighbours.insert(neighbours.end(), c.Neighbours.begin(), c.Neighbours.end());
      links.insert(links.end(), c.Links.begin(), c.Links.end());
    }
    for (const Road &r : Roads) {
      nodes.push_back({r.X, r.Y, 0.0f, std::uint16_t(neighbours.size()), r.Joined});
      neighbours.insert(neighbours.end(), r.Neighbours.begin(), r.Neighbours.end());
    }
    MapInfoFormat::TLayerBlockHeader header{};
    header.Version = MapInfoFormat::kLayerVersion;
    header.NodeCount = nodeCount;
    header.CircleCount = circleCount;
    header.NeighbourCount = std::uint32_t(neighbours.size());
    header.LinkCount = std::uint32_t(links.size());
    header.NodeOffset = sizeof(header);
    header.NeighbourOffset = header.NodeOffset + nodeCount * 16;
    header.LinkOffset = header.NeighbourOffset + header.NeighbourCount * 2;
    header.TreeOffset = header.LinkOffset + header.LinkCount * 2;
    Bytes.assign(header.TreeOffset + 2 + circleCount * 2, 0);
    std::memcpy(Bytes.data(), &header, sizeof(header));
    // Empty lists have no data pointer to copy from.
    auto put = [this](std::uint32_t offset, const void *data, std::size_t size) {
      if (size != 0) {
        std::memcpy(Bytes.data() + offset, data, size);
      }
    };
    put(header.NodeOffset, nodes.data(), nodes.size() * 16);
    put(header.NeighbourOffset, neighbours.data(), neighbours.size() * 2);
    put(header.LinkOffset, links.data(), links.size() * 2);
    const std::uint16_t leaf = std::uint16_t(circleCount << 1);
    std::memcpy(Bytes.data() + header.TreeOffset, &leaf, 2);
    for (std::uint16_t i = 0; i < circleCount; ++i) {
      std::memcpy(Bytes.data() + header.TreeOffset + 2 + 2 * i, &i, 2);
    }
    return Graph.Bind(Bytes.data(), Bytes.size());
  }

  std::vector<Circle> Circles;
  std::vector<Road> Roads;
  std::vector<std::uint8_t> Bytes;
  TLayerGraph Graph;
};

class FinderWorld final : public IPathWorld {
public:
  IPathFinder &GetDefaultFinder() override { return Finder; }
  const TMapInfo *GetMapInfo() const override { return &Map; }
  Vector2 GetDeparturePoint(const TBaseUnite &) const override { return {}; }
  Vector2 GetArrivalPoint(const TBaseUnite &) const override { return {}; }
  TNavGraphPathFinder Finder;
  TMapInfo Map;
};

TPathRequest LayerRequest(const TLayerGraph &graph, Vector2 from, Vector2 to, float roadWeight,
                          std::int32_t mode) {
  TPathRequest request(from, to, nullptr, nullptr, roadWeight, 0.0f, mode, 0, false, nullptr,
                       nullptr);
  request.Graph = &graph;
  return request;
}

TEST(NavGraphPathFinder, OneCircleGivesOneStraightSegment) {
  LayerFixture layer;
  layer.Circles = {{1000, 1000, 500, {}, {}}};
  ASSERT_TRUE(layer.Build());
  FinderWorld world;
  TPath path;
  ASSERT_TRUE(world.Finder.FindPath(
      LayerRequest(layer.Graph, {900, 1000}, {1100, 1000}, 0.0f, kPathSearchLayer), path, world));
  ASSERT_EQ(path.GetSegmentCount(), 1u);
  EXPECT_EQ(path.GetSegment(0), TSegmentPath({900, 1000}, {1100, 1000}));
}

TEST(NavGraphPathFinder, TheStringTurnsAtTheInnerEndsOfTheGates) {
  // An L of three circles: the route from the first to the last bends round the inner corner.
  LayerFixture layer;
  layer.Circles = {
      {1000, 1000, 600, {1}, {}}, {2000, 1000, 600, {0, 2}, {}}, {2000, 2000, 600, {1}, {}}};
  ASSERT_TRUE(layer.Build());
  FinderWorld world;
  TPath path;
  ASSERT_TRUE(world.Finder.FindPath(
      LayerRequest(layer.Graph, {700, 1000}, {2000, 2300}, 0.0f, kPathSearchLayer), path, world));
  ASSERT_EQ(path.GetSegmentCount(), 3u);
  // Half-chord of two circles of 600 at 1000: sqrt(0.36 − 0.25) × 1000.
  const float half = std::sqrt(0.11f) * 1000.0f;
  EXPECT_NEAR(path.GetSegment(0).End.x, 1500.0f, 0.01f);
  EXPECT_NEAR(path.GetSegment(0).End.y, 1000.0f + half, 0.01f);
  EXPECT_NEAR(path.GetSegment(1).End.x, 2000.0f - half, 0.01f);
  EXPECT_NEAR(path.GetSegment(1).End.y, 1500.0f, 0.01f);
  EXPECT_EQ(path.GetSegment(2).End, (Vector2{2000, 2300}));
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(path.GetSegment(i).RoadEdge, kNoPathId);
  }
}

// Two circles joined only by a road: circle 0 leads to road node 2, which runs to road node 3,
// which joins circle 1.
void MakeRoadOnlyLayer(LayerFixture &layer) {
  layer.Circles = {{1000, 1000, 400, {}, {2}}, {5000, 1000, 400, {}, {3}}};
  layer.Roads = {{1300, 1000, {3}, 0}, {4700, 1000, {2}, 1}};
}

TEST(NavGraphPathFinder, RoadWeightZeroSearchesOffTheRoads) {
  LayerFixture layer;
  MakeRoadOnlyLayer(layer);
  ASSERT_TRUE(layer.Build());
  FinderWorld world;
  TPath path;
  EXPECT_FALSE(world.Finder.FindPath(
      LayerRequest(layer.Graph, {1000, 1000}, {5000, 1000}, 0.0f, kPathSearchLayerWithRoads), path,
      world));
  EXPECT_TRUE(path.IsEmpty());
  ASSERT_TRUE(world.Finder.FindPath(
      LayerRequest(layer.Graph, {1000, 1000}, {5000, 1000}, 1.0f, kPathSearchLayerWithRoads), path,
      world));
  ASSERT_EQ(path.GetSegmentCount(), 3u);
  EXPECT_EQ(path.GetSegment(0), TSegmentPath({1000, 1000}, {1300, 1000}));
  EXPECT_EQ(path.GetSegment(1).Start, (Vector2{1300, 1000}));
  EXPECT_EQ(path.GetSegment(1).End, (Vector2{4700, 1000}));
  EXPECT_EQ(path.GetSegment(2), TSegmentPath({4700, 1000}, {5000, 1000}));
}

TEST(NavGraphPathFinder, RoadNodesBetweenTwoCirclesDropOrGiveTheirCircle) {
  LayerFixture layer;
  // Circles 0 and 1 overlap; circle 2 lies apart; road node 3 joins circle 1.
  layer.Circles = {{0, 0, 600, {1}, {}}, {1000, 0, 600, {0}, {}}, {5000, 0, 100, {}, {}}};
  layer.Roads = {{500, 0, {}, 1}};
  ASSERT_TRUE(layer.Build());
  evector<std::uint16_t> out;
  SimplifyNodeSequence(layer.Graph, {0, 3, 1}, out);
  EXPECT_EQ(out, (evector<std::uint16_t>{0, 1}));
  SimplifyNodeSequence(layer.Graph, {0, 3, 2}, out);
  EXPECT_EQ(out, (evector<std::uint16_t>{0, 1, 2}));
  // The ends stay whatever they are.
  SimplifyNodeSequence(layer.Graph, {3, 0}, out);
  EXPECT_EQ(out, (evector<std::uint16_t>{3, 0}));
}

TEST(NavGraphPathFinder, PointsOffTheLayerMoveInsideTheNearestCircle) {
  LayerFixture layer;
  layer.Circles = {{1000, 1000, 500, {}, {}}};
  ASSERT_TRUE(layer.Build());
  FinderWorld world;
  TPath path;
  ASSERT_TRUE(world.Finder.FindPath(
      LayerRequest(layer.Graph, {1000, 1000}, {3000, 1000}, 0.0f, kPathSearchLayer), path, world));
  ASSERT_EQ(path.GetSegmentCount(), 1u);
  EXPECT_NEAR(path.GetSegment(0).End.x, 1450.0f, 0.01f);
  EXPECT_NEAR(path.GetSegment(0).End.y, 1000.0f, 0.01f);
  // No layer: no route.
  TPath none;
  TPathRequest request = LayerRequest(layer.Graph, {0, 0}, {1, 1}, 0.0f, kPathSearchLayer);
  request.Graph = nullptr;
  EXPECT_FALSE(world.Finder.FindPath(request, none, world));
}

TEST(NavGraphPathFinder, ModeZeroWithoutRoadsSearchesTheLayer) {
  FinderWorld world;
  TPath path;
  // The default map has no road network and no layer: the layer search fails.
  TPathRequest request({10, 10}, {20, 20}, nullptr, nullptr, 0.0f, 0.0f, kPathSearchRoadGraph, 0,
                       false, nullptr, nullptr);
  EXPECT_FALSE(world.Finder.FindPath(request, path, world));
  LayerFixture layer;
  layer.Circles = {{1000, 1000, 500, {}, {}}};
  ASSERT_TRUE(layer.Build());
  request = LayerRequest(layer.Graph, {900, 1000}, {1100, 1000}, 0.0f, kPathSearchRoadGraph);
  ASSERT_TRUE(world.Finder.FindPath(request, path, world));
  EXPECT_EQ(path.GetSegmentCount(), 1u);
}

TEST(NavGraphPathFinder, GatesAndCollapsedGates) {
  const TCircleGate gate = TNavGraphPathFinder::GateBetween({0, 0}, 600, {1000, 0}, 600);
  EXPECT_NEAR(gate.Right.y, -std::sqrt(0.11f) * 1000.0f, 0.01f);
  EXPECT_NEAR(gate.Left.y, std::sqrt(0.11f) * 1000.0f, 0.01f);
  EXPECT_EQ(gate.Right.x, 500.0f);
  const TCircleGate apart = TNavGraphPathFinder::GateBetween({0, 0}, 100, {1000, 0}, 300);
  EXPECT_EQ(apart.Right, apart.Left);
  EXPECT_EQ(apart.Right.y, 0.0f);
  const TCircleGate half = TNavGraphPathFinder::ChordBetween({0, 0}, 600, {1000, 0}, 600, 0.5f);
  EXPECT_NEAR(half.Left.y, gate.Left.y * 0.5f, 0.01f);
}

TEST(RoadElement, IndicesOutsideTheGraphAnswerNull) {
  LayerFixture layer;
  MakeRoadOnlyLayer(layer);
  ASSERT_TRUE(layer.Build());
  ASSERT_NE(GetRoadElement(layer.Graph, 3), nullptr);
  EXPECT_EQ(GetRoadElement(layer.Graph, 3)->X, 4700.0f);
  EXPECT_EQ(GetRoadElement(layer.Graph, 4), nullptr);
  EXPECT_EQ(GetRoadElement(layer.Graph, -1), nullptr);
}

} // namespace
} // namespace Qelvane::IA
