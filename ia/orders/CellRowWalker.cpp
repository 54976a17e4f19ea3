#include "ia/orders/CellRowWalker.h"

#include "ia/teams/HexagonMapConfig.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

// Segments at least this steep from the y axis count as running along x.
constexpr float kRowQuarterPi = 0.78539819f;
// The diagonal directions of the grid's rows.
constexpr float kRowDiagonalX = 0.375f;
constexpr float kRowDiagonalY = 0.625f;

// The offset of row entry e: 0, +1, −1, +2, −2 …
std::int32_t RowEntryOffset(std::int32_t e) { return ((e + 1) >> 1) * ((e & 1) != 0 ? 1 : -1); }

} // namespace

TCellRowDirection DirectionClass(const TSegmentPath &segment) {
  const float dx = segment.Start.x - segment.End.x;
  const float dy = segment.Start.y - segment.End.y;
  if (dy == 0.0f || std::atan(std::fabs(dx / dy)) >= kRowQuarterPi) {
    return {kCellRowAlongX, {dx > 0.0f ? -1.0f : 1.0f, 0.0f}};
  }
  if (dx <= 0.0f && dy <= 0.0f) {
    return {kCellRowDiagonalDown, {kRowDiagonalX, kRowDiagonalY}};
  }
  if (dx >= 0.0f && dy >= 0.0f) {
    return {kCellRowDiagonalDown, {-kRowDiagonalX, -kRowDiagonalY}};
  }
  if (dx < 0.0f && dy > 0.0f) {
    return {kCellRowDiagonalUp, {kRowDiagonalX, -kRowDiagonalY}};
  }
  if (dx > 0.0f && dy < 0.0f) {
    return {kCellRowDiagonalUp, {-kRowDiagonalX, kRowDiagonalY}};
  }
  return {};
}

std::int32_t StepCell(const THexagonMapConfig &grid, std::int32_t cell, std::int32_t a,
                      const TCellRowDirection &direction) {
  const std::int32_t columns = grid.Columns;
  const std::int32_t rows = grid.Rows;
  std::int32_t c = cell % columns;
  std::int32_t r = cell / columns;
  const Vector2 &v = direction.Vector;
  switch (direction.Class) {
  case kCellRowAlongX:
    c = v.x == -1.0f ? std::min(c + a, columns - 1) : std::max(c - a, 0);
    break;
  case kCellRowDiagonalUp:
    r = v.x <= v.y ? std::max(r - a, 0) : std::min(r + a, rows - 1);
    break;
  case kCellRowDiagonalDown:
    r = v.y <= v.x ? std::max(r - a, 0) : std::min(r + a, rows - 1);
    break;
  default:
    break;
  }
  return c + r * columns;
}

TCellRowWalker::TCellRowWalker(const THexagonMapConfig &grid, const evector<TPathCell> &pathCells)
    : Grid(grid), PathCells(pathCells),
      Used(std::size_t(std::max(grid.Columns * grid.Rows, 0)), 0) {}

void TCellRowWalker::TakePathCell(std::int32_t index) {
  const TPathCell &pathCell = PathCells[std::uint32_t(index)];
  Current = pathCell.Cell;
  Direction = DirectionClass(pathCell.Segment);
}

void TCellRowWalker::Widen() {
  SpanStart = SpanEnd;
  SpanEnd += 2;
}

void TCellRowWalker::Advance() {
  const auto last = std::int32_t(PathCells.size()) - 1;
  if (PathIndex >= 0) {
    TakePathCell(PathIndex);
  } else if (PathIndex == -1) {
    const std::int32_t next = StepCell(Grid, Current, Step, Direction);
    if (next != Current) {
      Current = next;
    } else {
      Blocked = true;
      Widen();
      PathIndex = last;
      TakePathCell(last);
    }
  } else if (PathIndex == -2) {
    Current = Saved;
    PathIndex = -3;
  } else {
    const std::int32_t next = StepCell(Grid, Current, Step, Direction);
    if (next != Current) {
      Current = next;
    } else {
      Widen();
      Current = Saved;
      Blocked = true;
    }
  }
}

