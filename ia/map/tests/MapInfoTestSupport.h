// Shared by the map information's tests, fuzz target and benchmark: a sample map of overlapping
// circles on a grid with a road network over it, made by the project's writers, and a pass that
// runs every query of a loaded map information so that damaged graphs show up under the sanitizers.
#pragma once

#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfo.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/map/NavGraphSearch.h"
#include "ia/map/NavGraphWriter.h"

#include <cstdint>
#include <vector>

namespace Qelvane::IA::MapTest {

// Spacing of the sample grid's circle centres; their radius overlaps the neighbours.
inline constexpr float kSampleSpacing = 100.0f;
inline constexpr float kSampleRadius = 75.0f;

// Roads of the sample: a horizontal road on every fourth row, a vertical one on every fourth
// column, bends between crossings.
inline TNavGraphWriter MakeSampleRoads(int columns, int rows) {
  TNavGraphWriter roads;
  for (int row = 0; row < rows; row += 4) {
    std::vector<Vector2> line;
    for (int column = 0; column < columns; ++column) {
      line.push_back(Vector2{kSampleSpacing * column, kSampleSpacing * row});
    }
    roads.AddPolyline(line, row % 8 == 0);
  }
  for (int column = 0; column < columns; column += 4) {
    std::vector<Vector2> line;
    for (int row = 0; row < rows; ++row) {
      line.push_back(Vector2{kSampleSpacing * column, kSampleSpacing * row});
    }
    roads.AddPolyline(line, false);
  }
  return roads;
}

// A grid of circles with a hole every seventh circle, so that searches must go around.
inline std::vector<std::uint8_t> MakeSampleLayer(int columns, int rows,
                                                 const TNavGraphWriter &roads) {
  TLayerBlockWriter layer;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if ((row * columns + column) % 7 != 3) {
        layer.AddCircle(Vector2{kSampleSpacing * column, kSampleSpacing * row}, kSampleRadius);
      }
    }
  }
  layer.SetRoads(roads);
  return layer.Write();
}

inline TMapInfoFileContent MakeSampleContent(int columns, int rows) {
  TMapInfoFileContent content;
  content.BoundsMin = Vector2{-kSampleSpacing, -kSampleSpacing};
  content.BoundsMax = Vector2{kSampleSpacing * columns, kSampleSpacing * rows};
  const TNavGraphWriter roads = MakeSampleRoads(columns, rows);
  content.NavGraphImage = roads.Write();
  for (std::vector<std::uint8_t> &layer : content.Layers) {
    layer = MakeSampleLayer(columns, rows, roads);
  }
  content.MapPoints = {TMapPoint{3, {1, 2, 0}, {3, 4, 0}}};
  content.SecondaryLayer = MakeZeroCellGrid(3, 2);
  return content;
}

// Runs every query on a few points of each layer and of the road graph; answers are not checked.
inline std::uint32_t ExerciseMapInfo(const TMapInfo &info) {
  std::uint32_t answers = 0;
  const Vector2 points[] = {{0, 0}, {150, 250}, {-500, 40}, {1e9f, -1e9f}, {333, 777}};
  for (std::uint32_t index = 0; index < TMapInfo::kLayerCount; ++index) {
    const TLayerGraph &layer = *info.GetMovementLayer(index);
    for (const Vector2 from : points) {
      answers += layer.FindCircleIndexAt(from);
      answers += layer.FindBestContainingDisk(from);
      std::uint16_t circle = 0;
      layer.NearestPassablePoint(from, &circle);
      for (const Vector2 to : points) {
        evector<TLayerLeg> legs;
        answers += layer.WalkSegmentRecorded(from, to, legs, TLayerGraph::kNoNode) ? 1 : 0;
        answers += legs.size();
      }
    }
    for (std::uint32_t node = 0; node < layer.GetNodeCount(); ++node) {
      answers += static_cast<std::uint32_t>(layer.GetNeighbours(node).size() +
                                            layer.GetRoadLinks(node).size());
    }
    if (layer.GetNodeCount() > 1) {
      TNavGraphSearchRequest request;
      request.StartNode = 0;
      request.GoalNode = static_cast<std::uint16_t>(layer.GetNodeCount() - 1);
      request.To = Vector2{layer.GetNode(request.GoalNode).X, layer.GetNode(request.GoalNode).Y};
      request.RoadBonus = 1.0f;
      TNavGraphSearch search(layer, request);
      evector<std::uint16_t> out;
      answers += search.Run(out) ? out.size() : 0;
    }
  }
  const TNavGraph *roads = info.GetNavGraph();
  if (roads != nullptr && !roads->IsEmpty()) {
    for (const Vector2 point : points) {
      Vector2 closest{};
      answers += roads->GetNearestEdge(point, &closest);
    }
    answers += roads->CrossesPolygon(points) ? 1 : 0;
    const auto last = static_cast<std::uint16_t>(roads->GetEdgeCount() - 1);
    if (roads->GetEdgeCount() > 0) {
      const TNavGraph::TNode a = roads->GetNode(roads->GetEdge(0).First);
      const TNavGraph::TNode b = roads->GetNode(roads->GetEdge(last).Second);
      evector<TRoadSegment> route;
      answers += roads->FindRoute(0, last, Vector2{a.X, a.Y}, Vector2{b.X, b.Y}, nullptr, &route)
                     ? route.size()
                     : 0;
    }
  }
  return answers;
}

} // namespace Qelvane::IA::MapTest
