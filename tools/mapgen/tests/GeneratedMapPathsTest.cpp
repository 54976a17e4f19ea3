// Paths on the generated maps (the flat test map, the path searches' map of walls and roads):
// seeded requests on each movement layer, between points on the layer, searched without roads.
// The smoothed path never runs longer than the plain one through the middles of the crossings of
// the circles the node search chose (what smoothing must only shorten), and half the paths are at
// most a stated factor longer than the straight line.
#include "core/testsupport/TestProgramPaths.h"
#include "ia/GameType.h"
#include "ia/groups/PathFinder.h"
#include "ia/groups/tests/MapPathWorld.h"
#include "ia/groups/PathRequest.h"
#include "ia/map/LayerGraph.h"
#include "ia/map/MapInfo.h"
#include "ia/map/NavGraphSearch.h"
#include "ia/movement/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Qelvane::MapGen {
namespace {

// Requests per map and layer.
constexpr int kPathRequests = 700;
// Half the paths stay within this factor of the straight line: the maps' walls make some go
// round, most cross open ground.
constexpr float kMedianStraightFactor = 1.05f;
// The smoothed path may exceed the plain path by float rounding only.
constexpr float kPlainPathSlack = 1e-3f;

using GeneratedMapWorld = IA::PathTest::TMapPathWorld;

float Distance(const Vector2 &a, const Vector2 &b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// From the start through the middle of each crossing of the search's circles to the end: where
// the line between two circles' centres crosses the line through their two intersection points,
// at t = 1/2 + (r1² - r2²) / (2 |D|²) of the way from the first centre (D the vector between the
// centres). The plain path the circles' node sequence stands for, which smoothing only shortens.
float CrossingPathLength(const IA::TLayerGraph &graph, const Vector2 &from, const Vector2 &to) {
  IA::TNavGraphSearchRequest search;
  search.From = from;
  search.To = to;
  search.StartNode = graph.FindCircleIndexAt(from);
  search.GoalNode = graph.FindCircleIndexAt(to);
  search.Mode = IA::TNavGraphSearch::kModeOffRoad;
  IA::TNavGraphSearch searcher(graph, search);
  evector<std::uint16_t> nodes;
  if (!searcher.Run(nodes)) {
    return Distance(from, to);
  }
  float length = 0.0f;
  Vector2 at = from;
  for (std::uint32_t k = 0; k + 1 < nodes.size(); ++k) {
    const IA::TLayerNode &a = graph.GetNode(nodes[k]);
    const IA::TLayerNode &b = graph.GetNode(nodes[k + 1]);
    const Vector2 d{b.X - a.X, b.Y - a.Y};
    const float dd = d.x * d.x + d.y * d.y;
    const float t = 0.5f + (a.Radius * a.Radius - b.Radius * b.Radius) / (2.0f * dd);
    const Vector2 middle{a.X + t * d.x, a.Y + t * d.y};
    length += Distance(at, middle);
    at = middle;
  }
  return length + Distance(at, to);
}

struct PathCase {
  const char *Folder;
  std::uint32_t Layer;
};

class GeneratedMapPaths : public ::testing::TestWithParam<PathCase> {
protected:
  void SetUp() override { IA::SetGameType(IA::kGameTypeKordane); }
  void TearDown() override { IA::SetGameType(0); }
};

TEST_P(GeneratedMapPaths, SmoothingNeverLengthensThePathAndMostPathsRunStraight) {
  const PathCase &c = GetParam();
  std::ifstream file(TestSupport::PathFromTestProgram(c.Folder) + "/MapInfo.win", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  IA::TMapInfo map;
  ASSERT_TRUE(map.ReadFromBytes(bytes.data(), bytes.size())) << c.Folder;
  const IA::TLayerGraph &graph = *map.GetMovementLayer(c.Layer);
  ASSERT_FALSE(graph.IsEmpty());
  GeneratedMapWorld world(map);
  std::mt19937 random(26 + c.Layer);
  std::uniform_real_distribution<float> x(map.GetBoundsMin().x, map.GetBoundsMax().x);
  std::uniform_real_distribution<float> y(map.GetBoundsMin().y, map.GetBoundsMax().y);
  const auto onLayer = [&] {
    for (;;) {
      const Vector2 point{x(random), y(random)};
      if (graph.FindCircleIndexAt(point) != IA::TLayerGraph::kNoNode) {
        return point;
      }
    }
  };
  std::vector<float> straightRatios;
  for (int i = 0; i < kPathRequests; ++i) {
    const Vector2 start = onLayer();
    const Vector2 end = onLayer();
    const IA::TPathRequest request(start, end, nullptr, nullptr, 0.0f, 0.0f,
                                   IA::kPathSearchLayer, std::int32_t(c.Layer), false, nullptr,
                                   nullptr);
    IA::TPath path;
    if (!world.Finder.FindPath(request, path, world)) {
      continue;
    }
    const float length = path.GetCost(0.0f);
    const float plain = CrossingPathLength(graph, start, end);
    EXPECT_LE(length, plain * (1.0f + kPlainPathSlack))
        << c.Folder << " layer " << c.Layer << ": (" << start.x << ", " << start.y << ") to ("
        << end.x << ", " << end.y << ")";
    const float straight = Distance(start, end);
    if (straight > 0.0f) {
      straightRatios.push_back(length / straight);
    }
  }
  ASSERT_GT(straightRatios.size(), std::size_t(kPathRequests / 2));
  std::nth_element(straightRatios.begin(), straightRatios.begin() + straightRatios.size() / 2,
                   straightRatios.end());
  EXPECT_LE(straightRatios[straightRatios.size() / 2], kMedianStraightFactor);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMapAndLayer, GeneratedMapPaths,
    ::testing::Values(PathCase{QEL_TESTFLAT_DIR, 0}, PathCase{QEL_TESTFLAT_DIR, 2},
                      PathCase{QEL_TESTFLAT_DIR, 3}, PathCase{QEL_TESTROADS_DIR, 0},
                      PathCase{QEL_TESTROADS_DIR, 2}, PathCase{QEL_TESTROADS_DIR, 3}),
    [](const ::testing::TestParamInfo<PathCase> &info) {
      const std::string folder = info.param.Folder;
      return folder.substr(folder.rfind('/') + 1) + "_layer" + std::to_string(info.param.Layer);
    });

// The request the review found: the start lies in the overlap of its circle with the next one,
// past their crossing; the path used to go round the crossing's far end, 3026 units for 363.
TEST(GeneratedMapPathsStart, AStartPastTheFirstCrossingIsPulledFromWhereItLies) {
  IA::SetGameType(IA::kGameTypeKordane);
  std::ifstream file(TestSupport::PathFromTestProgram(QEL_TESTROADS_DIR) + "/MapInfo.win",
                    std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  IA::TMapInfo map;
  ASSERT_TRUE(map.ReadFromBytes(bytes.data(), bytes.size()));
  GeneratedMapWorld world(map);
  const Vector2 start{3034.9f, 11618.1f};
  const Vector2 end{2982.0f, 11977.7f};
  for (std::uint32_t layer : {0u, 2u}) {
    const IA::TPathRequest request(start, end, nullptr, nullptr, 0.0f, 0.0f, IA::kPathSearchLayer,
                                   std::int32_t(layer), false, nullptr, nullptr);
    IA::TPath path;
    ASSERT_TRUE(world.Finder.FindPath(request, path, world)) << layer;
    EXPECT_LE(path.GetCost(0.0f), CrossingPathLength(*map.GetMovementLayer(layer), start, end) * 1.001f)
        << layer;
    EXPECT_LE(path.GetCost(0.0f), Distance(start, end) * 1.05f) << layer;
  }
  IA::SetGameType(0);
}

} // namespace
} // namespace Qelvane::MapGen
