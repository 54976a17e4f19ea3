#include "core/geometry2d/ConvexRegion2D.h"

#include "core/geometry2d/Polygon2D.h"

#include <cmath>

namespace Qelvane {

namespace {

TBoundedLine2D ConvexRegionBorderOf(const THalfPlane2D &h) {
  return {h.hx, h.hy, h.hc, -TBoundedLine2D::OpenEnd, TBoundedLine2D::OpenEnd};
}

// The new border along h between the point E where the old boundary leaves h and the point I
// where it comes back; either may be missing at an open end of an unbounded region, which makes
// the border a ray. Answers false when neither is known or both coincide (no border to add).
bool ConvexRegionBorderBetween(const TBoundedLine2D &previous, const TBoundedLine2D &next,
                               const THalfPlane2D &h, TBoundedLine2D &border) {
  const bool hasLeaving = previous.t1 != TBoundedLine2D::OpenEnd;
  const bool hasReturning = next.t0 != -TBoundedLine2D::OpenEnd;
  if (hasLeaving && hasReturning) {
    const Double2 e = previous.GetEndPoint();
    const Double2 i = next.GetStartPoint();
    const Double2 delta = Double2Math::Subtract(i, e);
    const double length = std::sqrt(Double2Math::LengthSquared(delta));
    if (length == 0.0) {
      return false;
    }
    const Double2 d = Double2Math::Scale(delta, 1.0 / length);
    border.nx = -d.y;
    border.ny = d.x;
    border.c = -(border.nx * e.x + border.ny * e.y);
    border.t0 = Double2Math::Dot(d, e);
    border.t1 = Double2Math::Dot(d, i);
    return true;
  }
  const double length = std::sqrt(h.hx * h.hx + h.hy * h.hy);
  const Double2 direction{h.hy / length, -h.hx / length};
  if (hasLeaving) {
    border = TBoundedLine2D::FromPointAndDirection(previous.GetEndPoint(), direction,
                                                   TBoundedLine2D::RayFrom);
    return true;
  }
  if (hasReturning) {
    border = TBoundedLine2D::FromPointAndDirection(next.GetStartPoint(), direction,
                                                   TBoundedLine2D::RayTo);
    return true;
  }
  return false;
}

} // namespace

TConvexRegion2D TConvexRegion2D::FromLine(const THalfPlane2D &h) {
  TConvexRegion2D region;
  region.Lines.push_back(ConvexRegionBorderOf(h));
  return region;
}

std::optional<TConvexRegion2D> TConvexRegion2D::ClipByHalfPlane(const THalfPlane2D &h) const {
  if (Lines.empty()) {
    return FromLine(h);
  }
  TConvexRegion2D result;
  TLineList &out = result.Lines;
  std::uint32_t insertion = 0;
  bool crossingSeen = false;
  for (const TBoundedLine2D &line : Lines) {
    TBoundedLine2D clipped;
    const bool against = line.nx * h.hx + line.ny * h.hy <= 0.0;
    switch (line.ClipByHalfPlane(h, clipped)) {
    case TBoundedLine2D::Inside:
      out.push_back(clipped);
      if (line.IsUnbounded() && against) {
        // A half-plane or strip gains h as a second border.
        out.push_back(ConvexRegionBorderOf(h));
      }
      break;
    case TBoundedLine2D::Outside:
      if (line.IsUnbounded()) {
        if (against) {
          return std::nullopt;
        }
        out.push_back(ConvexRegionBorderOf(h));
      }
      break;
    case TBoundedLine2D::StartClipped:
      if (!crossingSeen) {
        insertion = out.size();
        crossingSeen = true;
      }
      out.push_back(clipped);
      break;
    case TBoundedLine2D::EndClipped:
      out.push_back(clipped);
      if (!crossingSeen) {
        insertion = out.size();
        crossingSeen = true;
      }
      break;
    }
  }
  if (crossingSeen) {
    const std::uint32_t count = out.size();
    const TBoundedLine2D &previous = out[insertion == 0 ? count - 1 : insertion - 1];
    const TBoundedLine2D &next = out[insertion == count ? 0 : insertion];
    TBoundedLine2D border;
    if (ConvexRegionBorderBetween(previous, next, h, border)) {
      out.Insert(out.begin() + insertion, border);
    }
  }
  if (out.empty()) {
    return std::nullopt;
  }
  return result;
}

std::optional<TConvexRegion2D> TConvexRegion2D::Intersect(const TConvexRegion2D &other) const {
  std::optional<TConvexRegion2D> result = *this;
  for (const TBoundedLine2D &line : other.Lines) {
    result = result->ClipByHalfPlane({line.nx, line.ny, line.c});
    if (!result) {
      return std::nullopt;
    }
  }
  return result;
}

bool TPolygon2D::GetConvexRegion(std::optional<TConvexRegion2D> *out) const {
  const std::uint32_t n = Points.size();
  if (n <= 3 && out == nullptr) {
    return true;
  }
  std::optional<TConvexRegion2D> region = TConvexRegion2D();
  for (std::uint32_t i = 0; i < n; ++i) {
    const Double2 &p = Points[i];
    const Double2 delta = Double2Math::Subtract(Points[(i + 1) % n], p);
    const double length = std::sqrt(Double2Math::LengthSquared(delta));
    const Double2 d{delta.x / length, delta.y / length};
    const THalfPlane2D h{-d.y, d.x, -(-d.y * p.x + d.x * p.y)};
    region = region->ClipByHalfPlane(h);
    if (!region) {
      return false;
    }
  }
  if (out != nullptr) {
    *out = std::move(region);
  }
  return true;
}

} // namespace Qelvane