TCellRowWalker::TRowOutcome TCellRowWalker::FillRow(std::uint32_t remaining,
                                                    const TAcceptor &accepts,
                                                    evector<TRowTarget> &out) {
  TRowOutcome outcome;
  const auto consider = [&](std::int32_t cell) {
    if (Used[std::size_t(cell)] != 0) {
      return;
    }
    if (Tried[std::size_t(cell)] == 0) {
      Tried[std::size_t(cell)] = 1;
      outcome.TriedNew = true;
    }
    if (accepts(cell)) {
      Used[std::size_t(cell)] = 1;
      out.push_back({Grid.GetCellCentre(cell), Direction.Vector, Direction.Class});
      ++outcome.Taken;
    }
  };
  if (remaining == 0 || Current < 0 || std::size_t(Current) >= Used.size()) {
    return outcome;
  }
  // A row without a direction has no steps: it tries its own cell.
  if (Direction.Class != kCellRowAlongX && Direction.Class != kCellRowDiagonalUp &&
      Direction.Class != kCellRowDiagonalDown) {
    consider(Current);
    return outcome;
  }
  const std::int32_t c = Current % Grid.Columns;
  const std::int32_t r = Current / Grid.Columns;
  std::int32_t columnStep = 0;
  std::int32_t rowStep = 0;
  std::int32_t shift = 0;
  std::int32_t parityPlus = 0;
  std::int32_t parityMinus = 0;
  const bool oddColumn = (c & 1) != 0;
  if (Direction.Class == kCellRowAlongX) {
    rowStep = Step;
  } else if (Direction.Class == kCellRowDiagonalUp) {
    columnStep = Step;
    shift = 1;
    parityPlus = oddColumn ? 1 : 0;
    parityMinus = oddColumn ? 0 : -1;
  } else {
    columnStep = -Step;
    shift = -1;
    parityPlus = oddColumn ? 0 : 1;
    parityMinus = oddColumn ? -1 : 0;
  }
  for (std::int32_t e = SpanStart; e < SpanEnd && outcome.Taken < remaining; ++e) {
    const std::int32_t m = RowEntryOffset(e);
    const std::int32_t g = columnStep * m;
    const std::int32_t column = c + g;
    const std::int32_t row = r + rowStep * m + shift * ((g + (g < 0 ? parityMinus : parityPlus)) / 2);
    if (column < 0 || column >= Grid.Columns || row < 0 || row >= Grid.Rows) {
      continue;
    }
    if (Step != 0) {
      outcome.SpanReachesGrid = true;
    }
    consider(column + row * Grid.Columns);
  }
  return outcome;
}

void TCellRowWalker::PlaceCategory(std::uint32_t count, std::int32_t step, std::int32_t width,
                                   const TAcceptor &accepts, evector<TRowTarget> &out) {
  if (PathCells.empty() || count == 0) {
    return;
  }
  Step = step;
  Width = width;
  if (FirstUse) {
    FirstUse = false;
    SpanStart = 0;
    SpanEnd = width;
    PathIndex = std::int32_t(PathCells.size()) - 1;
    Blocked = false;
    Direction.Vector = {0.0f, 0.0f};
  }
  Tried.assign(Used.size(), 0);
  Advance();
  std::uint32_t placed = 0;
  // What the rows since the last widening did.
  bool passTook = false;
  bool passTriedNew = false;
  bool passReachesGrid = false;
  while (placed < count) {
    const TRowOutcome row = FillRow(count - placed, accepts, out);
    placed += row.Taken;
    passTook = passTook || row.Taken != 0;
    passTriedNew = passTriedNew || row.TriedNew;
    passReachesGrid = passReachesGrid || row.SpanReachesGrid;
    bool giveUp = false;
    if (Blocked) {
      Blocked = false;
      bool turned = false;
      if (row.Taken == 0 && Saved < 0) {
        Direction.Vector = {-Direction.Vector.x, -Direction.Vector.y};
        PathIndex = -2;
        Saved = StepCell(Grid, Current, Step, Direction);
        SpanStart = 0;
        SpanEnd = Width;
        turned = true;
      }
      // Wider rows only move candidates that reach the grid; with none left, and nothing new
      // tried or taken, no later pass can take a cell.
      giveUp = !turned && !passTook && !passTriedNew && !passReachesGrid;
      passTook = false;
      passTriedNew = false;
      passReachesGrid = false;
    }
    if (PathIndex >= 0) {
      --PathIndex;
    }
    Advance();
    if (giveUp) {
      break;
    }
  }
}

} // namespace Qelvane::IA
