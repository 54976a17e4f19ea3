#include "ia/movement/FormationEnvelop.h"

#include "core/testsupport/MessageBoxCapture.h"
#include "ia/movement/Path.h"
#include "ia/movement/SegmentPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// Open ground on a large map: traces reach their target unless a blocker says otherwise, and
// path requests give one straight segment.
class FakeEnvelopServices : public IFormationEnvelopServices {
public:
  Vector2 TraceStraightLine(std::int32_t, const Vector2 &from, const Vector2 &to) const override {
    return Blocker ? Blocker(from, to) : to;
  }
  bool RequestPath(const Vector2 &from, const Vector2 &to, const TMouvementHandlerData *,
                   std::int32_t, std::uint8_t, TPath &out) const override {
    ++Requests;
    out.Clear();
    out.AddSegmentRaw(TSegmentPath(from, to));
    return true;
  }
  Vector2 GetMapMin() const override { return {0.0f, 0.0f}; }
  Vector2 GetMapMax() const override { return {1000000.0f, 1000000.0f}; }

  std::function<Vector2(const Vector2 &, const Vector2 &)> Blocker;
  mutable int Requests = 0;
};

TPath Route(const std::vector<Vector2> &points, const std::vector<std::uint16_t> &roads = {}) {
  TPath path;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::uint16_t road = i - 1 < roads.size() ? roads[i - 1] : kNoPathId;
    path.AddSegmentRaw(TSegmentPath(points[i - 1], points[i], road));
  }
  return path;
}

void ExpectNear(const Vector2 &actual, const Vector2 &expected, const char *what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
}

TEST(FormationEnvelop, OpenGroundLanesAtTheirOffsets) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services, Route({{1000, 1000}, {1000, 2000}, {1000, 3000}}), 10.0f,
                     {0.0f, 5.0f, 10.0f}, 0, 0);
  envelope.Compute();
  EXPECT_EQ(envelope.GetMargin(), 0.0f);
  EXPECT_EQ(envelope.GetSpread(), 10.0f);
  EXPECT_EQ(envelope.GetFirstSpacing(), 5.0f);
  ASSERT_EQ(envelope.GetPoints().size(), 3u);
  for (const TEnvelopPoint &point : envelope.GetPoints()) {
    EXPECT_EQ(point.Kind, TEnvelopPoint::OffRoad);
    // Heading +y: side 0 is the left, towards -x.
    ExpectNear(point.Sides[0], {995.0f, point.Centre.y}, "side 0");
    ExpectNear(point.Sides[1], {1005.0f, point.Centre.y}, "side 1");
  }
  for (const float offset : {0.0f, 5.0f, 10.0f}) {
    const TPath *lane = envelope.FindLanePath(offset);
    ASSERT_NE(lane, nullptr) << offset;
    ASSERT_EQ(lane->GetSegmentCount(), 2u) << offset;
    for (std::uint32_t s = 0; s < 2; ++s) {
      const TSegmentPath &segment = lane->GetSegment(s);
      EXPECT_EQ(segment.FromEnvelopePoint, s) << offset;
      EXPECT_EQ(segment.ToEnvelopePoint, s + 1) << offset;
      ExpectNear(segment.Start, {995.0f + offset, 1000.0f + 1000.0f * static_cast<float>(s)}, "start");
      ExpectNear(segment.End, {995.0f + offset, 2000.0f + 1000.0f * static_cast<float>(s)}, "end");
    }
  }
}

TEST(FormationEnvelop, BlockedTraceNarrowsAndSmoothsTheExtents) {
  FakeEnvelopServices services;
  // The right-hand trace of the cross-section at y = 10400 stops half way.
  services.Blocker = [](const Vector2 &from, const Vector2 &to) {
    if (from.y == 10400.0f && to.x > from.x) {
      return Vector2{(from.x + to.x) * 0.5f, to.y};
    }
    return to;
  };
  TFormationEnvelop envelope;
  envelope.Construct(services,
                     Route({{10000, 10000}, {10000, 10200}, {10000, 10400}, {10000, 10600}}),
                     1000.0f, {0.0f, 500.0f, 1000.0f}, 0, 0);
  envelope.Compute();
  const std::vector<TEnvelopPoint> &points = envelope.GetPoints();
  ASSERT_EQ(points.size(), 4u);
  // 0.3 x 200 / 500 per cross-section.
  const float step = 0.3f * 200.0f / 500.0f;
  EXPECT_FLOAT_EQ(points[2].Extents[1], 0.5f);
  EXPECT_FLOAT_EQ(points[1].Extents[1], 0.5f + step);
  EXPECT_FLOAT_EQ(points[0].Extents[1], 0.5f + 2.0f * step);
  EXPECT_FLOAT_EQ(points[3].Extents[1], 0.5f + step);
  for (const TEnvelopPoint &point : points) {
    EXPECT_FLOAT_EQ(point.Extents[0], 1.0f);
    EXPECT_NEAR(point.Sides[1].x, 10000.0f + point.Extents[1] * 500.0f, 1e-2f);
  }
}

