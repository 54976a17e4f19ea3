#include "ia/movement/FormationEnvelop.h"

#include "core/runtime/MessageBox.h"
#include "ia/data/SegmentCircleIntersections.h"
#include "ia/movement/Path.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

namespace {

// Starting values of the largest and smallest lane offset.
constexpr float kEnvelopSmallestStart = 1000000.0f;
// Two segment normals closer to parallel than this never cross.
constexpr float kEnvelopParallelDeterminant = 1e-5f;

bool IsUnsetEnvelopVector(const Vector2 &v) { return v.x == 0.0f && v.y == 0.0f; }

float EnvelopLength(const Vector2 &v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float EnvelopDistance(const Vector2 &a, const Vector2 &b) {
  return EnvelopLength({a.x - b.x, a.y - b.y});
}

float EnvelopSquaredDistance(const Vector2 &a, const Vector2 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

Vector2 EnvelopUnitOrSelf(const Vector2 &v) {
  const float length = EnvelopLength(v);
  return length != 0.0f ? Vector2{v.x / length, v.y / length} : v;
}

// The point at distance d from the segment's start, along its line.
Vector2 EnvelopPointAlong(const TSegmentPath &s, float d) {
  const Vector2 u = EnvelopUnitOrSelf(s.Direction());
  return {s.Start.x + u.x * d, s.Start.y + u.y * d};
}

// Segments described by their unit normal, its constant and the interval of their projections;
// they intersect when the normals are not parallel and the lines' crossing projects inside both.
bool EnvelopSegmentsIntersect(const Vector2 &a0, const Vector2 &a1, const Vector2 &b0,
                              const Vector2 &b1) {
  const Vector2 da = EnvelopUnitOrSelf({a1.x - a0.x, a1.y - a0.y});
  const Vector2 db = EnvelopUnitOrSelf({b1.x - b0.x, b1.y - b0.y});
  const Vector2 na{-da.y, da.x};
  const Vector2 nb{-db.y, db.x};
  const float determinant = na.x * nb.y - na.y * nb.x;
  if (!(std::fabs(determinant) > kEnvelopParallelDeterminant)) {
    return false;
  }
  const float ca = na.x * a0.x + na.y * a0.y;
  const float cb = nb.x * b0.x + nb.y * b0.y;
  const Vector2 p{(ca * nb.y - cb * na.y) / determinant, (na.x * cb - nb.x * ca) / determinant};
  const auto inside = [&p](const Vector2 &d, const Vector2 &s0, const Vector2 &s1) {
    const float q0 = d.x * s0.x + d.y * s0.y;
    const float q1 = d.x * s1.x + d.y * s1.y;
    const float q = d.x * p.x + d.y * p.y;
    return q >= std::min(q0, q1) && q <= std::max(q0, q1);
  };
  return inside(da, a0, a1) && inside(db, b0, b1);
}

void SetEnvelopIndices(TPath &path, std::uint16_t from, std::uint16_t to) {
  for (std::uint32_t i = 0; i < path.GetSegmentCount(); ++i) {
    path.GetSegment(i).FromEnvelopePoint = from;
    path.GetSegment(i).ToEnvelopePoint = to;
  }
}

void AppendEnvelopFiltered(TPath &to, const TPath &from) {
  if (!from.IsEmpty()) {
    to.AddSegmentsFiltered(&from.GetSegment(0), from.GetSegmentCount());
  }
}

} // namespace

TEnvelopPoint::TEnvelopPoint() = default;
TEnvelopPoint::~TEnvelopPoint() = default;
TEnvelopPoint::TEnvelopPoint(TEnvelopPoint &&other) noexcept = default;
TEnvelopPoint &TEnvelopPoint::operator=(TEnvelopPoint &&other) noexcept = default;

TFormationEnvelop::TFormationEnvelop() = default;
TFormationEnvelop::~TFormationEnvelop() = default;

Vector2 TEnvelopPoint::GetSidePoint(int side) const {
  switch (Kind) {
  case OffRoad:
    return Sides[side];
  case OnRoad:
    return Centre;
  default:
    break;
  }
  if (!Stretch || Stretch->IsEmpty()) {
    return Centre;
  }
  const TSegmentPath &first = Stretch->GetSegment(0);
  const TSegmentPath &last = Stretch->GetSegment(Stretch->GetSegmentCount() - 1);
  if (Swapped == 0) {
    return side == 0 ? first.Start : last.End;
  }
  return side == 0 ? last.Start : first.Start;
}

void TFormationEnvelop::Construct(const IFormationEnvelopServices &services, const TPath &route,
                                  float width, const std::vector<float> &offsets,
                                  std::int32_t movementKind, std::uint8_t directPaths) {
  Services = &services;
  Offsets = offsets;
  LaneCount = static_cast<std::uint32_t>(offsets.size());
  Width = width;
  HalfWidth = width * 0.5f;
  float largest = 0.0f;
  float smallest = kEnvelopSmallestStart;
  for (const float offset : offsets) {
    largest = std::max(largest, offset);
    smallest = std::min(smallest, offset);
  }
  Margin = (width - largest) * 0.5f;
  MarginRatio = width != 0.0f ? Margin / width : 0.0f;
  FirstSpacing = offsets.size() >= 2 ? std::fabs(offsets[1] - offsets[0]) : 0.0f;
  Spread = largest - smallest;
  MovementKind = movementKind;
  DirectPaths = directPaths;
  LeaderPath = std::make_unique<TPath>(route);
  LeaderPath->SetEnvelope(nullptr, TPath::kNoLaneOffset);
  LeaderPath->RemoveShortSegments();
  LeaderPath->Normalise();
}

void TFormationEnvelop::Compute() {
  if (Computed != 0 || Services == nullptr || !LeaderPath) {
    return;
  }
  Computed = 1;
  BuildEnvelopePoints();
  MarkSwappedStretches();
  SmoothExtents();
  FixCrossings();
  BuildLanePaths();
}

Vector2 TFormationEnvelop::ClampToMap(const Vector2 &p) const {
  const Vector2 low = Services->GetMapMin();
  const Vector2 high = Services->GetMapMax();
  return {std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y)};
}

TEnvelopPoint TFormationEnvelop::MakeCrossSection(const Vector2 &centre,
                                                  const Vector2 &direction) const {
  TEnvelopPoint point;
  point.Kind = TEnvelopPoint::OffRoad;
  point.Centre = centre;
  point.Sides[0] = {centre.x - HalfWidth * direction.y, centre.y + HalfWidth * direction.x};
  point.Sides[1] = {centre.x + HalfWidth * direction.y, centre.y - HalfWidth * direction.x};
  point.Axis = {point.Sides[1].x - point.Sides[0].x, point.Sides[1].y - point.Sides[0].y};
  ClipToReachable(point);
  return point;
}

void TFormationEnvelop::ClipToReachable(TEnvelopPoint &point) const {
  for (Vector2 &side : point.Sides) {
    side = Services->TraceStraightLine(MovementKind, point.Centre, side);
  }
  point.Axis = {point.Sides[1].x - point.Sides[0].x, point.Sides[1].y - point.Sides[0].y};
}

void TFormationEnvelop::BuildEnvelopePoints() {
  const std::uint32_t n = LeaderPath->GetSegmentCount();
  if (n == 0) {
    return;
  }
  const auto segment = [this](std::uint32_t i) -> const TSegmentPath & {
    return LeaderPath->GetSegment(i);
  };
  bool onRoad = false;
  if (!segment(0).IsOnRoad()) {
    Points.push_back(MakeCrossSection(segment(0).Start, EnvelopUnitOrSelf(segment(0).Direction())));
  } else {
    TEnvelopPoint point;
    point.Kind = TEnvelopPoint::OnRoad;
    point.Centre = segment(0).End;
    point.RoadEdge = segment(0).RoadEdge;
    Points.push_back(std::move(point));
    onRoad = true;
  }
  std::uint32_t i = 0;
  while (i < n) {
    const TSegmentPath &s = segment(i);
    if (s.IsOnRoad() && !onRoad) {
      // The route enters a road: the cross-section at the entry becomes the stretch's point.
      if (!Points.empty()) {
        Points.pop_back();
      }
      TEnvelopPoint point;
      point.Kind = TEnvelopPoint::InOrOutRoad;
      point.Entering = 1;
      point.Stretch = std::make_unique<TPath>();
      float length = 0.0f;
      std::uint32_t k = i;
      for (; k < n; ++k) {
        const float segmentLength = segment(k).Length();
        if (length + segmentLength <= Width) {
          point.Stretch->AddSegment(segment(k));
          length += segmentLength;
          continue;
        }
        point.Stretch->AddSegment(TSegmentPath(segment(k).Start,
                                              EnvelopPointAlong(segment(k), Width - length),
                                              segment(k).RoadEdge));
        break;
      }
      point.Stretch->RemoveShortSegments();
      point.StretchSegmentCount = point.Stretch->GetSegmentCount();
      point.Centre = point.Stretch->IsEmpty() ? s.Start : point.Stretch->GetSegment(0).Start;
      Points.push_back(std::move(point));
      onRoad = true;
      // Past the stretch; a partly used segment is walked again, now on the road.
      i = k;
      continue;
    }
    if (!s.IsOnRoad() && onRoad) {
      // The route leaves a road: the points of its last Width units on the road give way to the
      // stretch's point.
      TEnvelopPoint point;
      point.Kind = TEnvelopPoint::InOrOutRoad;
      point.Entering = 0;
      point.Stretch = std::make_unique<TPath>();
      float length = 0.0f;
      for (std::int32_t j = static_cast<std::int32_t>(i) - 1; j >= 0; --j) {
        if (!Points.empty()) {
          Points.pop_back();
        }
        const TSegmentPath &back = segment(static_cast<std::uint32_t>(j));
        const float segmentLength = back.Length();
        if (length + segmentLength <= Width) {
          point.Stretch->AddSegmentRaw(back);
          length += segmentLength;
          continue;
        }
        const Vector2 d = EnvelopPointAlong(TSegmentPath(back.End, back.Start), Width - length);
        TEnvelopPoint road;
        road.Kind = TEnvelopPoint::OnRoad;
        road.Centre = d;
        road.RoadEdge = back.RoadEdge;
        Points.push_back(std::move(road));
        point.Stretch->AddSegmentRaw(TSegmentPath(d, back.End, back.RoadEdge));
        break;
      }
      point.Stretch->ReverseOrder();
      point.Stretch->RemoveShortSegments();
      if (!point.Stretch->IsEmpty()) {
        point.StretchSegmentCount = point.Stretch->GetSegmentCount();
        point.Centre = point.Stretch->GetSegment(0).Start;
        Points.push_back(std::move(point));
      }
      onRoad = false;
      continue;
    }
    if (s.IsOnRoad()) {
      TEnvelopPoint point;
      point.Kind = TEnvelopPoint::OnRoad;
      point.Centre = s.End;
      point.RoadEdge = s.RoadEdge;
      Points.push_back(std::move(point));
      ++i;
      continue;
    }
    Vector2 direction = s.Direction();
    if (i + 1 < n) {
      const Vector2 next = segment(i + 1).Direction();
      direction = {direction.x + next.x, direction.y + next.y};
    }
    Points.push_back(MakeCrossSection(s.End, EnvelopUnitOrSelf(direction)));
    ++i;
  }
}

void TFormationEnvelop::MarkSwappedStretches() {
  for (std::size_t i = 1; i < Points.size(); ++i) {
    TEnvelopPoint &point = Points[i];
    if (point.Kind != TEnvelopPoint::InOrOutRoad || !point.Stretch || point.Stretch->IsEmpty()) {
      continue;
    }
    const Vector2 first = point.Stretch->GetSegment(0).Start;
    const Vector2 last = point.Stretch->GetSegment(point.Stretch->GetSegmentCount() - 1).End;
    const TEnvelopPoint &previous = Points[i - 1];
    if (previous.Kind == TEnvelopPoint::OnRoad) {
      // The last point has no successor to compare with: its sides stay as they are.
      if (i + 1 >= Points.size()) {
        continue;
      }
      const TEnvelopPoint &next = Points[i + 1];
      point.Swapped = EnvelopSegmentsIntersect(last, next.GetSidePoint(0), first,
                                               next.GetSidePoint(1))
                          ? 1
                          : 0;
    } else if (previous.Kind == TEnvelopPoint::OffRoad) {
      point.Swapped = EnvelopSegmentsIntersect(first, previous.GetSidePoint(0), last,
                                               previous.GetSidePoint(1))
                          ? 1
                          : 0;
    }
  }
}

void TFormationEnvelop::SmoothExtents() {
  if (!(HalfWidth > 0.0f)) {
    return;
  }
  for (TEnvelopPoint &point : Points) {
    if (point.Kind == TEnvelopPoint::OffRoad) {
      for (int k = 0; k < 2; ++k) {
        point.Extents[k] =
            std::min(1.0f, EnvelopDistance(point.GetSidePoint(k), point.Centre) / HalfWidth);
      }
    }
  }
  std::int32_t previous = -1;
  for (std::size_t index = 0; index < Points.size(); ++index) {
    TEnvelopPoint &p = Points[index];
    if (p.Kind != TEnvelopPoint::OffRoad) {
      previous = -1;
      continue;
    }
    if (previous >= 0) {
      const TEnvelopPoint &q = Points[static_cast<std::size_t>(previous)];
      const float d = EnvelopDistance(p.Centre, q.Centre);
      for (int k = 0; k < 2; ++k) {
        if (p.Extents[k] > q.Extents[k]) {
          p.Extents[k] = std::min(p.Extents[k], q.Extents[k] + kExtentSlope * d / HalfWidth);
        } else if (p.Extents[k] < q.Extents[k]) {
          float excess = q.Extents[k] - p.Extents[k];
          for (std::size_t j = index; j >= 1 && excess > 0.0f; --j) {
            const TEnvelopPoint &m = Points[j];
            TEnvelopPoint &t = Points[j - 1];
            if (m.Kind != TEnvelopPoint::OffRoad || t.Kind != TEnvelopPoint::OffRoad) {
              break;
            }
            const float step = kExtentSlope * EnvelopDistance(m.Centre, t.Centre) / HalfWidth;
            t.Extents[k] = std::min(t.Extents[k], m.Extents[k] + step);
            excess -= step;
          }
        }
      }
    }
    previous = static_cast<std::int32_t>(index);
  }
  for (TEnvelopPoint &point : Points) {
    if (point.Kind != TEnvelopPoint::OffRoad) {
      continue;
    }
    const Vector2 a = EnvelopUnitOrSelf(point.Axis);
    point.Sides[0] = ClampToMap({point.Centre.x - a.x * point.Extents[0] * HalfWidth,
                                 point.Centre.y - a.y * point.Extents[0] * HalfWidth});
    point.Sides[1] = ClampToMap({point.Centre.x + a.x * point.Extents[1] * HalfWidth,
                                 point.Centre.y + a.y * point.Extents[1] * HalfWidth});
    point.Axis = {point.Sides[1].x - point.Sides[0].x, point.Sides[1].y - point.Sides[0].y};
  }
}

void TFormationEnvelop::FixCrossings() {
  for (std::size_t i = 1; i < Points.size(); ++i) {
    const TEnvelopPoint &before = Points[i - 1];
    TEnvelopPoint &point = Points[i];
    if (before.Kind != TEnvelopPoint::OffRoad || point.Kind != TEnvelopPoint::OffRoad) {
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      if (IntersectSegments(MakeSegment(point.Centre, point.Sides[k]),
                            MakeSegment(before.Centre, before.Sides[k]), nullptr) ==
          kPlaneOnePoint) {
        point.Sides[k] = before.Sides[k];
        point.Axis = {point.Sides[1].x - point.Sides[0].x, point.Sides[1].y - point.Sides[0].y};
      }
    }
  }
}

void TFormationEnvelop::ComputeLanePoints(TEnvelopPoint &point,
                                          const std::vector<float> &sortedOffsets,
                                          std::vector<Vector2> &out) const {
  out.clear();
  const std::int32_t n = static_cast<std::int32_t>(sortedOffsets.size());
  if (n == 0) {
    return;
  }
  if (point.Kind == TEnvelopPoint::OnRoad) {
    out.assign(static_cast<std::size_t>(n), point.Centre);
    point.LanePointCount = 1;
    return;
  }
  if (point.Kind == TEnvelopPoint::InOrOutRoad) {
    const std::uint32_t count = point.Stretch ? point.Stretch->GetSegmentCount() : 0;
    for (const float offset : sortedOffsets) {
      float left = offset + Width;
      Vector2 position = point.Centre;
      for (std::uint32_t s = 0; s < count; ++s) {
        const TSegmentPath &segment = point.Stretch->GetSegment(s);
        const float length = segment.Length();
        if (left <= length || s + 1 == count) {
          position = EnvelopPointAlong(segment, left);
          break;
        }
        left -= length;
      }
      out.push_back(ClampToMap(position));
    }
    point.LanePointCount = n;
    return;
  }
  const float e = Width > 0.0f ? std::min(1.0f, EnvelopLength(point.Axis) / Width) : 0.0f;
  std::int32_t h = n;
  const float f = 1.0f / static_cast<float>(n);
  for (float g = 1.0f - e - f; g > 0.0f; g -= f) {
    --h;
  }
  h = std::max(h, 1);
  point.LanePointCount = h;
  if (h == 1) {
    out.assign(static_cast<std::size_t>(n), point.Centre);
    return;
  }
  const Vector2 a = EnvelopUnitOrSelf(point.Axis);
  std::int32_t surplus = n - h;
  const std::int32_t quotient = n / h;
  for (std::int32_t j = 0; j < h && static_cast<std::int32_t>(out.size()) < n; ++j) {
    const float along = e * Margin + sortedOffsets[static_cast<std::size_t>(j)];
    const Vector2 position =
        ClampToMap({point.Sides[0].x + a.x * along, point.Sides[0].y + a.y * along});
    for (std::int32_t extra = 0; extra < quotient && surplus > 0; ++extra) {
      out.push_back(position);
      --surplus;
    }
    out.push_back(position);
  }
}

void TFormationEnvelop::LaneRouteThroughStretch(const TEnvelopPoint &point, float offset,
                                                TPath &route) const {
  route.Clear();
  if (!point.Stretch) {
    return;
  }
  const TPath &stretch = *point.Stretch;
  const std::uint32_t count = std::min(point.StretchSegmentCount, stretch.GetSegmentCount());
  if (count == 0) {
    return;
  }
  const bool entering = point.Entering != 0;
  const bool swapped = point.Swapped != 0;
  const float a = (swapped == entering) ? Width - offset : offset;
  Vector2 x = stretch.GetSegment(count - 1).End;
  std::uint32_t e = count - 1;
  float left = a;
  for (std::uint32_t s = 0; s < count; ++s) {
    const float length = stretch.GetSegment(s).Length();
    if (left <= length) {
      x = EnvelopPointAlong(stretch.GetSegment(s), left);
      e = s;
      break;
    }
    left -= length;
  }
  const TSegmentPath &held = stretch.GetSegment(e);
  if (entering) {
    if (IsUnsetEnvelopVector(x)) {
      route.AddSegments(&stretch.GetSegment(0), count);
      return;
    }
    route.AddSegment(TSegmentPath(x, held.End, held.RoadEdge));
    for (std::uint32_t s = e + 1; s < count; ++s) {
      route.AddSegment(stretch.GetSegment(s));
    }
    return;
  }
  // Leaving: the segment just before X's is left out, the earlier ones join X's segment straight.
  for (std::uint32_t s = 0; s + 1 < e; ++s) {
    route.AddSegment(stretch.GetSegment(s));
  }
  route.AddSegment(TSegmentPath(held.Start, x, held.RoadEdge));
}

void TFormationEnvelop::BuildLanePaths() {
  std::vector<float> sorted = Offsets;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::vector<Vector2>> lanePoints(Points.size());
  for (std::size_t h = 0; h < Points.size(); ++h) {
    ComputeLanePoints(Points[h], sorted, lanePoints[h]);
  }
  TPath leg;
  TPath route;
  for (std::size_t l = 0; l < sorted.size(); ++l) {
    TPath lane;
    bool hasPrevious = false;
    Vector2 previous{0.0f, 0.0f};
    for (std::size_t h = 0; h < Points.size(); ++h) {
      const auto here = static_cast<std::uint16_t>(h);
      const auto before = static_cast<std::uint16_t>(h == 0 ? kNoPathId : h - 1);
      if (Points[h].Kind != TEnvelopPoint::InOrOutRoad) {
        const Vector2 c = lanePoints[h][l];
        if (!hasPrevious) {
          previous = c;
          hasPrevious = true;
          continue;
        }
        if (Points[h - 1].Kind != TEnvelopPoint::InOrOutRoad) {
          TSegmentPath segment(previous, c, Points[h].GetRoadEdge());
          segment.FromEnvelopePoint = before;
          segment.ToEnvelopePoint = here;
          lane.AddSegmentFiltered(segment);
        } else {
          leg.Clear();
          if (Services->RequestPath(previous, c, nullptr, MovementKind, DirectPaths, leg)) {
            SetEnvelopIndices(leg, before, before);
            AppendEnvelopFiltered(lane, leg);
          }
        }
        previous = c;
        continue;
      }
      LaneRouteThroughStretch(Points[h], sorted[l], route);
      if (route.IsEmpty()) {
        continue;
      }
      if (hasPrevious) {
        leg.Clear();
        if (Services->RequestPath(previous, route.GetSegment(0).Start, nullptr, MovementKind,
                                  DirectPaths, leg)) {
          SetEnvelopIndices(leg, before, before);
          if (!leg.IsEmpty()) {
            leg.GetSegment(leg.GetSegmentCount() - 1).ToEnvelopePoint = here;
          }
          AppendEnvelopFiltered(lane, leg);
        }
      }
      SetEnvelopIndices(route, here, here);
      AppendEnvelopFiltered(lane, route);
      previous = route.GetSegment(route.GetSegmentCount() - 1).End;
      hasPrevious = true;
    }
    LanePaths[sorted[l]] = std::make_unique<TPath>(lane);
  }
}

const TPath *TFormationEnvelop::FindLanePath(float offset) const {
  const auto found = LanePaths.find(offset);
  return found == LanePaths.end() ? nullptr : found->second.get();
}

bool TFormationEnvelop::GetLanePath(const TMouvementHandlerData *unit, float offset,
                                    const Vector2 &unitPosition, const Vector2 &destination,
                                    TPath &out, bool adjustStart, bool adjustEnd) {
  const TPath *lane = FindLanePath(offset);
  if (lane == nullptr) {
    out.Clear();
    return false;
  }
  out = *lane;
  const bool straight =
      !out.IsEmpty() && adjustStart && AdjustStart(out, unitPosition, destination, unit);
  if (!straight && !out.IsEmpty() && adjustEnd) {
    AdjustEnd(out, unitPosition, destination, unit);
  }
  out.SetEnvelope(this, offset);
  return true;
}

float TFormationEnvelop::VectorAngle(const Vector2 &v, const Vector2 &w) {
  if (IsUnsetEnvelopVector(v) || IsUnsetEnvelopVector(w)) {
    TMessageBoxDescription box;
    box.SourceLine = __LINE__;
    box.Icon = MBI_Error;
    box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
    box.Caption = "Quit game ?";
    ShowMessageBox(box, u"Il ne faut pas appeller VectorAngle avec un vecteur nul!", nullptr, 0);
    return 0.0f;
  }
  const float cosine =
      std::clamp((v.x * w.x + v.y * w.y) / (EnvelopLength(v) * EnvelopLength(w)), -1.0f, 1.0f);
  const float angle = std::acos(cosine);
  return v.x * w.y - w.x * v.y >= 0.0f ? angle : -angle;
}

float TFormationEnvelop::AbsoluteAngle(const Vector2 &v, const Vector2 &w) {
  return IsUnsetEnvelopVector(v) || IsUnsetEnvelopVector(w) ? 0.0f : std::fabs(VectorAngle(v, w));
}

bool TFormationEnvelop::AdjustStart(TPath &path, const Vector2 &unitPosition,
                                    const Vector2 &destination,
                                    const TMouvementHandlerData *unit) const {
  const Vector2 &u = unitPosition;
  const std::uint32_t count = path.GetSegmentCount();
  std::uint32_t nearest = 0;
  float best = 0.0f;
  for (std::uint32_t k = 0; k < count; ++k) {
    const float d = EnvelopSquaredDistance(path.GetSegment(k).Start, u);
    if (k == 0 || d < best) {
      best = d;
      nearest = k;
    }
  }
  bool stopped = false;
  for (std::uint32_t k = nearest; k < count && !stopped; ++k) {
    const TSegmentPath s = path.GetSegment(k);
    const Vector2 ds = s.Direction();
    if (IsUnsetEnvelopVector(ds)) {
      continue;
    }
    const float alpha = AbsoluteAngle({s.Start.x - u.x, s.Start.y - u.y}, ds);
    const float beta = AbsoluteAngle({s.End.x - u.x, s.End.y - u.y}, ds);
    if (EnvelopDistance(s.End, u) > kJoinRadius) {
      if (beta > alpha) {
        path.EraseSegments(0, k >= 1 ? k - 1 : 0);
      } else if (EnvelopDistance(s.Start, u) < kJoinRadius) {
        Vector2 hit{0.0f, 0.0f};
        const int crossing = IntersectCircleWithSegment({u.x, u.y, kJoinRadius},
                                                        MakeSegment(s.Start, s.End), &hit, nullptr);
        if (crossing == kPlaneOnePoint || crossing == kPlaneTwoPoints) {
          path.EraseSegments(0, k + 1);
          TSegmentPath piece = s;
          piece.Start = hit;
          path.InsertSegment(0, piece);
        }
      } else {
        path.EraseSegments(0, k);
      }
      stopped = true;
    } else if (alpha < kQuarterPi || beta < kQuarterPi) {
      path.EraseSegments(0, k + 1);
      stopped = true;
    }
  }
  if (!stopped) {
    path.Clear();
  }
  const bool straight = path.IsEmpty();
  const Vector2 target = straight ? destination : path.GetSegment(0).Start;
  TPath entry;
  if (Services->RequestPath(u, target, unit, MovementKind, DirectPaths, entry)) {
    if (!path.IsEmpty()) {
      entry.AddSegments(&path.GetSegment(0), path.GetSegmentCount());
    }
    path = entry;
  }
  return straight;
}

void TFormationEnvelop::AdjustEnd(TPath &path, const Vector2 &unitPosition,
                                  const Vector2 &destination,
                                  const TMouvementHandlerData *unit) const {
  if (path.IsEmpty()) {
    return;
  }
  const Vector2 &d = destination;
  const std::uint32_t count = path.GetSegmentCount();
  std::uint32_t nearest = 0;
  if (count > 1) {
    nearest = count - 1;
    float best = EnvelopSquaredDistance(path.GetSegment(nearest).End, d);
    for (std::uint32_t i = count - 1; i-- > 1;) {
      const float distance = EnvelopSquaredDistance(path.GetSegment(i).End, d);
      if (distance < best) {
        best = distance;
        nearest = i;
      }
    }
  }
  bool stopped = false;
  for (std::uint32_t i = nearest; i >= 1 && !stopped; --i) {
    const TSegmentPath s = path.GetSegment(i);
    const Vector2 ds = s.Direction();
    if (IsUnsetEnvelopVector(ds)) {
      continue;
    }
    const float alpha = AbsoluteAngle({d.x - s.Start.x, d.y - s.Start.y}, ds);
    const float beta = AbsoluteAngle({d.x - s.End.x, d.y - s.End.y}, ds);
    if (EnvelopDistance(s.Start, d) > kLeaveRadius) {
      path.EraseSegments(i, count);
      if (EnvelopDistance(s.End, d) < kLeaveRadius) {
        Vector2 entry{0.0f, 0.0f};
        const int crossing = IntersectCircleWithSegment({d.x, d.y, kLeaveRadius},
                                                        MakeSegment(s.Start, s.End), &entry, nullptr);
        if (crossing == kPlaneOnePoint || crossing == kPlaneTwoPoints) {
          TSegmentPath piece = s;
          piece.End = entry;
          path.AddSegment(piece);
        }
      }
      stopped = true;
    } else if (alpha < kQuarterPi || beta < kQuarterPi) {
      path.EraseSegments(i, count);
      stopped = true;
    }
  }
  if (!stopped) {
    path.Clear();
  }
  Vector2 start = unitPosition;
  if (!path.IsEmpty()) {
    const Vector2 last = path.GetSegment(path.GetSegmentCount() - 1).End;
    const Vector2 low = Services->GetMapMin();
    const Vector2 high = Services->GetMapMax();
    if (last.x >= low.x && last.x <= high.x && last.y >= low.y && last.y <= high.y) {
      start = last;
    }
  }
  TPath exit;
  if (Services->RequestPath(start, d, unit, MovementKind, DirectPaths, exit) && !exit.IsEmpty()) {
    path.AddSegments(&exit.GetSegment(0), exit.GetSegmentCount());
  }
}

} // namespace Qelvane::IA
