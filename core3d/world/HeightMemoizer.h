// A grid of ground heights that answers the simulation's many height look-ups without calling
// the floor. Each node keeps its height and the curvature of the edges to its right and upper
// neighbours (the parabola through the edge's ends and its mid-point), so a look-up interpolates
// quadratically along both axes and reproduces quadratic ground exactly. Cells are stored in
// 2 x 2 tiles so the four cells of a look-up lie close together. Built once from one batch of
// the floor's own heights; it does not follow later changes of the floor.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TWorldFloor;

class THeightMemoizer {
public:
  // Nodes per axis when the floor asks for no spacing: a 4 MiB grid that suits a whole map.
  static constexpr std::uint32_t DefaultNodesPerAxis = 512;
  // Fewest nodes per axis: a look-up reads a node and its upper neighbour on each axis.
  static constexpr std::uint32_t MinNodesPerAxis = 4;
  // Node counts are multiples of this, so the 2 x 2 tiles cover the grid exactly.
  static constexpr std::uint32_t NodeCountGranularity = 4;
  // Most nodes per axis: keeps the build's scratch batch (three points per node) within the
  // 32-bit sizes of the scratch allocator whatever spacing the data asks for.
  static constexpr std::uint32_t MaxNodesPerAxis = 4096;
  // Look-ups stay this far below the last node, so the cell to the right always exists.
  static constexpr float HighestCellMargin = 0.00001f;
  // And are scaled by this, which keeps them off the last cell's far edge.
  static constexpr float HighestCellScale = 0.9999f;

  // Samples the floor: node spacing from its "MemoizerSpatialPeriod" over its plane box.
  explicit THeightMemoizer(const TWorldFloor &floor);
  THeightMemoizer(const THeightMemoizer &) = delete;
  THeightMemoizer &operator=(const THeightMemoizer &) = delete;

  // The interpolated height at (x, y); positions outside the grid read its edge.
  float GetHeight(float x, float y) const;

  // Node counts of the grid for a period over an extent (0 period: the default grid).
  static std::uint32_t NodesForExtent(float extent, float period);

  std::uint32_t GetColumnCount() const { return Width; }
  std::uint32_t GetRowCount() const { return Height; }
  // The cell of node (column, row): height, curvature to the right, curvature upwards, 0.
  const Vector4 &GetCell(std::uint32_t column, std::uint32_t row) const {
    return Cells[CellIndex(column, row)];
  }
  // The cell and the fractions a look-up at (x, y) reads.
  void Locate(float x, float y, std::uint32_t &column, std::uint32_t &row, float &fractionX,
              float &fractionY) const;

private:
  std::uint32_t CellIndex(std::uint32_t column, std::uint32_t row) const {
    return (row & ~1u) * Width + 2 * (column & ~1u) + 2 * (row & 1u) + (column & 1u);
  }
  void Build();

  const TWorldFloor &Floor;
  std::uint32_t Width;
  std::uint32_t Height;
  evector<Vector4> Cells;
  Vector2 Origin{};
  Vector2 HighestCell{};
  // The highest cell coordinate scaled by HighestCellScale: where look-ups stop.
  Vector2 LookupLimit{};
  Vector2 Scale{};
  Vector2 Spacing{};
};

// Look-ups are inline: the simulation makes them by the thousand per tick.
namespace HeightMemoizerDetail {

// Clamps into [0, high]; NaN reads as 0.
inline float ClampCellCoordinate(float value, float high) {
  if (!(value > 0.0f)) {
    return 0.0f;
  }
  return value < high ? value : high;
}

} // namespace HeightMemoizerDetail

inline void THeightMemoizer::Locate(float x, float y, std::uint32_t &column, std::uint32_t &row,
                                    float &fractionX, float &fractionY) const {
  const float u =
      HeightMemoizerDetail::ClampCellCoordinate((x - Origin.x) * Scale.x, LookupLimit.x);
  const float v =
      HeightMemoizerDetail::ClampCellCoordinate((y - Origin.y) * Scale.y, LookupLimit.y);
  column = static_cast<std::uint32_t>(u);
  row = static_cast<std::uint32_t>(v);
  fractionX = u - static_cast<float>(column);
  fractionY = v - static_cast<float>(row);
}

inline float THeightMemoizer::GetHeight(float x, float y) const {
  std::uint32_t column = 0;
  std::uint32_t row = 0;
  float fu = 0.0f;
  float fv = 0.0f;
  Locate(x, y, column, row, fu, fv);
  const Vector4 &a = Cells[CellIndex(column, row)];
  const Vector4 &b = Cells[CellIndex(column + 1, row)];
  const Vector4 &c = Cells[CellIndex(column, row + 1)];
  const Vector4 &d = Cells[CellIndex(column + 1, row + 1)];
  const float left = a.x + (c.x - a.x) * fv + a.z * fv * (1.0f - fv);
  const float right = b.x + (d.x - b.x) * fv + b.z * fv * (1.0f - fv);
  const float curvatureX = a.y + (c.y - a.y) * fv;
  return left + (right - left) * fu + curvatureX * fu * (1.0f - fu);
}

} // namespace Qelvane
