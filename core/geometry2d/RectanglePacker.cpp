#include "core/geometry2d/RectanglePacker.h"

namespace Qelvane::RectanglePacker {

namespace {

// Candidate areas stop once a side would drop below this many texels.
constexpr std::uint32_t PackerSmallestSide = 16;
// Areas of 256 or more texels a side are cut into 256 blocks for snapping.
constexpr std::uint32_t PackerBlocksPerSide = 256;

// Width first, then height.
bool PackerLarger(std::uint32_t w, std::uint32_t h, std::uint32_t otherW, std::uint32_t otherH) {
  return otherW < w || (otherW == w && otherH < h);
}

class TSkylinePass {
public:
  TSkylinePass(Unsigned2 area, TPackedRectangleList &pending, TPackedRectangleList &placed,
               bool allowTurning, bool snap)
      : Area(area), Pending(pending), Placed(placed), AllowTurning(allowTurning), Snap(snap) {
    Heights.Resize(area.x);
  }

  bool Run(std::uint32_t &waste) {
    Waste = 0;
    while (Step()) {
    }
    if (Pending.empty()) {
      std::uint32_t sum = 0, highest = 0;
      for (std::uint32_t height : Heights) {
        sum += height;
        highest = height > highest ? height : highest;
      }
      Waste += Area.x * Area.y - sum - (Area.y - highest) * Area.x;
      // A linear term beside the areas: a lower skyline ranks first among equal areas.
      Waste += Area.y - highest;
    }
    waste = Waste;
    return Pending.empty();
  }

private:
  Unsigned2 SizeOf(const TPackedRectangle &r) const {
    return Snap ? RoundToBlock(r.w, r.h, Area) : Unsigned2{r.w, r.h};
  }

  // The pending index chosen for a gap, or -1.
  std::int64_t Choose(std::uint32_t run, std::uint32_t free) {
    std::int64_t choice = -1;
    Unsigned2 chosen{0, 0};
    for (std::uint32_t i = 0; i < Pending.size(); ++i) {
      TPackedRectangle &r = *Pending[i];
      const Unsigned2 size = SizeOf(r);
      if (size.x <= run && size.y <= free &&
          (choice < 0 || PackerLarger(size.x, size.y, chosen.x, chosen.y))) {
        choice = i;
        chosen = size;
      }
      if (AllowTurning) {
        r.Turn();
        const Unsigned2 turned = SizeOf(r);
        if (turned.x <= run && turned.y <= free &&
            (choice < 0 || PackerLarger(turned.x, turned.y, chosen.x, chosen.y))) {
          choice = i;
          chosen = turned;
        } else if (choice == i) {
          r.Turn();
        }
      }
    }
    return choice;
  }

  bool Step() {
    if (Pending.empty()) {
      return false;
    }
    std::uint32_t column = 0;
    for (std::uint32_t i = 1; i < Area.x; ++i) {
      if (Heights[i] < Heights[column]) {
        column = i;
      }
    }
    const std::uint32_t y0 = Heights[column];
    std::uint32_t run = 1;
    while (column + run < Area.x && Heights[column + run] == y0) {
      ++run;
    }
    const std::uint32_t free = Area.y - y0;
    if (free == 0) {
      return false;
    }
    const std::int64_t choice = Choose(run, free);
    if (choice < 0) {
      const std::uint32_t left = column == 0 ? Area.y : Heights[column - 1];
      const std::uint32_t right = column + run == Area.x ? Area.y : Heights[column + run];
      const std::uint32_t raised = left < right ? left : right;
      for (std::uint32_t i = column; i < column + run; ++i) {
        Heights[i] = raised;
      }
      Waste += run * (raised - y0);
      return true;
    }
    const std::uint32_t index = static_cast<std::uint32_t>(choice);
    TPackedRectangleRef rectangle = Pending[index];
    if (Snap) {
      const Unsigned2 size = SizeOf(*rectangle);
      rectangle = new TPackedRectangle(size.x, size.y, rectangle->tag);
    }
    rectangle->x = column;
    rectangle->y = y0;
    rectangle->placed = 1;
    for (std::uint32_t i = column; i < column + rectangle->w; ++i) {
      Heights[i] = y0 + rectangle->h;
    }
    Placed.push_back(rectangle);
    Pending[index] = Pending.back();
    Pending.pop_back();
    return true;
  }

