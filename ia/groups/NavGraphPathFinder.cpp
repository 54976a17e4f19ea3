#include "ia/groups/NavGraphPathFinder.h"

#include "ia/map/LayerGraph.h"
#include "ia/map/MapInfo.h"
#include "ia/map/NavGraph.h"
#include "ia/map/NavGraphSearch.h"
#include "ia/movement/NavCorridor.h"
#include "ia/movement/Path.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Qelvane::IA {

namespace {

Vector2 FinderCentre(const TLayerNode &node) {
  return {node.X, node.Y};
}

float FinderCross(const Vector2 &apex, const Vector2 &a, const Vector2 &b) {
  return (a.x - apex.x) * (b.y - apex.y) - (a.y - apex.y) * (b.x - apex.x);
}

void AppendFinderSegment(TNavCorridor &corridor, const Vector2 &from, const Vector2 &to,
                         std::uint16_t kind) {
  TNavCrossing crossing;
  crossing.Start = from;
  crossing.End = to;
  crossing.Values[0] = kind;
  corridor.AppendCrossing(crossing);
}

// The point clamped into the map and put on the layer: a point inside a circle keeps its place
// and takes that circle; another moves to 0.9 r of the nearest circle (when farther out).
Vector2 SnapToLayer(const TMapInfo &map, const TLayerGraph &graph, const Vector2 &point,
                    std::uint16_t &node) {
  const Vector3 clamped = map.ClampToBounds({point.x, point.y, 0.0f});
  const Vector2 onMap{clamped.x, clamped.y};
  node = graph.FindCircleIndexAt(onMap);
  if (node != TLayerGraph::kNoNode) {
    return onMap;
  }
  return graph.NearestPassablePoint(onMap, &node);
}

bool IsRoadNode(const TLayerGraph &graph, std::uint16_t node) {
  return node >= graph.GetRoadStart();
}

} // namespace

TCircleGate TNavGraphPathFinder::GateBetween(const Vector2 &a, float ra, const Vector2 &b,
                                             float rb) {
  return ChordBetween(a, ra, b, rb, 1.0f);
}

TCircleGate TNavGraphPathFinder::ChordBetween(const Vector2 &a, float ra, const Vector2 &b,
                                              float rb, float factor) {
  const Vector2 d{b.x - a.x, b.y - a.y};
  const float dd = d.x * d.x + d.y * d.y;
  if (!(dd > 0.0f)) {
    return {a, a};
  }
  const float t = 0.5f + (ra * ra - rb * rb) / (2.0f * dd);
  const float f = std::sqrt(std::fmax(0.0f, ra * ra / dd - t * t)) * factor;
  const Vector2 middle{a.x + t * d.x, a.y + t * d.y};
  return {{middle.x + f * d.y, middle.y - f * d.x}, {middle.x - f * d.y, middle.y + f * d.x}};
}

// The simple funnel: the apex sees the gates between its two sides; a side that would cross the
// other makes that other side's corner the new apex, and the scan starts again after the corner's
// gate. Sides are compared by gate index too, so a corner never repeats and the scan ends on any
// input.
void TNavGraphPathFinder::PullThroughGates(const Vector2 &from, const Vector2 &to,
                                           const TCircleGate *gates, std::uint32_t count,
                                           TNavCorridor &corridor) {
  Vector2 apex = from;
  Vector2 left = from;
  Vector2 right = from;
  // Gate indices count from 1; 0 stands for the apex's own start.
  std::uint32_t apexIndex = 0;
  std::uint32_t leftIndex = 0;
  std::uint32_t rightIndex = 0;
  auto moveApex = [&](const Vector2 &corner, std::uint32_t cornerIndex) {
    if (!(corner == apex)) {
      AppendFinderSegment(corridor, apex, corner, kNoPathId);
    }
    apex = corner;
    left = corner;
    right = corner;
    apexIndex = cornerIndex;
    leftIndex = cornerIndex;
    rightIndex = cornerIndex;
  };
  for (std::uint32_t index = 1; index <= count; ++index) {
    const TCircleGate &gate = gates[index - 1];
    if (FinderCross(apex, right, gate.Right) >= 0.0f) {
      if (rightIndex == apexIndex || apex == right || FinderCross(apex, left, gate.Right) < 0.0f) {
        right = gate.Right;
        rightIndex = index;
      } else if (leftIndex > apexIndex) {
        moveApex(left, leftIndex);
        index = apexIndex;
        continue;
      }
    }
    if (FinderCross(apex, left, gate.Left) <= 0.0f) {
      if (leftIndex == apexIndex || apex == left || FinderCross(apex, right, gate.Left) > 0.0f) {
        left = gate.Left;
        leftIndex = index;
      } else if (rightIndex > apexIndex) {
        moveApex(right, rightIndex);
        index = apexIndex;
        continue;
      }
    }
  }
  if (!(apex == to)) {
    AppendFinderSegment(corridor, apex, to, kNoPathId);
  }
}

