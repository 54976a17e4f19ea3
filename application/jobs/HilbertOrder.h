#pragma once
// Hilbert curve order of the cells of a square grid. Scenery cells, level dressing, geometry cell
// resources and the world presentation lay out or visit an n x n grid along this curve so that
// cells close on the curve are close on the map (and in memory). The curve starts at cell (0, 0)
// and ends at (n - 1, 0); n is a power of two.
#include "core/math/QelVector.h"

#include <cstdint>

namespace Qelvane {

// The curve index (0 to n * n - 1) of cell (x, y) of an n x n grid, n a power of two up to 65536.
std::uint32_t HilbertIndex(std::uint32_t x, std::uint32_t y, std::uint32_t n);
// The cell of a curve index: the exact inverse of HilbertIndex for the same n.
Int2 HilbertCell(std::uint32_t index, std::uint32_t n);
// The same for grids of at most 256 x 256 cells, arguments in the other order.
Int2 HilbertCell(std::uint16_t n, std::uint16_t index);
// The scale from rectangle (min x, min y, max x, max y) to cell units: (n / width, n / height, 0,
// 0), in single precision.
Vector4 HilbertScale(const Vector4 &rectangle, std::uint16_t n);
// The curve index of the cell holding the point; points outside the rectangle fall in the
// nearest border row or column.
std::uint32_t HilbertIndexOfPoint(const Vector2 &rectangleMin, std::uint16_t n,
                                  const Vector2 &point, const Vector4 &scale);

} // namespace Qelvane
