// The formation envelope that group movement lays over a group's route. Every member of a moving
// group follows its own lane, a path parallel to the route at the member's lateral offset. The
// envelope lays one cross-section per route vertex, narrows them where obstacles or the map's
// border leave less room, funnels the lanes into one column where the route runs on a road and
// fans them out where it leaves it, then keeps one lane path per offset. Members ask for their
// lane joined to their own position and destination. Lane paths keep a killable pointer to the
// envelope, so that they learn when the group dissolves. Simulation thread only.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/Killable.h"
#include "ia/movement/SegmentPath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Qelvane::IA {

struct TMouvementHandlerData;
class TPath;

// What the envelope asks of the terrain and the path finder.
class IFormationEnvelopServices {
public:
  virtual ~IFormationEnvelopServices() = default;
  // The straight line from `from` towards `to` for the movement kind: `to` when the line is free,
  // else its first blocked point.
  virtual Vector2 TraceStraightLine(std::int32_t movementKind, const Vector2 &from,
                                    const Vector2 &to) const = 0;
  // A route from `from` to `to` kept off the road network (a straight segment when directPaths);
  // false when there is none. A successful search with no segment gives one straight segment.
  virtual bool RequestPath(const Vector2 &from, const Vector2 &to, const TMouvementHandlerData *unit,
                           std::int32_t movementKind, std::uint8_t directPaths, TPath &out) const = 0;
  // The map's rectangle: lowest and highest corner.
  virtual Vector2 GetMapMin() const = 0;
  virtual Vector2 GetMapMax() const = 0;
};

// One point of the envelope, in route order.
struct TEnvelopPoint {
  enum TKind : std::int32_t { OffRoad = 0, OnRoad = 1, InOrOutRoad = 2 };

  TKind Kind = OffRoad;
  // Distinct lane positions this point produced; 0 until computed.
  std::int32_t LanePointCount = 0;
  Vector2 Centre{0.0f, 0.0f};
  // Off road: the room on side 0 and side 1 as fractions of the half width (at most 1), the ends
  // of the cross-section and the axis from side 0 to side 1.
  float Extents[2] = {1.0f, 1.0f};
  Vector2 Sides[2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
  Vector2 Axis{0.0f, 0.0f};
  // On road: the road edge of the route segment that ends here.
  std::uint16_t RoadEdge = kNoPathId;
  // In or out of a road: the route's first Width units on the road (entering) or last Width units
  // before leaving it; whether its sides are swapped; whether the route enters the road here.
  std::unique_ptr<TPath> Stretch;
  std::uint32_t StretchSegmentCount = 0;
  std::int32_t Swapped = 0;
  std::uint8_t Entering = 0;

  TEnvelopPoint();
  ~TEnvelopPoint();
  TEnvelopPoint(TEnvelopPoint &&other) noexcept;
  TEnvelopPoint &operator=(TEnvelopPoint &&other) noexcept;

  // The end of the cross-section on the side (0 left, 1 right).
  Vector2 GetSidePoint(int side) const;
  // The road edge of an on-road point; kNoPathId otherwise.
  std::uint16_t GetRoadEdge() const { return Kind == OnRoad ? RoadEdge : kNoPathId; }
};

class TFormationEnvelop : public TKillable {
public:
  // Slope of the extents along the route: a cross-section widens or narrows by at most this
  // fraction of the half width per world unit of route.
  static constexpr float kExtentSlope = 0.3f;
  // A member farther than this from its lane joins it where the lane enters this circle.
  static constexpr float kJoinRadius = 60000.0f;
  // A lane ends where it enters this circle around the member's destination.
  static constexpr float kLeaveRadius = 20000.0f;
  // A lane segment is joined or left when the member sees it within this angle of its direction.
  static constexpr float kQuarterPi = 0.7853981633974483f;
  // Path requests of the envelope keep off the road network.
  static constexpr std::int32_t kOffRoadMode = 1;

  TFormationEnvelop();
  ~TFormationEnvelop() override;

  // Takes the group's route (shortened of short segments and normalised), the width and the
  // lane offsets.
  void Construct(const IFormationEnvelopServices &services, const TPath &route, float width,
                 const std::vector<float> &offsets, std::int32_t movementKind,
                 std::uint8_t directPaths);
  // Lays the envelope points and builds every lane path; runs once.
  void Compute();
  // The lane of the offset, joined to the member's position U when adjustStart and, unless it
  // went straight to D, left towards D when adjustEnd; false (out empty) for an unknown offset.
  bool GetLanePath(const TMouvementHandlerData *unit, float offset, const Vector2 &unitPosition,
                   const Vector2 &destination, TPath &out, bool adjustStart, bool adjustEnd);

  // Erases the lane up to where the member joins it and prepends the leg from U; true when the
  // member goes straight to D.
  bool AdjustStart(TPath &path, const Vector2 &unitPosition, const Vector2 &destination,
                   const TMouvementHandlerData *unit) const;
  // Erases the lane from where the member leaves it and appends the leg to D.
  void AdjustEnd(TPath &path, const Vector2 &unitPosition, const Vector2 &destination,
                 const TMouvementHandlerData *unit) const;

  // The signed angle from v to w (positive counter-clockwise); 0, after a message box, when
  // either vector is zero.
  static float VectorAngle(const Vector2 &v, const Vector2 &w);
  // Lane points of one envelope point for the sorted offsets.
  void ComputeLanePoints(TEnvelopPoint &point, const std::vector<float> &sortedOffsets,
                         std::vector<Vector2> &out) const;

  const std::vector<TEnvelopPoint> &GetPoints() const { return Points; }
  const TPath *GetLeaderPath() const { return LeaderPath.get(); }
  const TPath *FindLanePath(float offset) const;
  float GetWidth() const { return Width; }
  float GetHalfWidth() const { return HalfWidth; }
  float GetMargin() const { return Margin; }
  float GetMarginRatio() const { return MarginRatio; }
  float GetFirstSpacing() const { return FirstSpacing; }
  float GetSpread() const { return Spread; }
  bool IsComputed() const { return Computed != 0; }

private:
  void BuildEnvelopePoints();
  void MarkSwappedStretches();
  void SmoothExtents();
  void FixCrossings();
  void BuildLanePaths();
  TEnvelopPoint MakeCrossSection(const Vector2 &centre, const Vector2 &direction) const;
  void ClipToReachable(TEnvelopPoint &point) const;
  void LaneRouteThroughStretch(const TEnvelopPoint &point, float offset, TPath &route) const;
  Vector2 ClampToMap(const Vector2 &p) const;
  // An angle between two vectors as the adjustments use it: 0 when either is zero.
  static float AbsoluteAngle(const Vector2 &v, const Vector2 &w);

  const IFormationEnvelopServices *Services = nullptr;
  std::vector<TEnvelopPoint> Points;
  std::vector<float> Offsets;
  std::uint32_t LaneCount = 0;
  // Keyed by the exact offset; ordered so that nothing depends on hashing.
  std::map<float, std::unique_ptr<TPath>> LanePaths;
  std::unique_ptr<TPath> LeaderPath;
  float Width = 0.0f;
  float HalfWidth = 0.0f;
  float MarginRatio = 0.0f;
  float Margin = 0.0f;
  float FirstSpacing = 0.0f;
  float Spread = 0.0f;
  std::int32_t MovementKind = 0;
  std::uint8_t DirectPaths = 0;
  std::uint8_t Computed = 0;
};

} // namespace Qelvane::IA
