// The map's graph searches against the A* a programmer would write instead over the same graph: a
// std::priority_queue of (f, node) with a std::vector of costs and closed flags, float keys,
// every node queued.
//   Layer search (TNavGraphSearch, integer keys, lazily zeroed record table) off-road over a grid
//   of overlapping circles with holes, corner to corner;
//   road search (TNavGraph::FindRoute, bends walked without queueing) over a road grid, corner to
//   corner;
//   the finder's whole layer request (search and string pull into a path) between seeded points.
// Each iteration runs one search; the argument is the grid's side.
#include "core/runtime/CoreStartup.h"
#include "ia/groups/PathRequest.h"
#include "ia/groups/tests/MapPathWorld.h"
#include "ia/map/LayerGraph.h"
#include "ia/map/MapInfo.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/map/NavGraph.h"
#include "ia/map/NavGraphSearch.h"
#include "ia/map/tests/MapInfoTestSupport.h"
#include "ia/movement/Path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

float BenchDistance(Vector2 a, Vector2 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Plain A* over nodes given their positions and a neighbour function.
template <class Position, class Neighbours>
bool PlainAStar(std::uint32_t count, std::uint32_t start, std::uint32_t goal, Position position,
                Neighbours neighbours, std::vector<std::uint32_t> &path,
                std::uint32_t &expansions) {
  using TEntry = std::pair<float, std::uint32_t>;
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> open;
  std::vector<float> g(count, std::numeric_limits<float>::max());
  std::vector<std::uint32_t> parent(count, count);
  std::vector<bool> closed(count, false);
  expansions = 0;
  const Vector2 target = position(goal);
  g[start] = 0.0f;
  open.emplace(BenchDistance(position(start), target), start);
  while (!open.empty()) {
    const std::uint32_t node = open.top().second;
    open.pop();
    if (closed[node]) {
      continue;
    }
    closed[node] = true;
    ++expansions;
    if (node == goal) {
      path.clear();
      for (std::uint32_t n = goal; n != count; n = parent[n]) {
        path.push_back(n);
      }
      return true;
    }
    const Vector2 here = position(node);
    neighbours(node, [&](std::uint32_t next) {
      const float cost = g[node] + BenchDistance(here, position(next));
      if (!closed[next] && cost < g[next]) {
        g[next] = cost;
        parent[next] = node;
        open.emplace(cost + BenchDistance(position(next), target), next);
      }
    });
  }
  return false;
}

struct TBenchLayer {
  explicit TBenchLayer(int side)
      : Bytes(MapTest::MakeSampleLayer(side, side, MapTest::MakeSampleRoads(side, side))) {
    Graph.Bind(Bytes.data(), Bytes.size());
  }
  std::vector<std::uint8_t> Bytes;
  TLayerGraph Graph;
};

void BM_LayerSearch(benchmark::State &state) {
  const TBenchLayer layer(static_cast<int>(state.range(0)));
  TNavGraphSearchRequest request;
  request.StartNode = 0;
  request.GoalNode = static_cast<std::uint16_t>(layer.Graph.GetRoadStart() - 1);
  request.From = Vector2{layer.Graph.GetNode(0).X, layer.Graph.GetNode(0).Y};
  request.To =
      Vector2{layer.Graph.GetNode(request.GoalNode).X, layer.Graph.GetNode(request.GoalNode).Y};
  request.Mode = TNavGraphSearch::kModeOffRoad;
  evector<std::uint16_t> out;
  std::uint32_t expansions = 0;
  for (auto _ : state) {
    TNavGraphSearch search(layer.Graph, request);
    benchmark::DoNotOptimize(search.Run(out));
    expansions = search.GetExpansions();
  }
  state.counters["expansions"] = expansions;
}
BENCHMARK(BM_LayerSearch)->Arg(30)->Arg(80);

void BM_LayerStdPriorityQueueAStar(benchmark::State &state) {
  const TBenchLayer layer(static_cast<int>(state.range(0)));
  const TLayerGraph &graph = layer.Graph;
  std::vector<std::uint32_t> path;
  std::uint32_t expansions = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainAStar(
        graph.GetRoadStart(), 0, graph.GetRoadStart() - 1,
        [&](std::uint32_t n) { return Vector2{graph.GetNode(n).X, graph.GetNode(n).Y}; },
        [&](std::uint32_t n, auto visit) {
          for (const std::uint16_t next : graph.GetNeighbours(n)) {
            visit(next);
          }
        },
        path, expansions));
  }
  state.counters["expansions"] = expansions;
}
BENCHMARK(BM_LayerStdPriorityQueueAStar)->Arg(30)->Arg(80);

