// A coarse grid of the map information laid over the battlefield in cells of 26000 world units:
// each 16-bit cell holds a 7-bit value and two flags. The computer opponent asks it for the
// lowest, highest or mean value around a point and for flagged cells nearby. The grid is read
// from the map information file, so its size is checked against its bytes.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TMapInfoCellGrid {
public:
  // World units per cell side.
  static constexpr float kCellSize = 26000.0f;
  // 1 / kCellSize as the program writes it.
  static constexpr float kInverseCellSize = 0.000038461538f;
  // A value of 127 scales to this many world units.
  static constexpr float kValueScale = 208000.0f;
  // 1 / 127, the largest 7-bit value.
  static constexpr float kInverseMaxValue = 0.007874016f;
  // Bit 7 marks the cells the flagged-cell queries look for.
  static constexpr std::uint16_t kSearchedFlag = 0x0080;

  // An empty grid (no cell).
  TMapInfoCellGrid() = default;
  // Reads int32 width, int32 height and width × height uint16 cells, row-major; false (grid left
  // empty) when a size is negative or the bytes are fewer than the cells.
  bool Read(const std::uint8_t *bytes, std::uint32_t size);

  std::int32_t GetWidth() const { return Width; }
  std::int32_t GetHeight() const { return Height; }
  // The 16-bit cell at (column, row), both on the grid.
  std::uint16_t GetCell(std::int32_t column, std::int32_t row) const {
    return Cells[std::uint32_t(row) * std::uint32_t(Width) + std::uint32_t(column)];
  }
  // The 7-bit value of a cell word, and its scaled value in world units.
  static std::int32_t CellValue(std::uint16_t cell) { return (cell >> 8) & 0x7F; }
  static float ScaledValue(std::int32_t value) {
    return float(value) * kInverseMaxValue * kValueScale;
  }

  // Centre of the cell of lowest non-zero-replacing value in the disc (see the .cpp).
  Vector2 FindLowestCellNear(const Vector2 &point, float radius) const;
  // Centre of the cell of highest value in the disc; the first met among equals.
  Vector2 FindHighestCellNear(const Vector2 &point, float radius) const;
  // Scaled integer mean of the disc's values; 0 when the disc holds no cell.
  float GetMeanCellValue(const Vector2 &point, float radius) const;
  // Centre of the flagged cell nearest to the point's cell; found false when the disc holds none.
  Vector2 FindNearestFlaggedCell(const Vector2 &point, float radius, bool &found) const;
  // Appends the centres of the disc's flagged cells in scan order.
  void CollectFlaggedCells(const Vector2 &point, float radius, evector<Vector2> &out) const;
  // Appends the centres of every cell whose scaled value is below threshold, row by row.
  void CollectCellsBelowValue(float threshold, evector<Vector2> &out) const;

private:
  template <class Visit> void ScanDisc(const Vector2 &point, float radius, Visit &&visit) const;

  std::int32_t Width = 0;
  std::int32_t Height = 0;
  evector<std::uint16_t> Cells;
};

} // namespace Qelvane::IA
