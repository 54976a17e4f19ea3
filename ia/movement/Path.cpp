#include "ia/movement/Path.h"

#include "ia/data/SegmentCircleIntersections.h"
#include "ia/save/SaveStream.h"

#include <cmath>

namespace Qelvane::IA {

namespace {

// Squared distance between two points.
float PathPointDistanceSquared(const Vector2 &a, const Vector2 &b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// The cost of segments [first, end): lengths (road ones times roadFactor) go four at a time into
// four running sums combined as ((s3 + s2) + s1) + s0, then the rest one by one. Every machine
// adds in this order, so the cost is the same bits everywhere.
float PathCostOfRange(const TSegmentPathList &segments, std::uint32_t first, std::uint32_t end,
                      float roadFactor) {
  auto cost = [&](std::uint32_t index) {
    const TSegmentPath &segment = segments[index];
    const float length = segment.Length();
    return segment.IsOnRoad() ? length * roadFactor : length;
  };
  float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const std::uint32_t lanesEnd = first + (end - first) / 4 * 4;
  std::uint32_t index = first;
  for (; index < lanesEnd; index += 4) {
    for (std::uint32_t lane = 0; lane < 4; ++lane) {
      sums[lane] += cost(index + lane);
    }
  }
  float total = ((sums[3] + sums[2]) + sums[1]) + sums[0];
  for (; index < end; ++index) {
    total += cost(index);
  }
  return total;
}

float RoadFactorOf(float roadBonus) {
  return 1.0f / (1.0f + roadBonus);
}

// The point at distance `distance` from the segment's Start towards its End.
Vector2 PointAlongSegment(const TSegmentPath &segment, float distance) {
  const float length = segment.Length();
  const float t = distance / length;
  const Vector2 d = segment.Direction();
  return {segment.Start.x + d.x * t, segment.Start.y + d.y * t};
}

// The circle test of the crossing searches: a hit (3 or 4) gives the first point.
bool PathSegmentMeetsCircle(const TPlaneCircle &circle, const Vector2 &from, const Vector2 &to,
                            Vector2 &point) {
  const int answer = IntersectCircleWithSegment(circle, MakeSegment(from, to), &point, nullptr);
  return answer == kPlaneOnePoint || answer == kPlaneTwoPoints;
}

} // namespace

TPath::TPath(TSegmentPathList &segments) {
  Segments.Swap(segments);
}

float TPath::GetCost(float roadBonus) const {
  return PathCostOfRange(Segments, 0, Segments.size(), RoadFactorOf(roadBonus));
}

float TPath::GetCostBetween(std::uint32_t first, std::uint32_t last, float roadBonus) const {
  if (last < first || first >= Segments.size()) {
    return 0.0f;
  }
  const std::uint32_t end = last < Segments.size() ? last + 1 : Segments.size();
  return PathCostOfRange(Segments, first, end, RoadFactorOf(roadBonus));
}

void TPath::AddSegment(const TSegmentPath &s) {
  if (!Segments.empty()) {
    Segments.back().End = s.Start;
  }
  Segments.push_back(s);
}

void TPath::AddSegments(const TSegmentPath *first, std::uint32_t count) {
  if (count == 0) {
    return;
  }
  if (!Segments.empty()) {
    Segments.back().End = first[0].Start;
  }
  Segments.Append(first, first + count);
}

// A segment joins the path only when it takes the unit somewhere: it is not short, it does not
// start next to where the last one started, and the turn it makes is not a U-turn on the last
// segment or on the one before it.
void TPath::AddSegmentFiltered(const TSegmentPath &s) {
  if (Segments.empty()) {
    if (!s.IsShort()) {
      Segments.push_back(s);
    }
    return;
  }
  TSegmentPath &last = Segments.back();
  if (PathPointDistanceSquared(last.Start, s.Start) <= kShortSegmentSquared || s.IsShort()) {
    return;
  }
  const Vector2 joining{s.Start.x - last.Start.x, s.Start.y - last.Start.y};
  if (AreOppositeDirections(s.Direction(), joining)) {
    return;
  }
  if (Segments.size() >= 2) {
    const TSegmentPath &before = Segments[Segments.size() - 2];
    if (!before.IsShort() && AreOppositeDirections(before.Direction(), joining)) {
      return;
    }
  }
  last.End = s.Start;
  Segments.push_back(s);
}

void TPath::AddSegmentsFiltered(const TSegmentPath *first, std::uint32_t count) {
  for (std::uint32_t index = 0; index < count; ++index) {
    AddSegmentFiltered(first[index]);
  }
}

void TPath::InsertSegment(std::uint32_t index, const TSegmentPath &s) {
  Segments.Insert(Segments.begin() + (index < Segments.size() ? index : Segments.size()), s);
}

void TPath::EraseSegments(std::uint32_t first, std::uint32_t last) {
  if (last > Segments.size()) {
    last = Segments.size();
  }
  if (first >= last) {
    return;
  }
  Segments.Erase(Segments.begin() + first, Segments.begin() + last);
}

void TPath::RemoveShortSegments() {
  if (Segments.empty()) {
    return;
  }
  const TSegmentPath firstBefore = Segments[0];
  std::uint32_t kept = 0;
  for (std::uint32_t index = 0; index < Segments.size(); ++index) {
    if (!Segments[index].IsShort()) {
      Segments[kept++] = Segments[index];
    }
  }
  if (kept == 0) {
    Segments.ClearKeepingStorage();
    Segments.push_back(firstBefore);
    return;
  }
  Segments.Resize(kept);
}

void TPath::Normalise() {
  if (Segments.empty()) {
    return;
  }
  // Up to 684 segments (16416 bytes, the stack room of the simulation's scratch arrays) stay on
  // the stack; longer paths take a temporary block.
  TContiguousVectorWithInSituStorage<TSegmentPath, 684> out;
  for (const TSegmentPath &segment : Segments) {
    out.push_back(segment);
    while (!out.empty()) {
      TSegmentPath &last = out.back();
      if (last.IsShort()) {
        out.pop_back();
        break;
      }
      if (out.size() < 2) {
        break;
      }
      TSegmentPath &before = out[out.size() - 2];
      if (last.IsOnRoad() || before.IsOnRoad() || !AreOpposite(last, before)) {
        break;
      }
      before.End = last.End;
      out.pop_back();
    }
  }
  if (out.empty()) {
    const TSegmentPath whole(Segments[0].Start, Segments.back().End);
    Segments.ClearKeepingStorage();
    Segments.push_back(whole);
    return;
  }
  if (out.size() != Segments.size()) {
    Segments = out;
  }
}

void TPath::ReverseOrder() {
  for (std::uint32_t low = 0, high = Segments.size(); low + 1 < high; ++low, --high) {
    const TSegmentPath swap = Segments[low];
    Segments[low] = Segments[high - 1];
    Segments[high - 1] = swap;
  }
}

void TPath::TruncateToLength(float length) {
  if (Segments.empty() || GetCost(0.0f) < length) {
    return;
  }
  float remaining = length;
  for (std::uint32_t index = 0; index < Segments.size(); ++index) {
    const float segmentLength = Segments[index].Length();
    if (segmentLength > remaining) {
      EraseSegments(index + 1, Segments.size());
      TSegmentPath &cut = Segments[index];
      cut.End = PointAlongSegment(cut, remaining);
      if (cut.IsShort()) {
        EraseSegments(index, index + 1);
      }
      return;
    }
    remaining -= segmentLength;
  }
}

void TPath::TrimFromStart(float length) {
  if (Segments.empty() || GetCost(0.0f) < length) {
    return;
  }
  float remaining = length;
  for (std::uint32_t index = 0; index < Segments.size(); ++index) {
    const float segmentLength = Segments[index].Length();
    if (segmentLength > remaining) {
      EraseSegments(0, index);
      TSegmentPath &cut = Segments[0];
      cut.Start = PointAlongSegment(cut, remaining);
      if (cut.IsShort()) {
        EraseSegments(0, 1);
      }
      return;
    }
    remaining -= segmentLength;
  }
}

void TPath::SetSharedRoute(bool on) {
  Flags = on ? (Flags | kSharedRoute) : (Flags & ~kSharedRoute);
}

void TPath::SetEnvelope(TFormationEnvelop *envelope, float laneOffset) {
  Envelope = envelope;
  LaneOffset = laneOffset;
}

TPathCrossing TPath::FindCircleCrossing(const Vector2 &centre, float radius, bool backwards,
                                        std::uint32_t startIndex, const Vector2 &startPoint) const {
  const std::uint32_t count = Segments.size();
  if (count == 0) {
    return {0, startPoint};
  }
  if (radius == 0.0f) {
    return backwards ? TPathCrossing{count - 1, Segments.back().End}
                     : TPathCrossing{startIndex, startPoint};
  }
  const TPlaneCircle circle{centre.x, centre.y, radius};
  Vector2 point{};
  if (backwards) {
    for (std::uint32_t j = count; j-- > startIndex;) {
      const Vector2 &to = j == startIndex ? startPoint : Segments[j].Start;
      if (PathSegmentMeetsCircle(circle, Segments[j].End, to, point)) {
        return {j, point};
      }
    }
    return {count - 1, Segments.back().End};
  }
  for (std::uint32_t j = startIndex; j < count; ++j) {
    const Vector2 &from = j == startIndex ? startPoint : Segments[j].Start;
    if (PathSegmentMeetsCircle(circle, from, Segments[j].End, point)) {
      return {j, point};
    }
  }
  return {0, startPoint};
}

TPathCrossing TPath::FindCircleCrossing(const Vector2 &centre, float radius, bool backwards) const {
  const Vector2 start = Segments.empty() ? UndefinedPathPoint() : Segments[0].Start;
  return FindCircleCrossing(centre, radius, backwards, 0, start);
}

namespace {

// The unit at ground point reaches the target: its reach exceeds the flat distance.
bool PathProbeReaches(const IReachProbe &probe, const Vector3 &ground, const Vector3 &target) {
  const float reach = probe.GetReach(ground, target);
  const float dx = target.x - ground.x;
  const float dy = target.y - ground.y;
  return reach * reach > dx * dx + dy * dy;
}

// Where on the segment the reach begins: where the segment enters the reach circle when the unit
// reaches from there, else six halvings between the End (reached) and the Start.
Vector2 RefineReachPoint(const TSegmentPath &segment, const Vector3 &target, float reach,
                         const IReachProbe &probe) {
  Vector2 crossing{};
  const TPlaneCircle circle{target.x, target.y, reach};
  const int answer = IntersectCircleWithSegment(circle, MakeSegment(segment.Start, segment.End),
                                                &crossing, nullptr);
  if (answer == kPlaneOnePoint || answer == kPlaneTwoPoints) {
    const Vector3 ground = probe.GetGroundPoint(crossing);
    if (PathProbeReaches(probe, ground, target)) {
      return {ground.x, ground.y};
    }
  }
  Vector2 best = segment.End;
  float t = 0.5f;
  float step = 0.25f;
  for (int iteration = 0; iteration < 6; ++iteration) {
    const Vector2 point{segment.End.x + (segment.Start.x - segment.End.x) * t,
                        segment.End.y + (segment.Start.y - segment.End.y) * t};
    const Vector3 ground = probe.GetGroundPoint(point);
    if (PathProbeReaches(probe, ground, target)) {
      best = {ground.x, ground.y};
      t += step;
    } else {
      t -= step;
    }
    step *= 0.5f;
  }
  return best;
}

} // namespace

void TPath::CutAtReach(const Vector3 &target, float reach, const IReachProbe &probe) {
  const float reachSquared = reach * reach;
  for (std::uint32_t index = 0; index < Segments.size(); ++index) {
    const TSegmentPath &segment = Segments[index];
    if (segment.Start == segment.End ||
        PathPointDistanceSquared(segment.End, {target.x, target.y}) > reachSquared ||
        !PathProbeReaches(probe, probe.GetGroundPoint(segment.End), target)) {
      continue;
    }
    const Vector2 end = RefineReachPoint(segment, target, reach, probe);
    const Vector2 start = index == 0 ? Segments[0].Start : Segments[index - 1].End;
    EraseSegments(index, Segments.size());
    Segments.push_back(TSegmentPath(start, end));
    return;
  }
}

void TPath::ToPointList(evector<Vector3> &out) const {
  SegmentsToPointList(Segments.data(), Segments.size(), out);
}

void TPath::FillState(TSaveWriter &writer) const {
  writer.WriteValue<std::uint8_t>(IsSharedRoute() ? 1 : 0);
  writer.WriteValue<std::uint32_t>(Segments.size());
  for (const TSegmentPath &segment : Segments) {
    writer.WriteValue(segment.Start.x);
    writer.WriteValue(segment.Start.y);
    writer.WriteValue(segment.End.x);
    writer.WriteValue(segment.End.y);
    writer.WriteValue(segment.RoadEdge);
    writer.WriteValue(segment.ToEnvelopePoint);
    writer.WriteValue(segment.FromEnvelopePoint);
  }
}

// The count comes from outside: segments are read one at a time until it is reached or the
// bytes end, so a damaged count never reserves memory.
bool TPath::LoadState(TSaveReader &reader) {
  SetSharedRoute(reader.ReadValue<std::uint8_t>() != 0);
  const auto count = reader.ReadValue<std::uint32_t>();
  for (std::uint32_t index = 0; index < count && !reader.HasFailed(); ++index) {
    TSegmentPath segment;
    segment.Start.x = reader.ReadValue<float>();
    segment.Start.y = reader.ReadValue<float>();
    segment.End.x = reader.ReadValue<float>();
    segment.End.y = reader.ReadValue<float>();
    segment.RoadEdge = reader.ReadValue<std::uint16_t>();
    segment.ToEnvelopePoint = reader.ReadValue<std::uint16_t>();
    segment.FromEnvelopePoint = reader.ReadValue<std::uint16_t>();
    if (reader.HasFailed()) {
      break;
    }
    Segments.push_back(segment);
  }
  return !reader.HasFailed();
}

float TPathProgress::GetRemainingLength() const {
  if (IsEmpty() || SegmentIndex < 0 || std::uint32_t(SegmentIndex) >= Path->GetSegmentCount()) {
    return 0.0f;
  }
  const Vector2 &end = Path->GetSegment(std::uint32_t(SegmentIndex)).End;
  return std::sqrt(PathPointDistanceSquared(Point, end)) +
         Path->GetCostBetween(std::uint32_t(SegmentIndex) + 1, Path->GetSegmentCount() - 1, 0.0f);
}

TPathCrossing TPathProgress::FindCircleCrossing(const Vector2 &centre, float radius,
                                                bool backwards) const {
  if (IsEmpty()) {
    return {0, Point};
  }
  const std::uint32_t start = SegmentIndex < 0 ? 0 : std::uint32_t(SegmentIndex);
  return Path->FindCircleCrossing(centre, radius, backwards, start, Point);
}

void SegmentsToPointList(const TSegmentPath *segments, std::uint32_t count, evector<Vector3> &out) {
  out.ClearKeepingStorage();
  if (count == 0) {
    return;
  }
  out.Reserve(count + 1);
  for (std::uint32_t index = 0; index < count; ++index) {
    out.push_back({segments[index].Start.x, segments[index].Start.y, 0.0f});
  }
  out.push_back({segments[count - 1].End.x, segments[count - 1].End.y, 0.0f});
}

bool ProjectPointOnSegment(const TSegmentPath &segment, const Vector2 &point, Vector2 &out) {
  if (segment.Start == segment.End) {
    out = segment.Start;
    return false;
  }
  const Vector2 d = segment.Direction();
  const float t = ((point.x - segment.Start.x) * d.x + (point.y - segment.Start.y) * d.y) /
                  (d.x * d.x + d.y * d.y);
  const Vector2 foot{segment.Start.x + d.x * t, segment.Start.y + d.y * t};
  const auto strictlyBetween = [](float value, float a, float b) {
    return value > (a < b ? a : b) && value < (a < b ? b : a);
  };
  if (strictlyBetween(foot.x, segment.Start.x, segment.End.x) &&
      strictlyBetween(foot.y, segment.Start.y, segment.End.y)) {
    out = foot;
    return true;
  }
  out =
      PathPointDistanceSquared(point, segment.Start) < PathPointDistanceSquared(point, segment.End)
          ? segment.Start
          : segment.End;
  return false;
}

} // namespace Qelvane::IA
