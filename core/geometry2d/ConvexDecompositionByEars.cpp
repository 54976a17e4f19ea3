#include "core/geometry2d/ConvexDecomposition.h"

#include "core/geometry2d/SegmentIntersection.h"

namespace Qelvane {

namespace {

// Turn at b of a -> b -> c: negative for a right (clockwise) turn.
double EarTurn(const Double2 &a, const Double2 &b, const Double2 &c) {
  return Double2Math::Cross(Double2Math::Subtract(b, a), Double2Math::Subtract(c, b));
}

// p inside or on the clockwise triangle a, b, c.
bool EarContains(const Double2 &a, const Double2 &b, const Double2 &c, const Double2 &p) {
  return EarTurn(a, b, p) <= 0 && EarTurn(b, c, p) <= 0 && EarTurn(c, a, p) <= 0;
}

// The two pieces joined across their shared border (a -> b in one, b -> a in the other), or an
// empty list when they share none.
TPolygon2D EarJoin(const TPolygon2D &first, const TPolygon2D &second) {
  const std::uint32_t n = first.Points.size(), m = second.Points.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    const Double2 &a = first.Points[i], &b = first.Points[(i + 1) % n];
    for (std::uint32_t j = 0; j < m; ++j) {
      if (second.Points[j] == b && second.Points[(j + 1) % m] == a) {
        // first from b round to a, then second from a round to b (both shared points once).
        TPolygon2D joined;
        for (std::uint32_t k = 0; k < n; ++k) {
          joined.Points.push_back(first.Points[(i + 1 + k) % n]);
        }
        for (std::uint32_t k = 2; k < m; ++k) {
          joined.Points.push_back(second.Points[(j + k) % m]);
        }
        return joined;
      }
    }
  }
  return TPolygon2D();
}

} // namespace

TPolygon2DGraph::TPolygonList TConvexDecomposition::DecomposeByEars(const TPolygon2D &ring) {
  TPolygon2DGraph::TPolygonList pieces;
  evector<Double2> open;
  open.Append(ring.Points.begin(), ring.Points.end());
  // Ears: a convex corner with no other corner inside its triangle. Straight corners go first.
  while (open.size() > 3) {
    const std::uint32_t n = open.size();
    bool clipped = false;
    for (std::uint32_t i = 0; i < n && !clipped; ++i) {
      const Double2 &a = open[(i + n - 1) % n], &b = open[i], &c = open[(i + 1) % n];
      const double turn = EarTurn(a, b, c);
      if (turn == 0) {
        open.EraseAt(i);
        clipped = true;
        break;
      }
      if (turn > 0) {
        continue;
      }
      bool empty = true;
      for (std::uint32_t k = 0; k < n && empty; ++k) {
        const Double2 &p = open[k];
        if (!(p == a) && !(p == b) && !(p == c) && EarContains(a, b, c, p)) {
          empty = false;
        }
      }
      if (empty) {
        TPolygon2D ear;
        ear.Points.push_back(a);
        ear.Points.push_back(b);
        ear.Points.push_back(c);
        pieces.push_back(std::move(ear));
        open.EraseAt(i);
        clipped = true;
      }
    }
    if (!clipped) {
      // Not a simple ring: keep what remains as one piece.
      break;
    }
  }
  if (open.size() >= 3) {
    TPolygon2D rest;
    for (const Double2 &p : open) {
      rest.Points.push_back(p);
    }
    pieces.push_back(std::move(rest));
  }
  // Merge neighbours while the union stays convex.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::uint32_t i = 0; i < pieces.size() && !merged; ++i) {
      for (std::uint32_t j = i + 1; j < pieces.size() && !merged; ++j) {
        TPolygon2D joined = EarJoin(pieces[i], pieces[j]);
        if (!joined.Points.empty() && joined.IsConvex()) {
          pieces[i] = std::move(joined);
          pieces.EraseAt(j);
          merged = true;
        }
      }
    }
  }
  for (TPolygon2D &piece : pieces) {
    piece.UpdateConvexity();
  }
  return pieces;
}

} // namespace Qelvane
