#include "ia/movement/Path.h"

#include "core/files/MemoryStream.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

using PathBytes = std::vector<std::uint8_t>;

PathBytes PathSaveBytes(const TPath &path) {
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    path.FillState(writer);
  }
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return PathBytes(data, data + stream.GetSize());
}

bool PathLoadBytes(TPath &path, const PathBytes &bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  TStreamSaveReader reader(stream);
  return path.LoadState(reader);
}

template <class T> T PathBytesValue(const PathBytes &bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// A path through the points, off road.
TPath PathThrough(std::initializer_list<Vector2> points, std::uint16_t road = kNoPathId) {
  TPath path;
  const Vector2 *previous = nullptr;
  for (const Vector2 &point : points) {
    if (previous != nullptr) {
      path.AddSegmentRaw(TSegmentPath(*previous, point, road));
    }
    previous = &point;
  }
  return path;
}

TEST(PathSave, SegmentsTakeTwentyTwoBytesInTheirOrder) {
  TPath path;
  TSegmentPath segment({1, 2}, {3, 4}, 7);
  segment.ToEnvelopePoint = 8;
  segment.FromEnvelopePoint = 9;
  path.AddSegmentRaw(segment);
  path.AddSegmentRaw(TSegmentPath({3, 4}, {5, 6}));
  path.SetSharedRoute(true);
  const PathBytes bytes = PathSaveBytes(path);
  ASSERT_EQ(bytes.size(), 1u + 4u + 22u * 2u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(PathBytesValue<std::uint32_t>(bytes, 1), 2u);
  EXPECT_EQ(PathBytesValue<float>(bytes, 5), 1.0f);
  EXPECT_EQ(PathBytesValue<float>(bytes, 9), 2.0f);
  EXPECT_EQ(PathBytesValue<float>(bytes, 13), 3.0f);
  EXPECT_EQ(PathBytesValue<float>(bytes, 17), 4.0f);
  EXPECT_EQ(PathBytesValue<std::uint16_t>(bytes, 21), 7);
  EXPECT_EQ(PathBytesValue<std::uint16_t>(bytes, 23), 8);
  EXPECT_EQ(PathBytesValue<std::uint16_t>(bytes, 25), 9);
  EXPECT_EQ(PathBytesValue<std::uint16_t>(bytes, 27 + 16), kNoPathId);
}

TEST(PathSave, LoadAppendsAfterTheSegmentsHeld) {
  TPath saved = PathThrough({{0, 0}, {100, 0}, {100, 100}}, 3);
  saved.GetSegment(1).FromEnvelopePoint = 4;
  TPath loaded = PathThrough({{-50, 0}, {0, 0}});
  ASSERT_TRUE(PathLoadBytes(loaded, PathSaveBytes(saved)));
  ASSERT_EQ(loaded.GetSegmentCount(), 3u);
  EXPECT_EQ(loaded.GetSegment(0), TSegmentPath({-50, 0}, {0, 0}));
  EXPECT_EQ(loaded.GetSegment(1), saved.GetSegment(0));
  EXPECT_EQ(loaded.GetSegment(2), saved.GetSegment(1));
  EXPECT_FALSE(loaded.IsSharedRoute());
}

TEST(PathSave, ATruncatedSaveKeepsTheWholeSegmentsAndFails) {
  PathBytes bytes = PathSaveBytes(PathThrough({{0, 0}, {100, 0}, {100, 100}}));
  bytes.resize(bytes.size() - 1);
  TPath loaded;
  EXPECT_FALSE(PathLoadBytes(loaded, bytes));
  EXPECT_EQ(loaded.GetSegmentCount(), 1u);
  // A huge count on few bytes reads what is there and stops.
  PathBytes huge = {0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(PathLoadBytes(loaded, huge));
}

TEST(PathCost, RoadSegmentsCostLessWithABonus) {
  TPath path;
  path.AddSegmentRaw(TSegmentPath({0, 0}, {3, 0}, 2));
  path.AddSegmentRaw(TSegmentPath({3, 0}, {3, 4}));
  EXPECT_FLOAT_EQ(path.GetCost(0.0f), 7.0f);
  EXPECT_FLOAT_EQ(path.GetCost(0.5f), 2.0f + 4.0f);
  EXPECT_FLOAT_EQ(path.GetCostBetween(1, 1, 0.5f), 4.0f);
  EXPECT_EQ(path.GetCostBetween(1, 0, 0.0f), 0.0f);
  EXPECT_EQ(TPath().GetCost(0.0f), 0.0f);
}

TEST(PathCost, FourLanesAreAddedHighToLowThenTheRest) {
  // Lengths 1e8, 3, 3, 2, 1: ((2 + 3) + 3) + 1e8 is exactly 1e8 + 8, and the fifth 1 is lost
  // after it; added one by one from the first, every small length would be lost.
  TPath path;
  const float lengths[] = {1e8f, 3.0f, 3.0f, 2.0f, 1.0f};
  for (float length : lengths) {
    path.AddSegmentRaw(TSegmentPath({0, 0}, {length, 0}));
  }
  EXPECT_EQ(path.GetCost(0.0f), 100000008.0f);
}

TEST(PathProgress, RemainingLengthFromThePointOn) {
  const TPath path = PathThrough({{0, 0}, {100, 0}, {100, 100}});
  TPathProgress progress{&path, {40, 0}, 0};
  EXPECT_FLOAT_EQ(progress.GetRemainingLength(), 160.0f);
  EXPECT_EQ(TPathProgress{}.GetRemainingLength(), 0.0f);
}

TEST(PathNormalise, ShortSegmentsOnlyBecomeOneSegment) {
  TPath path = PathThrough({{0, 0}, {10, 0}, {20, 0}, {20, 10}}, 5);
  path.Normalise();
  ASSERT_EQ(path.GetSegmentCount(), 1u);
  EXPECT_EQ(path.GetSegment(0), TSegmentPath({0, 0}, {20, 10}));
  EXPECT_EQ(path.GetSegment(0).FromEnvelopePoint, kNoPathId);
}

TEST(PathNormalise, OffRoadReversalsFoldAndRoadOnesStay) {
  TPath offRoad = PathThrough({{0, 0}, {100, 0}, {50, 0}, {50, 80}});
  offRoad.Normalise();
  ASSERT_EQ(offRoad.GetSegmentCount(), 2u);
  EXPECT_EQ(offRoad.GetSegment(0), TSegmentPath({0, 0}, {50, 0}));
  EXPECT_EQ(offRoad.GetSegment(1), TSegmentPath({50, 0}, {50, 80}));

  TPath onRoad = PathThrough({{0, 0}, {100, 0}, {50, 0}}, 1);
  onRoad.Normalise();
  EXPECT_EQ(onRoad.GetSegmentCount(), 2u);

  // A short segment in the middle goes; the rest is kept as it was.
  TPath withShort = PathThrough({{0, 0}, {100, 0}, {110, 0}, {110, 100}});
  withShort.Normalise();
  ASSERT_EQ(withShort.GetSegmentCount(), 2u);
  EXPECT_EQ(withShort.GetSegment(1), TSegmentPath({110, 0}, {110, 100}));
}

TEST(PathBuild, FilteredAppendDropsWhatGoesNowhere) {
  TPath path;
  path.AddSegmentFiltered(TSegmentPath({0, 0}, {10, 0}));
  EXPECT_TRUE(path.IsEmpty());
  path.AddSegmentFiltered(TSegmentPath({0, 0}, {100, 0}));
  // Starts within 26 of the last Start.
  path.AddSegmentFiltered(TSegmentPath({20, 0}, {20, 100}));
  EXPECT_EQ(path.GetSegmentCount(), 1u);
  // Runs back against the way it joins.
  path.AddSegmentFiltered(TSegmentPath({100, 0}, {40, 0}));
  EXPECT_EQ(path.GetSegmentCount(), 1u);
  // A true turn: joined onto the last segment's End.
  path.AddSegmentFiltered(TSegmentPath({80, 0}, {80, 100}));
  ASSERT_EQ(path.GetSegmentCount(), 2u);
  EXPECT_EQ(path.GetSegment(0).End, (Vector2{80, 0}));
  // Joining backwards along the segment before the last is refused.
  path.AddSegmentFiltered(TSegmentPath({10, 0}, {10, 200}));
  EXPECT_EQ(path.GetSegmentCount(), 2u);
}

TEST(PathBuild, JoinedAppendsAndErase) {
  TPath path = PathThrough({{0, 0}, {100, 0}});
  path.AddSegment(TSegmentPath({110, 10}, {200, 10}));
  EXPECT_EQ(path.GetSegment(0).End, (Vector2{110, 10}));
  path.EraseSegments(1, 1);
  EXPECT_EQ(path.GetSegmentCount(), 2u);
  path.ReverseOrder();
  EXPECT_EQ(path.GetSegment(0).Start, (Vector2{110, 10}));
  path.EraseSegments(0, 5);
  EXPECT_TRUE(path.IsEmpty());
}

TEST(PathTrim, TruncateAndTrimCutAtTheDistance) {
  TPath truncated = PathThrough({{0, 0}, {100, 0}, {200, 0}});
  truncated.TruncateToLength(150.0f);
  ASSERT_EQ(truncated.GetSegmentCount(), 2u);
  EXPECT_EQ(truncated.GetSegment(1).End, (Vector2{150, 0}));
  TPath trimmed = PathThrough({{0, 0}, {100, 0}, {200, 0}});
  trimmed.TrimFromStart(150.0f);
  ASSERT_EQ(trimmed.GetSegmentCount(), 1u);
  EXPECT_EQ(trimmed.GetSegment(0).Start, (Vector2{150, 0}));
  // A cut that leaves a short piece removes it; a path shorter than the length stays whole.
  TPath nearEnd = PathThrough({{0, 0}, {100, 0}, {200, 0}});
  nearEnd.TruncateToLength(110.0f);
  EXPECT_EQ(nearEnd.GetSegmentCount(), 1u);
  nearEnd.TruncateToLength(500.0f);
  EXPECT_EQ(nearEnd.GetSegmentCount(), 1u);
}

TEST(PathQuery, CircleCrossingForwardBackwardAndMiss) {
  const TPath path = PathThrough({{0, 0}, {100, 0}, {100, 100}});
  const TPathCrossing ahead = path.FindCircleCrossing({100, 50}, 10.0f, false);
  EXPECT_EQ(ahead.SegmentIndex, 1u);
  EXPECT_EQ(ahead.Point.x, 100.0f);
  EXPECT_NEAR(ahead.Point.y, 40.0f, 1e-3f);
  const TPathCrossing behind = path.FindCircleCrossing({50, 0}, 10.0f, true);
  EXPECT_EQ(behind.SegmentIndex, 0u);
  EXPECT_NEAR(behind.Point.x, 60.0f, 1e-3f);
  EXPECT_EQ(behind.Point.y, 0.0f);
  const TPathCrossing miss = path.FindCircleCrossing({500, 500}, 10.0f, false, 1, {100, 20});
  EXPECT_EQ(miss.SegmentIndex, 0u);
  EXPECT_EQ(miss.Point, (Vector2{100, 20}));
  const TPathCrossing backMiss = path.FindCircleCrossing({500, 500}, 10.0f, true);
  EXPECT_EQ(backMiss.SegmentIndex, 1u);
  EXPECT_EQ(backMiss.Point, (Vector2{100, 100}));
}

TEST(PathQuery, ProjectionInsideTheBoxOnly) {
  Vector2 out{};
  EXPECT_TRUE(ProjectPointOnSegment(TSegmentPath({0, 0}, {10, 10}), {0, 10}, out));
  EXPECT_EQ(out, (Vector2{5, 5}));
  // Parallel to an axis: never an inner foot; the nearer end, End on a tie.
  EXPECT_FALSE(ProjectPointOnSegment(TSegmentPath({0, 0}, {10, 0}), {3, 5}, out));
  EXPECT_EQ(out, (Vector2{0, 0}));
  EXPECT_FALSE(ProjectPointOnSegment(TSegmentPath({0, 0}, {10, 0}), {5, 5}, out));
  EXPECT_EQ(out, (Vector2{10, 0}));
}

TEST(PathQuery, PointListIsEveryStartThenTheLastEnd) {
  evector<Vector3> points;
  PathThrough({{0, 0}, {100, 0}, {100, 100}}).ToPointList(points);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[2], (Vector3{100, 100, 0}));
  TPath().ToPointList(points);
  EXPECT_TRUE(points.empty());
}

// Ground points on the plane, a fixed reach.
class FlatReach final : public IReachProbe {
public:
  explicit FlatReach(float reach) : Reach(reach) {}
  Vector3 GetGroundPoint(const Vector2 &point) const override { return {point.x, point.y, 0.0f}; }
  float GetReach(const Vector3 &, const Vector3 &) const override { return Reach; }
  float Reach;
};

TEST(PathReach, CutWhereTheReachCircleIsEnteredOrByBisection) {
  const Vector3 target{1800, 100, 0};
  // The reach circle of 400 is entered at x = 1800 − sqrt(400² − 100²), from where 500 reaches.
  TPath entered = PathThrough({{0, 0}, {1000, 0}, {2000, 0}, {2000, 500}});
  entered.CutAtReach(target, 400.0f, FlatReach(500.0f));
  ASSERT_EQ(entered.GetSegmentCount(), 2u);
  EXPECT_EQ(entered.GetSegment(1).Start, (Vector2{1000, 0}));
  EXPECT_NEAR(entered.GetSegment(1).End.x, 1800.0f - std::sqrt(150000.0f), 0.01f);
  EXPECT_EQ(entered.GetSegment(1).RoadEdge, kNoPathId);
  // A reach of 300 fails at the crossing: halvings from the End at t = 0.5, 0.25, 0.375, 0.4375,
  // 0.46875, 0.484375 of the way back reach at all but the first and the last.
  TPath bisected = PathThrough({{0, 0}, {1000, 0}, {2000, 0}, {2000, 500}});
  bisected.CutAtReach(target, 400.0f, FlatReach(300.0f));
  ASSERT_EQ(bisected.GetSegmentCount(), 2u);
  EXPECT_EQ(bisected.GetSegment(1).End, (Vector2{1531.25f, 0}));
  // No End within reach: unchanged.
  TPath far = PathThrough({{0, 0}, {1000, 0}});
  far.CutAtReach(target, 400.0f, FlatReach(500.0f));
  EXPECT_EQ(far.GetSegment(0).End, (Vector2{1000, 0}));
}

TEST(PathEnvelope, ALaneCopyKeepsItsEnvelopeUntilItDies) {
  auto *envelope = new TFormationEnvelop;
  TPath lane = PathThrough({{0, 0}, {100, 0}});
  lane.SetEnvelope(envelope, 2.5f);
  const TPath copy = lane;
  EXPECT_EQ(copy.GetEnvelope(), envelope);
  EXPECT_EQ(copy.GetLaneOffset(), 2.5f);
  envelope->Kill();
  EXPECT_EQ(copy.GetEnvelope(), nullptr);
  EXPECT_EQ(lane.GetEnvelope(), nullptr);
  EXPECT_EQ(copy.GetSegmentCount(), 1u);
  delete envelope;
}

TEST(PathBuild, ConstructionTakesTheListOver) {
  TSegmentPathList list;
  for (int i = 0; i < 6; ++i) {
    list.push_back(TSegmentPath({float(i), 0}, {float(i + 1), 0}));
  }
  const TPath path(list);
  EXPECT_EQ(path.GetSegmentCount(), 6u);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(path.GetLaneOffset(), -1.0f);
}

} // namespace
} // namespace Qelvane::IA
