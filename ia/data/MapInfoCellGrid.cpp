#include "ia/data/MapInfoCellGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qelvane::IA {

namespace {

// Truncation toward zero, saturated to a range that index arithmetic cannot overflow: no grid
// reaches 2^30 cells on a side.
std::int64_t CellGridTruncate(float value) {
  constexpr float kLimit = 1073741824.0f;
  if (!(value > -kLimit)) {
    return value != value ? 0 : -std::int64_t(kLimit);
  }
  if (value >= kLimit) {
    return std::int64_t(kLimit);
  }
  return std::int64_t(value);
}

Vector2 CellCentre(std::int64_t column, std::int64_t row) {
  return {(float(column) + 0.5f) * TMapInfoCellGrid::kCellSize,
          (float(row) + 0.5f) * TMapInfoCellGrid::kCellSize};
}

// The disc of a query: its centre cell and radius in cells.
struct TCellDisc {
  std::int64_t Cx, Cy, R;
};

TCellDisc CellDiscOf(const Vector2 &point, float radius) {
  return {CellGridTruncate(point.x * TMapInfoCellGrid::kInverseCellSize),
          CellGridTruncate(point.y * TMapInfoCellGrid::kInverseCellSize),
          CellGridTruncate(radius / TMapInfoCellGrid::kCellSize)};
}

} // namespace

bool TMapInfoCellGrid::Read(const std::uint8_t *bytes, std::uint32_t size) {
  Width = 0;
  Height = 0;
  Cells.Clear();
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (size < 8) {
    return false;
  }
  std::memcpy(&width, bytes, 4);
  std::memcpy(&height, bytes + 4, 4);
  if (width < 0 || height < 0 || std::uint64_t(width) * std::uint64_t(height) * 2 > size - 8) {
    return false;
  }
  const std::uint32_t count = std::uint32_t(width) * std::uint32_t(height);
  Cells.Resize(count);
  std::memcpy(Cells.data(), bytes + 8, std::size_t(count) * 2);
  Width = width;
  Height = height;
  return true;
}

// Rows from max(0, cy − r) to min(height, cy + r) − 1, columns likewise, each cell within r of
// the centre cell. The upper bounds stop one short of cy + r and cx + r: the disc's last row
// and column are never visited, as the queries have always scanned.
template <class Visit>
void TMapInfoCellGrid::ScanDisc(const Vector2 &point, float radius, Visit &&visit) const {
  const TCellDisc disc = CellDiscOf(point, radius);
  const std::int64_t rowEnd = std::min<std::int64_t>(Height, disc.Cy + disc.R);
  const std::int64_t columnEnd = std::min<std::int64_t>(Width, disc.Cx + disc.R);
  for (std::int64_t row = std::max<std::int64_t>(0, disc.Cy - disc.R); row < rowEnd; ++row) {
    for (std::int64_t column = std::max<std::int64_t>(0, disc.Cx - disc.R); column < columnEnd;
         ++column) {
      const std::int64_t dr = row - disc.Cy;
      const std::int64_t dc = column - disc.Cx;
      if (dr * dr + dc * dc <= disc.R * disc.R) {
        visit(column, row, GetCell(std::int32_t(column), std::int32_t(row)), dr * dr + dc * dc);
      }
    }
  }
}

// A value of 0 never replaces the answer, but a first cell of value 0 stays the answer.
Vector2 TMapInfoCellGrid::FindLowestCellNear(const Vector2 &point, float radius) const {
  const TCellDisc disc = CellDiscOf(point, radius);
  std::int64_t bestColumn = disc.Cx - disc.R;
  std::int64_t bestRow = disc.Cy - disc.R;
  std::int32_t bestValue = 0;
  bool found = false;
  ScanDisc(point, radius,
           [&](std::int64_t column, std::int64_t row, std::uint16_t cell, std::int64_t) {
             const std::int32_t value = CellValue(cell);
             if (!found || (value != 0 && value < bestValue)) {
               found = true;
               bestColumn = column;
               bestRow = row;
               bestValue = value;
             }
           });
  return CellCentre(bestColumn, bestRow);
}

Vector2 TMapInfoCellGrid::FindHighestCellNear(const Vector2 &point, float radius) const {
  const TCellDisc disc = CellDiscOf(point, radius);
  std::int64_t bestColumn = disc.Cx - disc.R;
  std::int64_t bestRow = disc.Cy - disc.R;
  std::int32_t bestValue = 0;
  bool found = false;
  ScanDisc(point, radius,
           [&](std::int64_t column, std::int64_t row, std::uint16_t cell, std::int64_t) {
             const std::int32_t value = CellValue(cell);
             if (!found || value > bestValue) {
               found = true;
               bestColumn = column;
               bestRow = row;
               bestValue = value;
             }
           });
  return CellCentre(bestColumn, bestRow);
}

float TMapInfoCellGrid::GetMeanCellValue(const Vector2 &point, float radius) const {
  std::int64_t sum = 0;
  std::int64_t count = 0;
  ScanDisc(point, radius, [&](std::int64_t, std::int64_t, std::uint16_t cell, std::int64_t) {
    sum += CellValue(cell);
    ++count;
  });
  return count == 0 ? 0.0f : ScaledValue(std::int32_t(sum / count));
}

Vector2 TMapInfoCellGrid::FindNearestFlaggedCell(const Vector2 &point, float radius,
                                                 bool &found) const {
  const TCellDisc disc = CellDiscOf(point, radius);
  std::int64_t bestColumn = disc.Cx - disc.R;
  std::int64_t bestRow = disc.Cy - disc.R;
  std::int64_t bestDistance = 0;
  found = false;
  ScanDisc(point, radius,
           [&](std::int64_t column, std::int64_t row, std::uint16_t cell, std::int64_t distance) {
             if ((cell & kSearchedFlag) != 0 && (!found || distance < bestDistance)) {
               found = true;
               bestColumn = column;
               bestRow = row;
               bestDistance = distance;
             }
           });
  return CellCentre(bestColumn, bestRow);
}

void TMapInfoCellGrid::CollectFlaggedCells(const Vector2 &point, float radius,
                                           evector<Vector2> &out) const {
  ScanDisc(point, radius,
           [&](std::int64_t column, std::int64_t row, std::uint16_t cell, std::int64_t) {
             if ((cell & kSearchedFlag) != 0) {
               out.push_back(CellCentre(column, row));
             }
           });
}

void TMapInfoCellGrid::CollectCellsBelowValue(float threshold, evector<Vector2> &out) const {
  for (std::int32_t row = 0; row < Height; ++row) {
    for (std::int32_t column = 0; column < Width; ++column) {
      if (ScaledValue(CellValue(GetCell(column, row))) < threshold) {
        out.push_back(CellCentre(column, row));
      }
    }
  }
}

} // namespace Qelvane::IA
