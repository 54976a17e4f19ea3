// Rows of hexagon cells across a group's path of arrival: groups sent to one destination on a
// hexagon map take cells row after row, the first row at the path's last cell, the next rows back
// along the path, then beyond its start, then beyond the destination; each row tries the cells
// outward from its centre, 0, +1, −1, +2, −2 … steps across the path. Reaching the grid's edge
// widens the rows, so a crowded destination spreads further out. One walker serves every
// formation category of one layout call: each category goes on where the previous one stopped.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/movement/SegmentPath.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Qelvane::IA {

class THexagonMapConfig;

// Direction classes of a path segment: mostly along x, and the two diagonals of the grid; a
// direction that is not a number has the class kCellRowNoDirection.
inline constexpr std::int32_t kCellRowAlongX = 0;
inline constexpr std::int32_t kCellRowDiagonalUp = 1;
inline constexpr std::int32_t kCellRowDiagonalDown = 2;
inline constexpr std::int32_t kCellRowNoDirection = 5;

struct TCellRowDirection {
  std::int32_t Class = kCellRowNoDirection;
  Vector2 Vector{0.0f, 0.0f};
};

// A cell the path crosses and the segment it was found on.
struct TPathCell {
  std::int32_t Cell = -1;
  TSegmentPath Segment;
};

// A cell a row took for a group: its centre, the row's direction vector and class.
struct TRowTarget {
  Vector2 Position{0.0f, 0.0f};
  Vector2 Facing{0.0f, 0.0f};
  std::int32_t Class = kCellRowNoDirection;
};

// The class and vector of a segment, from its Start − End.
TCellRowDirection DirectionClass(const TSegmentPath &segment);
// The cell a steps from cell along the class's axis, kept on the grid; the input cell when the
// step is blocked.
std::int32_t StepCell(const THexagonMapConfig &grid, std::int32_t cell, std::int32_t a,
                      const TCellRowDirection &direction);

class TCellRowWalker {
public:
  using TAcceptor = std::function<bool(std::int32_t cell)>;

  // The walker over the path's cells (in path order); the grid must outlive it.
  TCellRowWalker(const THexagonMapConfig &grid, const evector<TPathCell> &pathCells);

  // Appends up to count targets for one category with step s and row width w (whole cells),
  // taking cells the acceptor accepts and no other category took. It gives up, short of count,
  // once a full pass (from one widening of the rows to the next) took no cell while no row could
  // still reach a cell it has not tried; without path cells it appends nothing.
  void PlaceCategory(std::uint32_t count, std::int32_t step, std::int32_t width,
                     const TAcceptor &accepts, evector<TRowTarget> &out);

  std::int32_t GetCurrentCell() const { return Current; }

private:
  struct TRowOutcome {
    std::uint32_t Taken = 0;
    bool TriedNew = false;
    // A row whose candidates move with the span had one on the grid.
    bool SpanReachesGrid = false;
  };

  void TakePathCell(std::int32_t index);
  void Advance();
  void Widen();
  TRowOutcome FillRow(std::uint32_t remaining, const TAcceptor &accepts, evector<TRowTarget> &out);

  const THexagonMapConfig &Grid;
  const evector<TPathCell> &PathCells;
  std::int32_t Current = -1;
  std::int32_t Saved = -1;
  std::int32_t PathIndex = 0;
  std::int32_t SpanStart = 0;
  std::int32_t SpanEnd = 0;
  bool Blocked = false;
  bool FirstUse = true;
  TCellRowDirection Direction;
  std::int32_t Step = 0;
  std::int32_t Width = 0;
  // Cells taken by any category of the call, and cells the current category asked about.
  std::vector<std::uint8_t> Used;
  std::vector<std::uint8_t> Tried;
};

} // namespace Qelvane::IA
