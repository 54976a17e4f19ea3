// The route a unit's movement handler follows: an ordered list of straight ground segments, plus
// the formation envelope whose lane the route is, when it is one. Paths are plain values, copied
// into targets, handlers and group actions and saved inside their states; the path finders build
// them and the movement handlers, order states and path drawing read them. Segments need not be
// joined: every reader takes segment i from its own Start to its own End.
#pragma once

#include "core/memory/KillablePtr.h"
#include "core/memory/PoolAllocation.h"
#include "core/runtime/Vector.h"
#include "ia/movement/FormationEnvelop.h"
#include "ia/movement/SegmentPath.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveReader;
class TSaveWriter;

// What cutting a path at reach asks of the acting unit: where it would stand at a point of the
// route, and how far it reaches its target from there. The live unit and the unit known by its
// handle record answer the same way.
class IReachProbe {
public:
  virtual ~IReachProbe() = default;
  // The ground point of the unit standing at point.
  virtual Vector3 GetGroundPoint(const Vector2 &point) const = 0;
  // The unit's reach on its target from the ground point towards the target point.
  virtual float GetReach(const Vector3 &from, const Vector3 &target) const = 0;
};

// Four segments in place cover most unit routes without a heap block.
using TSegmentPathList = TContiguousVectorWithInSituStorage<TSegmentPath, 4>;

// Where FindCircleCrossing meets the circle: the segment and the point.
struct TPathCrossing {
  std::uint32_t SegmentIndex;
  Vector2 Point;
};

class TPath {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TPath)

  // Flags bit: group movement handed its own route to a member in place of a lane path.
  static constexpr std::uint32_t kSharedRoute = 1;
  // The lane offset of a path that is no lane path.
  static constexpr float kNoLaneOffset = -1.0f;

  // No segment, no envelope.
  TPath() = default;
  // Takes over the list's segments; the list is left empty.
  explicit TPath(TSegmentPathList &segments);
  // Copies every field; the copy holds the envelope through a pointer of its own.
  TPath(const TPath &other) = default;
  TPath &operator=(const TPath &other) = default;

  const TSegmentPathList &GetSegments() const { return Segments; }
  std::uint32_t GetSegmentCount() const { return Segments.size(); }
  bool IsEmpty() const { return Segments.empty(); }
  const TSegmentPath &GetSegment(std::uint32_t index) const { return Segments[index]; }
  TSegmentPath &GetSegment(std::uint32_t index) { return Segments[index]; }

  // Sum of the segment lengths, road segments divided by (1 + roadBonus), added four lanes at a
  // time (see the .cpp): the order of additions is part of the simulation's result.
  float GetCost(float roadBonus) const;
  // The same sum over segments first..last inclusive (last clamped to the path); 0 when last <
  // first.
  float GetCostBetween(std::uint32_t first, std::uint32_t last, float roadBonus) const;

  // No segment.
  void Clear() { Segments.ClearKeepingStorage(); }
  // Joins the last segment's End onto s.Start, then appends s.
  void AddSegment(const TSegmentPath &s);
  // Appends s as it is.
  void AddSegmentRaw(const TSegmentPath &s) { Segments.push_back(s); }
  // Joins the last segment's End onto the first new Start (when both exist), then appends them.
  void AddSegments(const TSegmentPath *first, std::uint32_t count);
  // Appends s unless it is short or doubles back on the path's last turn (see the .cpp).
  void AddSegmentFiltered(const TSegmentPath &s);
  void AddSegmentsFiltered(const TSegmentPath *first, std::uint32_t count);
  // Inserts s before index (index ≤ count).
  void InsertSegment(std::uint32_t index, const TSegmentPath &s);
  // Erases [first, last); nothing when first ≥ last (last clamped to the path).
  void EraseSegments(std::uint32_t first, std::uint32_t last);

  // Removes every short segment; a path of short segments only keeps its first one.
  void RemoveShortSegments();
  // Drops short segments and folds off-road segments that double back; a path of short segments
  // only becomes one segment from the first Start to the last End.
  void Normalise();
  // Reverses the order of the segments, each keeping its own direction.
  void ReverseOrder();
  // Cuts the path so that its plain length is at most length; nothing when it is already shorter.
  void TruncateToLength(float length);
  // Removes length from the front of the path; nothing when the path is shorter.
  void TrimFromStart(float length);

  void SetSharedRoute(bool on);
  bool IsSharedRoute() const { return (Flags & kSharedRoute) != 0; }
  // Makes the path the lane at laneOffset of the envelope (null, −1 detaches it).
  void SetEnvelope(TFormationEnvelop *envelope, float laneOffset);
  // The envelope of the lane; null when the path is no lane path or the envelope died.
  TFormationEnvelop *GetEnvelope() const { return Envelope.Get(); }
  float GetLaneOffset() const { return LaneOffset; }

  // The first point where the path, followed from startPoint on segment startIndex (backwards
  // from the last End when backwards), meets the circle; see the .cpp for the misses.
  TPathCrossing FindCircleCrossing(const Vector2 &centre, float radius, bool backwards,
                                   std::uint32_t startIndex, const Vector2 &startPoint) const;
  // FindCircleCrossing from the path's first point.
  TPathCrossing FindCircleCrossing(const Vector2 &centre, float radius, bool backwards) const;

  // Ends the path at the first point from which the unit reaches the target: the first segment
  // whose End is within reach of target is cut where the reach begins (see the .cpp); unchanged
  // when no End is.
  void CutAtReach(const Vector3 &target, float reach, const IReachProbe &probe);

  // The Start of every segment then the last End, z = 0; empty for an empty path.
  void ToPointList(evector<Vector3> &out) const;

  // Writes the shared-route byte, the segment count and 22 bytes per segment.
  void FillState(TSaveWriter &writer) const;
  // Reads what FillState wrote, appending the segments to those already held; false when the
  // bytes ran out (the segments read whole are kept).
  bool LoadState(TSaveReader &reader);

private:
  std::uint32_t Flags = 0;
  TSegmentPathList Segments;
  TKillablePtr<TFormationEnvelop> Envelope;
  float LaneOffset = kNoLaneOffset;
};

// Where a unit stands on its handler's path.
struct TPathProgress {
  const TPath *Path = nullptr;
  Vector2 Point{};
  // The segment the unit is on; −1 when there is none.
  std::int32_t SegmentIndex = -1;

  bool IsEmpty() const { return Path == nullptr || Path->IsEmpty(); }
  // Distance from Point to the End of its segment plus the plain lengths of the later segments.
  float GetRemainingLength() const;
  // FindCircleCrossing from Point on SegmentIndex.
  TPathCrossing FindCircleCrossing(const Vector2 &centre, float radius, bool backwards) const;
};

// Same segments in order: all lists from one segment array build through this.
void SegmentsToPointList(const TSegmentPath *segments, std::uint32_t count, evector<Vector3> &out);

// The foot of the perpendicular from point to the segment's line, with true when it lies strictly
// inside the segment's box on both axes; otherwise false and the nearer end (End on a tie).
bool ProjectPointOnSegment(const TSegmentPath &segment, const Vector2 &point, Vector2 &out);

} // namespace Qelvane::IA
