// A uniform grid over a box that files segments under the cells they pass through, so that the
// segments near a query segment are found without looking at every segment. The convex
// decomposition asks it whether a chord meets the edges of a large graph.
#pragma once

#include "core/geometry2d/Polygon2DGraph.h"
#include "core/geometry2d/SegmentIntersection.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TSegmentGrid {
public:
  // Cells over the box, about one for each of the expected number of segments.
  TSegmentGrid(const TDoubleBox2D &box, std::uint32_t expected);

  // Files the segment under every cell it passes through (a point outside the box counts in
  // the nearest border cell).
  void Add(const TDoubleSegment2D &segment, std::uint32_t id);
  // Calls visit with the identifier of every segment filed in a cell that the query passes
  // through (a segment may come more than once), until visit answers true; whether it did.
  template <class TVisit> bool Any(const TDoubleSegment2D &query, const TVisit &visit) const {
    evector<std::uint32_t> cells;
    CellsOf(query, cells);
    for (std::uint32_t cell : cells) {
      for (std::uint32_t id : Cells[cell]) {
        if (visit(id)) {
          return true;
        }
      }
    }
    return false;
  }

private:
  std::uint32_t Column(double x) const;
  std::uint32_t Row(double y) const;
  // The cells a segment passes through, column by column.
  void CellsOf(const TDoubleSegment2D &segment, evector<std::uint32_t> &cells) const;

  double MinX, MinY, CellWidth, CellHeight;
  std::uint32_t Columns, Rows;
  evector<evector<std::uint32_t>> Cells;
};

} // namespace Qelvane