struct TBenchRoads {
  explicit TBenchRoads(int side) {
    const TNavGraphWriter writer = MapTest::MakeSampleRoads(side, side);
    Image = writer.Write();
    Graph.ReadImage(Image.data(), Image.size());
  }
  std::vector<std::uint8_t> Image;
  TNavGraph Graph;
};

void BM_RoadFindRoute(benchmark::State &state) {
  const TBenchRoads roads(static_cast<int>(state.range(0)));
  const TNavGraph &graph = roads.Graph;
  const std::uint16_t last = static_cast<std::uint16_t>(graph.GetEdgeCount() - 1);
  const TNavGraph::TNode a = graph.GetNode(graph.GetEdge(0).First);
  const TNavGraph::TNode b = graph.GetNode(graph.GetEdge(last).Second);
  evector<TRoadSegment> route;
  for (auto _ : state) {
    route.Clear();
    benchmark::DoNotOptimize(
        graph.FindRoute(0, last, Vector2{a.X, a.Y}, Vector2{b.X, b.Y}, nullptr, &route));
  }
}
BENCHMARK(BM_RoadFindRoute)->Arg(30)->Arg(80);

void BM_RoadStdPriorityQueueAStar(benchmark::State &state) {
  const TBenchRoads roads(static_cast<int>(state.range(0)));
  const TNavGraph &graph = roads.Graph;
  const std::uint16_t last = static_cast<std::uint16_t>(graph.GetEdgeCount() - 1);
  const std::uint32_t start = graph.GetEdge(0).First;
  const std::uint32_t goal = graph.GetEdge(last).Second;
  std::vector<std::uint32_t> path;
  std::uint32_t expansions = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainAStar(
        graph.GetNodeCount(), start, goal,
        [&](std::uint32_t n) {
          const TNavGraph::TNode node = graph.GetNode(static_cast<std::uint16_t>(n));
          return Vector2{node.X, node.Y};
        },
        [&](std::uint32_t n, auto visit) {
          for (const std::uint16_t e : graph.GetIncidentEdges(static_cast<std::uint16_t>(n))) {
            const TNavGraph::TEdge edge = graph.GetEdge(e);
            visit(n ^ edge.First ^ edge.Second);
          }
        },
        path, expansions));
  }
  state.counters["expansions"] = expansions;
}
BENCHMARK(BM_RoadStdPriorityQueueAStar)->Arg(30)->Arg(80);

// The whole layer request of the finder (snapping, search, string pull into a path) between seeded
// points of a sample map of the argument's side, off-road; one request per iteration.
void BM_LayerFindPath(benchmark::State &state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> file = WriteMapInfoFile(MapTest::MakeSampleContent(side, side));
  TMapInfo map;
  map.ReadFromBytes(file.data(), file.size());
  PathTest::TMapPathWorld world(map);
  std::mt19937 random(26);
  std::uniform_real_distribution<float> coordinate(0.0f, MapTest::kSampleSpacing * float(side));
  constexpr int kRequests = 64;
  std::vector<TPathRequest> requests;
  for (int i = 0; i < kRequests; ++i) {
    const Vector2 start{coordinate(random), coordinate(random)};
    const Vector2 end{coordinate(random), coordinate(random)};
    requests.emplace_back(start, end, nullptr, nullptr, 0.0f, 0.0f, kPathSearchLayer, 0, false,
                          nullptr, nullptr);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    TPath path;
    benchmark::DoNotOptimize(world.Finder.FindPath(requests[next], path, world));
    next = (next + 1) % requests.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayerFindPath)->Arg(30)->Arg(80);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::QelCoreCleanup();
  return 0;
}