TEST(FormationEnvelop, FourLanesWhereThreeFit) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services, Route({{1000, 1000}, {1000, 2000}}), 30.0f,
                     {0.0f, 10.0f, 20.0f, 30.0f}, 0, 0);
  TEnvelopPoint point;
  point.Centre = {1000.0f, 1000.0f};
  point.Sides[0] = {1000.0f, 1000.0f};
  point.Sides[1] = {1015.0f, 1000.0f};
  point.Axis = {15.0f, 0.0f};
  std::vector<Vector2> lanes;
  envelope.ComputeLanePoints(point, {0.0f, 10.0f, 20.0f, 30.0f}, lanes);
  EXPECT_EQ(point.LanePointCount, 3);
  ASSERT_EQ(lanes.size(), 4u);
  ExpectNear(lanes[0], {1000.0f, 1000.0f}, "lane 0");
  ExpectNear(lanes[1], {1000.0f, 1000.0f}, "lane 1");
  ExpectNear(lanes[2], {1010.0f, 1000.0f}, "lane 2");
  ExpectNear(lanes[3], {1020.0f, 1000.0f}, "lane 3");
  // No room at all: every lane at the centre.
  point.Axis = {0.0f, 0.0f};
  envelope.ComputeLanePoints(point, {0.0f, 10.0f, 20.0f, 30.0f}, lanes);
  EXPECT_EQ(point.LanePointCount, 1);
  EXPECT_EQ(lanes, std::vector<Vector2>(4, point.Centre));
}

TEST(FormationEnvelop, RouteStartingOnARoad) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services, Route({{1000, 1000}, {1000, 2000}, {1000, 3000}}, {7, 7}), 100.0f,
                     {0.0f, 50.0f}, 0, 0);
  envelope.Compute();
  const std::vector<TEnvelopPoint> &points = envelope.GetPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].Kind, TEnvelopPoint::OnRoad);
  EXPECT_EQ(points[1].Kind, TEnvelopPoint::OnRoad);
  EXPECT_EQ(points[0].Centre, (Vector2{1000.0f, 2000.0f}));
  EXPECT_EQ(points[1].Centre, (Vector2{1000.0f, 2000.0f}));
  EXPECT_EQ(points[1].GetRoadEdge(), 7);
  // All lanes of on-road points coincide.
  const TPath *first = envelope.FindLanePath(0.0f);
  const TPath *second = envelope.FindLanePath(50.0f);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetSegments().size(), second->GetSegments().size());
  ASSERT_FALSE(first->IsEmpty());
  EXPECT_EQ(first->GetSegment(0).End, second->GetSegment(0).End);
}

TEST(FormationEnvelop, LanesJoinARoadAtTheirOffset) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services, Route({{5000, 1000}, {5000, 2000}, {5000, 4000}}, {kNoPathId, 3}),
                     100.0f, {0.0f, 50.0f, 100.0f}, 0, 0);
  envelope.Compute();
  const std::vector<TEnvelopPoint> &points = envelope.GetPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].Kind, TEnvelopPoint::OffRoad);
  ASSERT_EQ(points[1].Kind, TEnvelopPoint::InOrOutRoad);
  EXPECT_EQ(points[2].Kind, TEnvelopPoint::OnRoad);
  // The stretch is the first Width units of the road.
  const TEnvelopPoint &entry = points[1];
  EXPECT_EQ(entry.Entering, 1);
  EXPECT_EQ(entry.Swapped, 0);
  ASSERT_EQ(entry.Stretch->GetSegmentCount(), 1u);
  ExpectNear(entry.Stretch->GetSegment(0).Start, {5000.0f, 2000.0f}, "stretch start");
  ExpectNear(entry.Stretch->GetSegment(0).End, {5000.0f, 2100.0f}, "stretch end");
  for (const float offset : {0.0f, 50.0f, 100.0f}) {
    const TPath *lane = envelope.FindLanePath(offset);
    ASSERT_NE(lane, nullptr);
    bool joined = false;
    for (const TSegmentPath &segment : lane->GetSegments()) {
      if (segment.FromEnvelopePoint == 1 && segment.ToEnvelopePoint == 1 && segment.RoadEdge == 3 &&
          std::fabs(segment.Start.y - (2000.0f + offset)) < 1e-2f) {
        joined = true;
      }
    }
    // The last lane joins at the stretch's end, where the stretch route is empty of length.
    if (offset < 100.0f) {
      EXPECT_TRUE(joined) << offset;
    }
    ASSERT_FALSE(lane->IsEmpty());
    ExpectNear(lane->GetSegment(lane->GetSegmentCount() - 1).End, {5000.0f, 4000.0f}, "lane end");
  }
}