void TNavGraphPathFinder::PullString(const TLayerGraph &graph, const Vector2 &from,
                                     const Vector2 &to, const std::uint16_t *circles,
                                     std::uint32_t count, std::uint16_t fromCircle,
                                     std::uint16_t toCircle, TNavCorridor &corridor) {
  if (count <= 1) {
    AppendFinderSegment(corridor, from, to, kNoPathId);
    return;
  }
  // The corridor's circles in order: the one the pull leaves (when not the run's first), the
  // run, the one it ends in (when not the run's last).
  TContiguousVectorWithInSituStorage<std::uint16_t, kInPlaceGates> chain;
  if (fromCircle != circles[0] && fromCircle != TLayerGraph::kNoNode) {
    chain.push_back(fromCircle);
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    chain.push_back(circles[k]);
  }
  if (toCircle != circles[count - 1] && toCircle != TLayerGraph::kNoNode) {
    chain.push_back(toCircle);
  }
  // The string is pulled from the last circle that holds the start to the first one after it
  // that holds the end. A start in the overlap of two circles lies past their crossing exactly
  // when it lies in the second one too, so no gate is left behind the start (nor ahead of the
  // end), where the funnel would take the string round the gate's far end and back.
  const auto holds = [&](std::uint16_t circle, const Vector2 &point) {
    const TLayerNode &node = graph.GetNode(circle);
    const float dx = point.x - node.X;
    const float dy = point.y - node.Y;
    return dx * dx + dy * dy <= node.Radius * node.Radius;
  };
  std::uint32_t first = 0;
  for (std::uint32_t k = 0; k < chain.size(); ++k) {
    if (holds(chain[k], from)) {
      first = k;
    }
  }
  std::uint32_t last = chain.size() - 1;
  for (std::uint32_t k = first; k < chain.size(); ++k) {
    if (holds(chain[k], to)) {
      last = k;
      break;
    }
  }
  if (first >= last) {
    AppendFinderSegment(corridor, from, to, kNoPathId);
    return;
  }
  TContiguousVectorWithInSituStorage<TCircleGate, kInPlaceGates> gates;
  for (std::uint32_t k = first; k < last; ++k) {
    const TLayerNode &a = graph.GetNode(chain[k]);
    const TLayerNode &b = graph.GetNode(chain[k + 1]);
    gates.push_back(GateBetween(FinderCentre(a), a.Radius, FinderCentre(b), b.Radius));
  }
  gates.push_back({to, to});
  PullThroughGates(from, to, gates.data(), gates.size(), corridor);
}

void SimplifyNodeSequence(const TLayerGraph &graph, const evector<std::uint16_t> &nodes,
                          evector<std::uint16_t> &out) {
  out.ClearKeepingStorage();
  for (std::uint32_t k = 0; k < nodes.size(); ++k) {
    const std::uint16_t node = nodes[k];
    const bool interior = k > 0 && k + 1 < nodes.size();
    if (interior && IsRoadNode(graph, node) && !IsRoadNode(graph, nodes[k - 1]) &&
        !IsRoadNode(graph, nodes[k + 1])) {
      if (graph.CirclesOverlap(nodes[k - 1], nodes[k + 1])) {
        continue;
      }
      const std::uint16_t joined = graph.GetJoinedCircle(node);
      if (joined != TLayerGraph::kNoNode) {
        out.push_back(joined);
        continue;
      }
    }
    out.push_back(node);
  }
}

bool TNavGraphPathFinder::FindPath(const TPathRequest &request, TPath &path, IPathWorld &world) {
  if (request.Mode == kPathSearchRoadGraph) {
    return FindRoadPath(request, path, world);
  }
  return FindLayerPath(request, path, world);
}

