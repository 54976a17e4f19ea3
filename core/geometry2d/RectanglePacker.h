// Packs integer rectangles (typically images into a texture atlas) into the smallest acceptable
// area obtained by dividing a maximum size by powers of two. Rectangles go onto a skyline of
// column heights, largest first, with optional quarter turns and optional rounding of their sizes
// to a 1/256 grid of the area. Trials at the candidate areas rank them by wasted area; the final
// pass at the best one fills the caller's placed list.
#pragma once

#include "core/geometry2d/GeometryRef.h"
#include "core/math/QelVector.h"
#include "core/memory/ThreadLocalHeap.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

struct TPackedRectangle : TGeometryCounted<TPackedRectangle> {
  // Position of a rectangle not placed yet.
  static constexpr std::uint32_t Unplaced = 4294967295u;

  TPackedRectangle(std::uint32_t w, std::uint32_t h, std::int32_t tag) : w(w), h(h), tag(tag) {}

  // Not placed, position unplaced; size, tag and turn stay.
  void Reset() {
    placed = 0;
    x = y = Unplaced;
  }
  // Swaps w and h and toggles turned.
  void Turn() {
    const std::uint32_t previous = w;
    w = h;
    h = previous;
    turned ^= 1;
  }

  std::uint32_t x = Unplaced;
  std::uint32_t y = Unplaced;
  std::uint32_t w;
  std::uint32_t h;
  std::int32_t tag;
  std::uint8_t placed = 0;
  // 1 when w and h are swapped relative to the caller's rectangle.
  std::uint8_t turned = 0;
};

using TPackedRectangleRef = TGeometryRef<TPackedRectangle>;
// Rectangle lists live on the packing thread's own heap.
using TPackedRectangleList = evector<TPackedRectangleRef, thread_local_allocator<TPackedRectangleRef>>;

namespace RectanglePacker {

// The k-th reduction (dx, dy) of the maximum size: (1, 1), (1, 2), (2, 1), (2, 2), (1, 4), ...
Unsigned2 AtlasDivisors(std::uint32_t k);
// The largest w and the largest h of the list; (0, 0) when empty.
Unsigned2 LargestSize(const TPackedRectangleList &rectangles);
// w and h rounded up to the area's blocks (1/256 of a side of 256 or more, else 1).
Unsigned2 RoundToBlock(std::uint32_t w, std::uint32_t h, Unsigned2 area);

// One skyline pass at the area: placed rectangles leave rectangles (the last pending entry moving
// into a chosen one's slot) and are appended to placed; true when all were placed. waste ranks
// the area among candidates.
bool PackIntoSize(Unsigned2 area, TPackedRectangleList &rectangles, TPackedRectangleList &placed,
                  bool allowTurning, std::uint32_t &waste, bool snapToBlocks);
// PackIntoSize on a copy of the list; the rectangles are left reset (possibly turned).
bool TryPack(Unsigned2 area, const TPackedRectangleList &rectangles, bool allowTurning,
             std::uint32_t &waste, bool snapToBlocks);
// Trials at the reductions of maximumSize whose side ratio stays within aspectLimit, then the
// final pass at the least wasteful one (the full size when none succeeded); usedSize is the
// extent of the placed rectangles. True when every rectangle was placed.
bool PackRectangles(TPackedRectangleList &rectangles, TPackedRectangleList &placed,
                    Unsigned2 maximumSize, std::uint32_t aspectLimit, Unsigned2 &usedSize,
                    bool allowTurning, bool snapToBlocks);

} // namespace RectanglePacker

} // namespace Qelvane