TEST(FormationEnvelop, LanesLeavingARoadCrossTheStretchFromTheFarSide) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services,
                     Route({{1000, 0}, {1000, 1000}, {1000, 2000}, {1000, 3000}},
                           {kNoPathId, 3, kNoPathId}),
                     100.0f, {0.0f, 25.0f, 100.0f}, 0, 0);
  envelope.Compute();
  const std::vector<TEnvelopPoint> &points = envelope.GetPoints();
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0].Kind, TEnvelopPoint::OffRoad);
  EXPECT_EQ(points[1].Kind, TEnvelopPoint::InOrOutRoad);
  EXPECT_EQ(points[2].Kind, TEnvelopPoint::OnRoad);
  EXPECT_EQ(points[4].Kind, TEnvelopPoint::OffRoad);
  const TEnvelopPoint &exit = points[3];
  ASSERT_EQ(exit.Kind, TEnvelopPoint::InOrOutRoad);
  EXPECT_EQ(exit.Entering, 0);
  EXPECT_EQ(exit.Swapped, 0);
  // The stretch is the road's last Width units, from the on-road point at D to the exit.
  ExpectNear(points[2].Centre, {1000.0f, 1900.0f}, "D");
  ExpectNear(exit.Centre, {1000.0f, 1900.0f}, "stretch start");
  // Not swapped and leaving: lane l leaves the road at Width - offset along the stretch.
  for (const float offset : {0.0f, 25.0f}) {
    const TPath *lane = envelope.FindLanePath(offset);
    ASSERT_NE(lane, nullptr);
    bool left = false;
    for (const TSegmentPath &segment : lane->GetSegments()) {
      if (segment.FromEnvelopePoint == 3 && segment.ToEnvelopePoint == 3 &&
          std::fabs(segment.End.y - (2000.0f - offset)) < 1e-2f) {
        left = true;
      }
    }
    EXPECT_TRUE(left) << offset;
    ASSERT_FALSE(lane->IsEmpty());
    ExpectNear(lane->GetSegment(lane->GetSegmentCount() - 1).End, {950.0f + offset, 3000.0f},
               "lane end");
  }
}

TEST(FormationEnvelop, AdjustStartJoinsTheLane) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services, Route({{1000, 1000}, {1000, 2000}}), 10.0f, {0.0f}, 0, 0);
  TPath lane = Route({{1000, 1000}, {1000, 2000}, {1000, 3000}, {1000, 4000}});
  // Beside the second segment's start: its End lies ahead within 45 degrees.
  EXPECT_FALSE(envelope.AdjustStart(lane, {1100, 2050}, {1000, 9000}, nullptr));
  ASSERT_EQ(lane.GetSegmentCount(), 2u);
  ExpectNear(lane.GetSegment(0).Start, {1100.0f, 2050.0f}, "entry leg");
  ExpectNear(lane.GetSegment(0).End, {1000.0f, 3000.0f}, "joins");
  ExpectNear(lane.GetSegment(1).End, {1000.0f, 4000.0f}, "lane end");

  // Every segment behind the member: the lane is dropped and the member goes straight to D.
  TPath behind = Route({{1000, 1000}, {1000, 2000}});
  EXPECT_TRUE(envelope.AdjustStart(behind, {1000, 3000}, {5000, 5000}, nullptr));
  ASSERT_EQ(behind.GetSegmentCount(), 1u);
  ExpectNear(behind.GetSegment(0).Start, {1000.0f, 3000.0f}, "from U");
  ExpectNear(behind.GetSegment(0).End, {5000.0f, 5000.0f}, "to D");
}

TEST(FormationEnvelop, AdjustStartFarFromTheLaneJoinsAtTheCircle) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services, Route({{1000, 1000}, {1000, 2000}}), 10.0f, {0.0f}, 0, 0);
  // One long segment whose Start is within 60000 of the member and whose End is beyond.
  TPath lane = Route({{10000, 10000}, {10000, 200000}});
  EXPECT_FALSE(envelope.AdjustStart(lane, {10000, 0}, {10000, 300000}, nullptr));
  ASSERT_EQ(lane.GetSegmentCount(), 2u);
  ExpectNear(lane.GetSegment(0).End, {10000.0f, 60000.0f}, "circle");
  ExpectNear(lane.GetSegment(1).End, {10000.0f, 200000.0f}, "lane end");
}