  Unsigned2 Area;
  TPackedRectangleList &Pending;
  TPackedRectangleList &Placed;
  bool AllowTurning;
  bool Snap;
  evector<std::uint32_t> Heights;
  std::uint32_t Waste = 0;
};

} // namespace

Unsigned2 AtlasDivisors(std::uint32_t k) {
  std::uint32_t i = 1;
  while (k >= i * (i + 1) / 2) {
    ++i;
  }
  const std::uint32_t r = k - (i - 1) * i / 2;
  const std::uint32_t n = i - 1;
  const std::uint32_t b = (i - 1) / 2;
  const std::uint32_t a = r / 2;
  const bool iEven = i % 2 == 0, rEven = r % 2 == 0;
  const std::uint32_t c = iEven ? (rEven ? b - a : a + b + 1) : (rEven ? a + b : b - a - 1);
  return {1u << c, 1u << (n - c)};
}

Unsigned2 LargestSize(const TPackedRectangleList &rectangles) {
  Unsigned2 largest{0, 0};
  for (const TPackedRectangleRef &r : rectangles) {
    largest.x = r->w > largest.x ? r->w : largest.x;
    largest.y = r->h > largest.y ? r->h : largest.y;
  }
  return largest;
}

Unsigned2 RoundToBlock(std::uint32_t w, std::uint32_t h, Unsigned2 area) {
  const std::uint32_t blockX = area.x < PackerBlocksPerSide ? 1 : area.x >> 8;
  const std::uint32_t blockY = area.y < PackerBlocksPerSide ? 1 : area.y >> 8;
  return {(w + blockX - 1) / blockX * blockX, (h + blockY - 1) / blockY * blockY};
}

bool PackIntoSize(Unsigned2 area, TPackedRectangleList &rectangles, TPackedRectangleList &placed,
                  bool allowTurning, std::uint32_t &waste, bool snapToBlocks) {
  for (const TPackedRectangleRef &r : rectangles) {
    r->Reset();
  }
  Unsigned2 largest = LargestSize(rectangles);
  if (snapToBlocks) {
    largest = RoundToBlock(largest.x, largest.y, area);
  }
  const bool fits = (area.x >= largest.x && area.y >= largest.y) ||
                    (area.x >= largest.y && area.y >= largest.x);
  if (!fits) {
    return false;
  }
  TSkylinePass pass(area, rectangles, placed, allowTurning, snapToBlocks);
  return pass.Run(waste);
}

bool TryPack(Unsigned2 area, const TPackedRectangleList &rectangles, bool allowTurning,
             std::uint32_t &waste, bool snapToBlocks) {
  TPackedRectangleList pending(rectangles);
  TPackedRectangleList placed;
  const bool packed = PackIntoSize(area, pending, placed, allowTurning, waste, snapToBlocks);
  for (const TPackedRectangleRef &r : rectangles) {
    r->Reset();
  }
  return packed;
}

bool PackRectangles(TPackedRectangleList &rectangles, TPackedRectangleList &placed,
                    Unsigned2 maximumSize, std::uint32_t aspectLimit, Unsigned2 &usedSize,
                    bool allowTurning, bool snapToBlocks) {
  if (allowTurning) {
    for (const TPackedRectangleRef &r : rectangles) {
      if (r->h < r->w) {
        r->Turn();
      }
    }
  }
  std::uint32_t bestK = 0;
  std::uint32_t bestWaste = 4294967295u;
  std::uint32_t bestProduct = 0;
  for (std::uint32_t k = 0;; ++k) {
    const Unsigned2 d = AtlasDivisors(k);
    const Unsigned2 candidate{maximumSize.x / d.x, maximumSize.y / d.y};
    if (candidate.x < PackerSmallestSide || candidate.y < PackerSmallestSide) {
      break;
    }
    if (d.y < d.x * aspectLimit && d.x < d.y * aspectLimit) {
      std::uint32_t waste = 0;
      const std::uint32_t product = d.x * d.y;
      if (TryPack(candidate, rectangles, allowTurning, waste, snapToBlocks)) {
        if (waste < bestWaste && product >= bestProduct) {
          bestK = k;
          bestWaste = waste;
          bestProduct = product;
        }
      } else if (product == 1 || product >= 4 * bestProduct) {
        break;
      }
    }
  }
  const Unsigned2 d = AtlasDivisors(bestK);
  std::uint32_t waste = 0;
  PackIntoSize({maximumSize.x / d.x, maximumSize.y / d.y}, rectangles, placed, allowTurning, waste,
               snapToBlocks);
  usedSize = {0, 0};
  for (const TPackedRectangleRef &r : placed) {
    usedSize.x = r->x + r->w > usedSize.x ? r->x + r->w : usedSize.x;
    usedSize.y = r->y + r->h > usedSize.y ? r->y + r->h : usedSize.y;
  }
  return rectangles.empty();
}

} // namespace Qelvane::RectanglePacker
