#include "core3d/world/HeightMemoizer.h"

#include "core/memory/StackBasedAllocator.h"
#include "core3d/world/WorldFloor.h"
#include "core3d/world/ZQueryBatchFromRawMemory.h"

#include <cmath>

namespace Qelvane {

std::uint32_t THeightMemoizer::NodesForExtent(float extent, float period) {
  if (period == 0.0f) {
    return DefaultNodesPerAxis;
  }
  // Halves round away from zero; a NaN or negative count takes the minimum.
  double nodes = std::round(static_cast<double>(extent) / static_cast<double>(period));
  if (!(nodes >= MinNodesPerAxis)) {
    nodes = MinNodesPerAxis;
  }
  if (nodes > MaxNodesPerAxis) {
    nodes = MaxNodesPerAxis;
  }
  const auto count = static_cast<std::uint32_t>(nodes);
  return (count + NodeCountGranularity - 1) / NodeCountGranularity * NodeCountGranularity;
}

THeightMemoizer::THeightMemoizer(const TWorldFloor &floor) : Floor(floor) {
  const Vector4 &low = floor.GetPlaneBoxMin();
  const Vector4 &high = floor.GetPlaneBoxMax();
  const Vector2 extent{high.x - low.x, high.y - low.y};
  Width = NodesForExtent(extent.x, floor.MemoizerSpatialPeriod);
  Height = NodesForExtent(extent.y, floor.MemoizerSpatialPeriod);
  Origin = Vector2{low.x, low.y};
  const Vector2 intervals{static_cast<float>(Width - 1), static_cast<float>(Height - 1)};
  Spacing = Vector2{extent.x / intervals.x, extent.y / intervals.y};
  // A floor without extent on an axis reads its first column (or row) everywhere.
  Scale = Vector2{extent.x > 0.0f ? intervals.x / extent.x : 0.0f,
                  extent.y > 0.0f ? intervals.y / extent.y : 0.0f};
  HighestCell = Vector2{intervals.x - HighestCellMargin, intervals.y - HighestCellMargin};
  LookupLimit = Vector2{HighestCell.x * HighestCellScale, HighestCell.y * HighestCellScale};
  Build();
}

void THeightMemoizer::Build() {
  const std::uint32_t nodes = Width * Height;
  Cells.Resize(nodes);
  // Three samples per node: the node, half a step to its left, half a step below it.
  const std::uint32_t sampleCount = 3 * nodes;
  TStackBasedBuffer scratch(nullptr, sampleCount * static_cast<std::uint32_t>(sizeof(Vector3)));
  auto *samples = static_cast<Vector3 *>(scratch.GetData());
  std::uint32_t at = 0;
  for (std::uint32_t row = 0; row < Height; ++row) {
    for (std::uint32_t column = 0; column < Width; ++column) {
      const Vector3 node{Origin.x + Spacing.x * static_cast<float>(column),
                         Origin.y + Spacing.y * static_cast<float>(row), 0.0f};
      samples[at++] = node;
      samples[at++] =
          column > 0
              ? Vector3{Origin.x + Spacing.x * (static_cast<float>(column) - 0.5f), node.y, 0.0f}
              : node;
      samples[at++] =
          row > 0 ? Vector3{node.x, Origin.y + Spacing.y * (static_cast<float>(row) - 0.5f), 0.0f}
                  : node;
    }
  }
  TZQueryBatchFromRawMemory batch(samples, sampleCount, sampleCount);
  Floor.ProcessZQueryBatch(batch);

  at = 0;
  for (std::uint32_t row = 0; row < Height; ++row) {
    for (std::uint32_t column = 0; column < Width; ++column) {
      const float zNode = samples[at].z;
      const float zLeft = samples[at + 1].z;
      const float zDown = samples[at + 2].z;
      at += 3;
      if (column > 0) {
        Vector4 &left = Cells[CellIndex(column - 1, row)];
        left.y = 4.0f * (zLeft - (left.x + zNode) / 2.0f);
      }
      if (row > 0) {
        Vector4 &below = Cells[CellIndex(column, row - 1)];
        below.z = 4.0f * (zDown - (below.x + zNode) / 2.0f);
      }
      Cells[CellIndex(column, row)] = Vector4{zNode, 0.0f, 0.0f, 0.0f};
    }
  }
}

} // namespace Qelvane