TEST(FormationEnvelop, AdjustEnd) {
  FakeEnvelopServices services;
  TFormationEnvelop envelope;
  envelope.Construct(services, Route({{1000, 1000}, {1000, 2000}}), 10.0f, {0.0f}, 0, 0);
  // One segment: nothing examined, only the exit leg from the member remains.
  TPath single = Route({{1000, 1000}, {1000, 2000}});
  envelope.AdjustEnd(single, {1200, 1200}, {3000, 3000}, nullptr);
  ASSERT_EQ(single.GetSegmentCount(), 1u);
  ExpectNear(single.GetSegment(0).Start, {1200.0f, 1200.0f}, "from U");
  ExpectNear(single.GetSegment(0).End, {3000.0f, 3000.0f}, "to D");

  // D beside the end of the second segment, which ends nearest to it and lies ahead of it within
  // 45 degrees: the lane is left at that segment's start, then the exit leg.
  TPath lane = Route({{1000, 1000}, {1000, 2000}, {1000, 3000}, {1000, 4000}});
  envelope.AdjustEnd(lane, {1000, 900}, {1100, 3050}, nullptr);
  ASSERT_EQ(lane.GetSegmentCount(), 2u);
  ExpectNear(lane.GetSegment(0).End, {1000.0f, 2000.0f}, "kept");
  ExpectNear(lane.GetSegment(1).Start, {1000.0f, 2000.0f}, "exit from the lane");
  ExpectNear(lane.GetSegment(1).End, {1100.0f, 3050.0f}, "exit");

  // D far from a long lane: the lane ends where it enters the circle of 20000 around D.
  TPath longLane = Route({{10000, 10000}, {10000, 100000}, {10000, 200000}});
  envelope.AdjustEnd(longLane, {10000, 0}, {10000, 205000}, nullptr);
  ASSERT_EQ(longLane.GetSegmentCount(), 3u);
  // Floats near 185000 are 1/64 apart.
  EXPECT_NEAR(longLane.GetSegment(1).End.y, 185000.0f, 0.1f);
  EXPECT_NEAR(longLane.GetSegment(1).End.x, 10000.0f, 0.1f);
  ExpectNear(longLane.GetSegment(2).End, {10000.0f, 205000.0f}, "exit");
}

TEST(FormationEnvelop, LanePathCarriesTheEnvelope) {
  FakeEnvelopServices services;
  auto *envelope = new TFormationEnvelop;
  envelope->Construct(services, Route({{1000, 1000}, {1000, 2000}, {1000, 3000}}), 10.0f,
                      {0.0f, 5.0f}, 0, 0);
  envelope->Compute();
  TPath out;
  EXPECT_TRUE(envelope->GetLanePath(nullptr, 5.0f, {0, 0}, {0, 0}, out, false, false));
  EXPECT_EQ(out.GetEnvelope(), envelope);
  EXPECT_EQ(out.GetLaneOffset(), 5.0f);
  EXPECT_EQ(out.GetSegmentCount(), 2u);
  EXPECT_FALSE(envelope->GetLanePath(nullptr, 7.0f, {0, 0}, {0, 0}, out, false, false));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(envelope->GetLanePath(nullptr, 0.0f, {0, 0}, {0, 0}, out, false, false));
  envelope->Kill();
  EXPECT_EQ(out.GetEnvelope(), nullptr);
  EXPECT_EQ(out.GetSegmentCount(), 2u);
  delete envelope;
}

TEST(FormationEnvelop, VectorAngle) {
  const float halfPi = std::numbers::pi_v<float> / 2.0f;
  EXPECT_NEAR(TFormationEnvelop::VectorAngle({1, 0}, {0, 1}), halfPi, 1e-6f);
  EXPECT_NEAR(TFormationEnvelop::VectorAngle({0, 1}, {1, 0}), -halfPi, 1e-6f);
  TestSupport::MessageBoxCapture boxes;
  EXPECT_EQ(TFormationEnvelop::VectorAngle({0, 0}, {1, 0}), 0.0f);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Requests()[0].text.find(u"Il ne faut pas appeller VectorAngle avec un vecteur nul!"),
            std::u16string::npos);
}

} // namespace
} // namespace Qelvane::IA
