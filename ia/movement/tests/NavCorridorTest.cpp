#include "ia/movement/NavCorridor.h"

#include "ia/groups/PathRequest.h"
#include "ia/movement/Path.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

TEST(NavCorridor, SixtyFiveCrossingsBecomeSixtyFiveSegmentsInOrder) {
  const TPathRequest request;
  TNavCorridor corridor;
  corridor.InitCorridor(request);
  for (std::uint16_t i = 0; i < 65; ++i) {
    TNavCrossing crossing;
    crossing.Start = {float(i), 0.0f};
    crossing.End = {float(i + 1), 0.0f};
    crossing.Values[0] = std::uint16_t(i == 7 ? kNoPathId : 100 + i);
    crossing.Values[1] = 5;
    crossing.Values[2] = 6;
    corridor.AppendCrossing(crossing);
  }
  EXPECT_TRUE(corridor.GetCrossings().UsesHeapBlock());
  EXPECT_EQ(corridor.GetRequest(), &request);

  TPath path;
  path.AddSegmentRaw(TSegmentPath({-9, -9}, {-8, -8}));
  corridor.ConvertCorridorToPath(path);
  ASSERT_EQ(path.GetSegmentCount(), 65u);
  for (std::uint32_t i = 0; i < 65; ++i) {
    const TSegmentPath &segment = path.GetSegment(i);
    EXPECT_EQ(segment.Start, (Vector2{float(i), 0.0f}));
    EXPECT_EQ(segment.RoadEdge, i == 7 ? kNoPathId : 100 + i);
    EXPECT_EQ(segment.FromEnvelopePoint, kNoPathId);
    EXPECT_EQ(segment.ToEnvelopePoint, kNoPathId);
  }
}

TEST(NavCorridor, AnEmptyCorridorGivesAnEmptyPath) {
  const TPathRequest request;
  TNavCorridor corridor;
  corridor.InitCorridor(request);
  TPath path;
  path.AddSegmentRaw(TSegmentPath({0, 0}, {100, 0}));
  corridor.ConvertCorridorToPath(path);
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_FALSE(corridor.GetCrossings().UsesHeapBlock());
}

} // namespace
} // namespace Qelvane::IA
