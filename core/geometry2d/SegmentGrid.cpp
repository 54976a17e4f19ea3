#include "core/geometry2d/SegmentGrid.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {

namespace {

// Columns and rows of the grid at most: beyond this a grid costs more memory than it saves.
constexpr std::uint32_t SegmentGridMaxSide = 4096;

} // namespace

TSegmentGrid::TSegmentGrid(const TDoubleBox2D &box, std::uint32_t expected)
    : MinX(box.minX), MinY(box.minY) {
  const double side = std::ceil(std::sqrt(static_cast<double>(std::max(expected, 1u))));
  Columns = Rows = static_cast<std::uint32_t>(std::min<double>(side, SegmentGridMaxSide));
  CellWidth = (box.maxX - box.minX) / Columns;
  CellHeight = (box.maxY - box.minY) / Rows;
  // An empty or flat box, or not a number: one cell across.
  if (!(CellWidth > 0) || !std::isfinite(CellWidth)) {
    CellWidth = 1;
    Columns = 1;
  }
  if (!(CellHeight > 0) || !std::isfinite(CellHeight)) {
    CellHeight = 1;
    Rows = 1;
  }
  if (!std::isfinite(MinX)) {
    MinX = 0;
  }
  if (!std::isfinite(MinY)) {
    MinY = 0;
  }
  Cells.Resize(Columns * Rows);
}

std::uint32_t TSegmentGrid::Column(double x) const {
  const double at = (x - MinX) / CellWidth;
  return at > 0 ? std::min(Columns - 1, static_cast<std::uint32_t>(std::min(at, 1e9))) : 0;
}

std::uint32_t TSegmentGrid::Row(double y) const {
  const double at = (y - MinY) / CellHeight;
  return at > 0 ? std::min(Rows - 1, static_cast<std::uint32_t>(std::min(at, 1e9))) : 0;
}

void TSegmentGrid::CellsOf(const TDoubleSegment2D &s, evector<std::uint32_t> &cells) const {
  const double x0 = std::min(s.x0, s.x1), x1 = std::max(s.x0, s.x1);
  const std::uint32_t first = Column(x0), last = Column(x1);
  for (std::uint32_t column = first; column <= last; ++column) {
    // The part of the segment over this column (all of it for a vertical segment).
    double y0 = std::min(s.y0, s.y1), y1 = std::max(s.y0, s.y1);
    if (s.x0 != s.x1 && first != last) {
      const double from = std::max(x0, MinX + column * CellWidth);
      const double to = std::min(x1, MinX + (column + 1) * CellWidth);
      const double slope = (s.y1 - s.y0) / (s.x1 - s.x0);
      const double ya = s.y0 + (from - s.x0) * slope, yb = s.y0 + (to - s.x0) * slope;
      y0 = std::max(y0, std::min(ya, yb));
      y1 = std::min(y1, std::max(ya, yb));
    }
    // One row more on each side covers the rounding of the column's ends.
    const std::uint32_t top = std::min(Rows - 1, Row(y1) + 1);
    for (std::uint32_t row = Row(y0) > 0 ? Row(y0) - 1 : 0; row <= top; ++row) {
      cells.push_back(row * Columns + column);
    }
  }
}

void TSegmentGrid::Add(const TDoubleSegment2D &segment, std::uint32_t id) {
  evector<std::uint32_t> cells;
  CellsOf(segment, cells);
  for (std::uint32_t cell : cells) {
    Cells[cell].push_back(id);
  }
}

} // namespace Qelvane