bool TNavGraphPathFinder::FindRoadPath(const TPathRequest &request, TPath &path,
                                       IPathWorld &world) {
  const TMapInfo *map = world.GetMapInfo();
  const TNavGraph *roads = map != nullptr ? map->GetNavGraph() : nullptr;
  if (roads == nullptr || roads->IsEmpty()) {
    TPathRequest layerRequest = request;
    layerRequest.Mode = kPathSearchLayer;
    return world.GetDefaultFinder().FindPathWithFallback(layerRequest, path, world);
  }
  Vector2 startPoint{};
  Vector2 endPoint{};
  const std::uint16_t startEdge = roads->GetNearestEdge(request.Start, &startPoint);
  const std::uint16_t endEdge = roads->GetNearestEdge(request.End, &endPoint);
  evector<TRoadSegment> route;
  if (!roads->FindRoute(startEdge, endEdge, startPoint, endPoint,
                        static_cast<const std::vector<bool> *>(request.BlockedRoadNodes), &route)) {
    return false;
  }
  TNavCorridor corridor;
  corridor.InitCorridor(request);
  if (route.empty()) {
    AppendFinderSegment(corridor, request.Start, request.End, kNoPathId);
  } else {
    AppendFinderSegment(corridor, request.Start, route[0].From, kNoPathId);
    for (const TRoadSegment &segment : route) {
      AppendFinderSegment(corridor, segment.From, segment.To, segment.Edge);
    }
    AppendFinderSegment(corridor, route.back().To, request.End, kNoPathId);
  }
  corridor.ConvertCorridorToPath(path);
  path.Normalise();
  return true;
}

bool TNavGraphPathFinder::FindLayerPath(const TPathRequest &request, TPath &path,
                                        IPathWorld &world) {
  const TMapInfo *map = world.GetMapInfo();
  if (map == nullptr) {
    return false;
  }
  const TLayerGraph *graph = static_cast<const TLayerGraph *>(request.Graph);
  if (graph == nullptr) {
    if (request.MovementKind < 0) {
      return false;
    }
    graph = map->GetMovementLayer(std::uint32_t(request.MovementKind));
  }
  if (graph == nullptr || graph->IsEmpty()) {
    return false;
  }
  TPathRequest snapped = request;
  std::uint16_t startNode = TLayerGraph::kNoNode;
  std::uint16_t endNode = TLayerGraph::kNoNode;
  snapped.Graph = graph;
  snapped.Start = SnapToLayer(*map, *graph, request.Start, startNode);
  snapped.End = SnapToLayer(*map, *graph, request.End, endNode);
  snapped.StartNode = startNode;
  snapped.EndNode = endNode;
  if (snapped.RoadWeight == 0.0f) {
    snapped.Mode = kPathSearchLayer;
  }
  TNavGraphSearchRequest search;
  search.From = snapped.Start;
  search.To = snapped.End;
  search.StartNode = startNode;
  search.GoalNode = endNode;
  search.RoadBonus = snapped.RoadWeight;
  search.Mode = snapped.Mode;
  evector<std::uint16_t> nodes;
  {
    TNavGraphSearch graphSearch(*graph, search);
    if (!graphSearch.Run(nodes) || nodes.empty()) {
      return false;
    }
  }
  evector<std::uint16_t> sequence;
  SimplifyNodeSequence(*graph, nodes, sequence);

  TNavCorridor corridor;
  corridor.InitCorridor(snapped);
  const TNavGraph *roads = map->GetNavGraph();
  const std::uint32_t roadStart = graph->GetRoadStart();
  Vector2 current = snapped.Start;
  std::uint16_t currentCircle = sequence[0];
  evector<std::uint16_t> run;
  std::uint16_t previousRoad = TLayerGraph::kNoNode;
  for (const std::uint16_t node : sequence) {
    if (!IsRoadNode(*graph, node)) {
      if (previousRoad != TLayerGraph::kNoNode) {
        current = FinderCentre(graph->GetNode(previousRoad));
        currentCircle = graph->GetJoinedCircle(previousRoad);
        previousRoad = TLayerGraph::kNoNode;
      }
      run.push_back(node);
      continue;
    }
    const Vector2 roadPoint = FinderCentre(graph->GetNode(node));
    if (previousRoad != TLayerGraph::kNoNode) {
      const std::uint16_t kind =
          roads != nullptr && !roads->IsEmpty()
              ? roads->FindEdgeBetween(std::uint16_t(previousRoad - roadStart),
                                       std::uint16_t(node - roadStart))
              : kNoPathId;
      AppendFinderSegment(corridor, FinderCentre(graph->GetNode(previousRoad)), roadPoint, kind);
    } else {
      PullString(*graph, current, roadPoint, run.data(), run.size(), currentCircle,
                 graph->GetJoinedCircle(node), corridor);
      run.ClearKeepingStorage();
    }
    previousRoad = node;
  }
  if (previousRoad != TLayerGraph::kNoNode) {
    AppendFinderSegment(corridor, FinderCentre(graph->GetNode(previousRoad)), snapped.End,
                        kNoPathId);
  } else {
    PullString(*graph, current, snapped.End, run.data(), run.size(), currentCircle,
               run.empty() ? TLayerGraph::kNoNode : run.back(), corridor);
  }
  corridor.ConvertCorridorToPath(path);
  path.Normalise();
  return true;
}

} // namespace Qelvane::IA
