#include "ia/groups/IAStrategicPath.h"
#include "ia/movement/Path.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

TIAStrategicPath PathThrough(const std::vector<Vector2> &points) {
  TPath path;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    path.AddSegmentRaw(TSegmentPath(points[i], points[i + 1]));
  }
  return TIAStrategicPath(path, 0);
}

std::vector<Vector2> PointsOf(const TIAStrategicPath &path) {
  return {path.GetPoints().begin(), path.GetPoints().end()};
}

TEST(IAStrategicPathTest, BuildsFromSegmentsAndStraightForm) {
  const TIAStrategicPath straight(0, 0, 3, 4);
  EXPECT_EQ(PointsOf(straight), (std::vector<Vector2>{{0, 0}, {3, 4}}));
  EXPECT_EQ(straight.GetLength(), 5.0f);

  TPath path;
  path.AddSegmentRaw(TSegmentPath({0, 0}, {3, 4}));
  path.AddSegmentRaw(TSegmentPath({3, 4}, {3, 10}));
  path.AddSegmentRaw(TSegmentPath({3, 10}, {6, 14}));
  const TIAStrategicPath fromFirst(path, 0);
  EXPECT_EQ(PointsOf(fromFirst), (std::vector<Vector2>{{0, 0}, {3, 4}, {3, 10}, {6, 14}}));
  EXPECT_EQ(fromFirst.GetLength(), 16.0f);
  const TIAStrategicPath fromSecond(path, 1);
  EXPECT_EQ(PointsOf(fromSecond), (std::vector<Vector2>{{3, 4}, {3, 10}, {6, 14}}));
  EXPECT_EQ(fromSecond.GetLength(), 11.0f);
  EXPECT_TRUE(TIAStrategicPath(TPath(), 0).GetPoints().empty());
  EXPECT_TRUE(TIAStrategicPath(path, 3).GetPoints().empty());

  const TIAStrategicPath copy(fromFirst);
  EXPECT_EQ(PointsOf(copy), PointsOf(fromFirst));
  EXPECT_EQ(copy.GetLength(), fromFirst.GetLength());
}

TEST(IAStrategicPathTest, ThinKeepsOnlyPointsThatLeaveTheTolerance) {
  struct Case {
    const char *Name;
    std::vector<Vector2> Points;
    float Tolerance;
    std::vector<Vector2> Kept;
  };
  std::vector<Vector2> line;
  for (int i = 0; i < 10; ++i) {
    line.push_back({10.0f * i, 0.0f});
  }
  const Case cases[] = {
      {"straight ten points", line, 1.0f, {{0, 0}, {90, 0}}},
      // The bump at x = 30 is within 5 of the chord, not within 1.
      {"bump within tolerance",
       {{0, 0}, {10, 0}, {20, 0}, {30, 4}, {40, 0}, {50, 0}},
       5.0f,
       {{0, 0}, {50, 0}}},
      {"bump beyond tolerance",
       {{0, 0}, {10, 0}, {20, 0}, {30, 4}, {40, 0}, {50, 0}},
       1.0f,
       {{0, 0}, {20, 0}, {30, 4}, {40, 0}, {50, 0}}},
      {"corner", {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}}, 1.0f, {{0, 0}, {20, 0}, {20, 20}}},
      {"two points", {{0, 0}, {5, 5}}, 1.0f, {{0, 0}, {5, 5}}},
      // A closed loop: the chord back to the start has no direction; distances to the point count.
      {"loop", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 1.0f, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
  };
  for (const Case &c : cases) {
    TIAStrategicPath path = PathThrough(c.Points);
    const float length = path.GetLength();
    path.Thin(c.Tolerance);
    EXPECT_EQ(PointsOf(path), c.Kept) << c.Name;
    EXPECT_EQ(path.GetLength(), length) << c.Name;
  }
}

TEST(IAStrategicPathTest, LengthAddsFourLanesThenTheRest) {
  // A long first leg then seven unit legs: one after another every 1 is lost against 1e8 (its
  // spacing is 8), while four lanes gather 2 + 2 + 2 beside it and the sum rounds up to 1e8 + 8.
  std::vector<Vector2> points{{0, 0}};
  for (int i = 0; i < 8; ++i) {
    points.push_back({float(i), 1.0e8f});
  }
  EXPECT_EQ(PathThrough(points).GetLength(), 100000008.0f);
}

TEST(IAStrategicPathTest, PoolGivesBackFreeChunks) {
  delete new TIAStrategicPath(0, 0, 1, 1);
  EXPECT_GT(ReleaseStrategicPathPoolChunks(), 0u);
  EXPECT_EQ(ReleaseStrategicPathPoolChunks(), 0u);
}

} // namespace
} // namespace Qelvane::IA
