#include "application/jobs/HilbertOrder.h"

#include <array>
#include <cmath>
#include <utility>

namespace Qelvane {

namespace {

// One level after another from the top: the quadrant gives two bits of index, and the lower
// levels see the cell rotated (and mirrored in the lower-right quadrant) so that
// each quadrant is itself a curve.
constexpr std::uint32_t HilbertIndexByLevels(std::uint32_t x, std::uint32_t y, std::uint32_t n) {
  std::uint32_t d = 0;
  for (std::uint32_t s = n / 2; s > 0; s /= 2) {
    const std::uint32_t rx = (x & s) != 0 ? 1 : 0;
    const std::uint32_t ry = (y & s) != 0 ? 1 : 0;
    d += s * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = n - 1 - x;
        y = n - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

// Small grids read their indices from the 8 x 8 curve (row y, column x); the 4 x 4 curve is its
// transposed first quarter.
constexpr std::array<std::array<std::uint8_t, 8>, 8> kHilbertTable8 = [] {
  std::array<std::array<std::uint8_t, 8>, 8> table{};
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      table[y][x] = static_cast<std::uint8_t>(HilbertIndexByLevels(x, y, 8));
    }
  }
  return table;
}();

std::uint32_t HilbertIndexOfCell(std::uint32_t x, std::uint32_t y, std::uint32_t n) {
  if (n == 4) {
    return kHilbertTable8[x][y];
  }
  if (n <= 8) {
    return kHilbertTable8[y][x];
  }
  return HilbertIndexByLevels(x, y, n);
}

} // namespace

std::uint32_t HilbertIndex(std::uint32_t x, std::uint32_t y, std::uint32_t n) {
  return HilbertIndexOfCell(x, y, n);
}

Int2 HilbertCell(std::uint32_t index, std::uint32_t n) {
  // From the lowest level up: each pair of index bits places the cell in a quadrant of a grid of
  // side 2s, after undoing the rotation that level applied to the smaller curve.
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t t = index;
  for (std::uint32_t s = 1; s < n; s *= 2) {
    const std::uint32_t rx = 1 & (t / 2);
    const std::uint32_t ry = 1 & (t ^ rx);
    if (ry == 0) {
      if (rx == 1) {
        x = s - 1 - x;
        y = s - 1 - y;
      }
      std::swap(x, y);
    }
    x += s * rx;
    y += s * ry;
    t /= 4;
  }
  return Int2{static_cast<int>(x), static_cast<int>(y)};
}

Int2 HilbertCell(std::uint16_t n, std::uint16_t index) {
  return HilbertCell(static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(n));
}

Vector4 HilbertScale(const Vector4 &rectangle, std::uint16_t n) {
  const float cells = static_cast<float>(n);
  return Vector4{(1.0f / (rectangle.z - rectangle.x)) * cells,
                 (1.0f / (rectangle.w - rectangle.y)) * cells, 0.0f, 0.0f};
}

std::uint32_t HilbertIndexOfPoint(const Vector2 &rectangleMin, std::uint16_t n,
                                  const Vector2 &point, const Vector4 &scale) {
  const float last = static_cast<float>(n) - 1.0f;
  const auto cellOf = [last](float offset, float axisScale) {
    const float cell = std::fmax(std::fmin(offset * axisScale, last), 0.0f);
    return static_cast<std::uint32_t>(cell);
  };
  return HilbertIndexOfCell(cellOf(point.x - rectangleMin.x, scale.x),
                            cellOf(point.y - rectangleMin.y, scale.y), n);
}

} // namespace Qelvane
