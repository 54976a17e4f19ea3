#include "ia/groups/PathFinder.h"
#include "ia/groups/TargetFactory.h"
#include "ia/groups/TargetFormation.h"
#include "ia/groups/TargetPosition.h"

#include "core/files/MemoryStream.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Qelvane::IA {
namespace {

// A finder that answers every request with a two-segment detour through (1000, 1000), and
// records what it was asked.
class RecordingFinder final : public IPathFinder {
public:
  bool FindPath(const TPathRequest &request, TPath &path, IPathWorld &) override {
    Requests.push_back(request);
    if (!Succeed) {
      return false;
    }
    if (AnswerDetour) {
      path.AddSegment(TSegmentPath(request.Start, {1000, 1000}));
      path.AddSegment(TSegmentPath({1000, 1000}, request.End));
    }
    return true;
  }
  std::vector<TPathRequest> Requests;
  bool Succeed = true;
  bool AnswerDetour = true;
};

class RecordingWorld final : public IPathWorld {
public:
  IPathFinder &GetDefaultFinder() override { return Finder; }
  const TMapInfo *GetMapInfo() const override { return nullptr; }
  Vector2 GetDeparturePoint(const TBaseUnite &unit) const override { return Points.at(&unit); }
  Vector2 GetArrivalPoint(const TBaseUnite &unit) const override {
    const Vector2 p = Points.at(&unit);
    return {p.x + 1.0f, p.y};
  }
  RecordingFinder Finder;
  std::map<const TBaseUnite *, Vector2> Points;
};

using TargetBytes = std::vector<std::uint8_t>;

TargetBytes TargetSaveBytes(const TTarget *target) {
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    SaveTarget(target, writer);
  }
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return TargetBytes(data, data + stream.GetSize());
}

std::unique_ptr<TTarget> TargetLoadBytes(const TargetBytes &bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  TStreamSaveReader reader(stream);
  return LoadTarget(reader);
}

TPathMover MoverAt(RecordingWorld *world, const Vector3 &position) {
  TPathMover mover;
  mover.World = world;
  mover.Position = position;
  mover.RoadWeight = 0.5f;
  mover.MovementKind = 3;
  return mover;
}

TEST(TargetPosition, RoadModeRecomputesOnlyWhenTheRoadFlagChanges) {
  RecordingWorld world;
  TPathMover mover = MoverAt(&world, {0, 0, 0});
  TTargetPositionDefaultPathFind target({500, 0, 7}, kPathSearchLayerWithRoads, 0);
  EXPECT_TRUE(target.RefreshPath(0.0f, mover));
  ASSERT_EQ(world.Finder.Requests.size(), 1u);
  EXPECT_EQ(world.Finder.Requests[0].Mode, kPathSearchLayerWithRoads);
  EXPECT_EQ(world.Finder.Requests[0].RoadWeight, 0.5f);
  EXPECT_EQ(world.Finder.Requests[0].MovementKind, 3);
  EXPECT_EQ(world.Finder.Requests[0].End, (Vector2{500, 0}));
  EXPECT_EQ(target.GetPath().GetSegmentCount(), 2u);
  EXPECT_FALSE(target.RefreshPath(1.0f, mover));
  mover.RoadFlag = true;
  EXPECT_TRUE(target.RefreshPath(2.0f, mover));
  ASSERT_EQ(world.Finder.Requests.size(), 2u);
  EXPECT_EQ(world.Finder.Requests[1].Mode, kPathSearchLayer);
  EXPECT_FALSE(target.RefreshPath(3.0f, mover));
  EXPECT_EQ(world.Finder.Requests.size(), 2u);
}

TEST(TargetPosition, AGivenPathIsKeptThroughOneRefresh) {
  RecordingWorld world;
  const TPathMover mover = MoverAt(&world, {0, 0, 0});
  TPath given;
  given.AddSegmentRaw(TSegmentPath({0, 0}, {300, 400}));
  TTargetPositionDefaultPathFind target(given, kPathSearchLayer, 1);
  EXPECT_EQ(target.GetDestination(), (Vector3{300, 400, 0}));
  EXPECT_EQ(target.GetPathLength(), 500.0f);
  EXPECT_TRUE(target.GetCreationFlag());
  EXPECT_FALSE(target.RefreshPath(0.0f, mover));
  EXPECT_EQ(target.GetPath().GetSegmentCount(), 1u);
  EXPECT_TRUE(world.Finder.Requests.empty());
  EXPECT_TRUE(target.RefreshPath(1.0f, mover));
  EXPECT_EQ(world.Finder.Requests.size(), 1u);
  EXPECT_EQ(target.GetPath().GetSegmentCount(), 2u);
}

TEST(TargetPosition, OverridesReplaceTheUnitsWeightsAndFailuresLeaveTheRouteEmpty) {
  RecordingWorld world;
  const TPathMover mover = MoverAt(&world, {0, 0, 0});
  TTargetPositionDefaultPathFind target({500, 0, 0}, kPathSearchLayerWithRoads, 0);
  target.SetOverrides(2.0f, 3.0f);
  target.RefreshPath(0.0f, mover);
  EXPECT_EQ(world.Finder.Requests.back().RoadWeight, 2.0f);
  EXPECT_EQ(world.Finder.Requests.back().SecondWeight, 3.0f);
  world.Finder.Succeed = false;
  target.ComputePath(mover);
  EXPECT_TRUE(target.GetPath().IsEmpty());
  EXPECT_EQ(target.GetPathLength(), 0.0f);
  // A search that succeeds with nothing to do gets the straight segment.
  world.Finder.Succeed = true;
  world.Finder.AnswerDetour = false;
  target.ComputePath(mover);
  ASSERT_EQ(target.GetPath().GetSegmentCount(), 1u);
  EXPECT_EQ(target.GetPath().GetSegment(0).RoadEdge, kNoPathId);
}

TEST(TargetPosition, RemainingDistanceAndRoadSegments) {
  TPath given;
  given.AddSegmentRaw(TSegmentPath({0, 0}, {100, 0}, 4));
  given.AddSegmentRaw(TSegmentPath({100, 0}, {100, 50}));
  TTargetFormation target(kPathSearchLayer, given);
  EXPECT_EQ(target.GetRemainingDistance({30, 0}, 0), 120.0f);
  EXPECT_EQ(target.GetRemainingDistance({30, 0}, 9), 0.0f);
  EXPECT_TRUE(target.IsRoadSegment(0));
  EXPECT_FALSE(target.IsRoadSegment(1));
  TPath rest;
  target.AppendRemainingSegments(rest, 0);
  EXPECT_EQ(rest.GetSegmentCount(), 1u);
  const TTargetFormation empty;
  EXPECT_EQ(empty.GetDestination().x, std::numeric_limits<float>::infinity());
}

TEST(TargetFormation, OverWhenTheEffectiveModeLeavesTheLastOne) {
  TPath given;
  given.AddSegmentRaw(TSegmentPath({0, 0}, {100, 0}));
  // Last mode bits start at 0: a formation for mode 0 is not over, one for mode 2 is.
  const TTargetFormation roadGraph(kPathSearchRoadGraph, given);
  TPathMover mover;
  EXPECT_FALSE(roadGraph.NeedsNewPath(0.0f, mover));
  const TTargetFormation roads(kPathSearchLayerWithRoads, given);
  EXPECT_TRUE(roads.NeedsNewPath(0.0f, mover));
  EXPECT_EQ(roads.GetTargetKind(), kTargetFormation);
}

TEST(TargetFactory, RecordsRoundTripByTheirKind) {
  TPath given;
  given.AddSegmentRaw(TSegmentPath({0, 0}, {100, 0}, 9));
  TTargetPositionDefaultPathFind position(given, kPathSearchLayerWithRoads, 1);
  position.SetOverrides(1.5f, 2.5f);
  const TTargetFormation formation(kPathSearchLayer, given);
  for (const TTargetWithPath *saved : {static_cast<const TTargetWithPath *>(&position),
                                       static_cast<const TTargetWithPath *>(&formation)}) {
    const TargetBytes bytes = TargetSaveBytes(saved);
    const std::size_t pathTarget = 4 + 1 + 4 + 22 + 4 * 4 + 2;
    EXPECT_EQ(bytes.size(), saved == &position ? pathTarget + 12 : pathTarget);
    const std::unique_ptr<TTarget> loaded = TargetLoadBytes(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTargetKind(), saved->GetTargetKind());
    EXPECT_EQ(TargetSaveBytes(loaded.get()), bytes);
    const auto *withPath = static_cast<const TTargetWithPath *>(loaded.get());
    EXPECT_EQ(withPath->GetFlags(), saved->GetFlags());
    EXPECT_EQ(withPath->GetPath().GetSegment(0).RoadEdge, 9);
    EXPECT_EQ(withPath->GetDestination(), saved->GetDestination());
  }
}

TEST(TargetFactory, NoTargetUnknownCodesAndShortBytes) {
  const TargetBytes none = TargetSaveBytes(nullptr);
  EXPECT_EQ(none, TargetBytes(4, 0));
  EXPECT_EQ(TargetLoadBytes(none), nullptr);
  for (std::int32_t code : {1, 3, 5, 77, -1}) {
    TargetBytes bytes(4);
    std::memcpy(bytes.data(), &code, 4);
    EXPECT_EQ(TargetLoadBytes(bytes), nullptr) << code;
  }
  TTargetPositionDefaultPathFind position({1, 2, 3}, kPathSearchLayer, 0);
  TargetBytes cut = TargetSaveBytes(&position);
  cut.pop_back();
  EXPECT_EQ(TargetLoadBytes(cut), nullptr);
}

TEST(TargetRobustness, MutatedAndTruncatedRecordsLoadWholeOrNotAtAll) {
  TPath given;
  given.AddSegmentRaw(TSegmentPath({0, 0}, {100, 0}, 9));
  given.AddSegmentRaw(TSegmentPath({100, 0}, {100, 300}));
  given.AddSegmentRaw(TSegmentPath({100, 300}, {400, 300}));
  TTargetPositionDefaultPathFind position(given, kPathSearchLayerWithRoads, 1);
  const TargetBytes saved = TargetSaveBytes(&position);
  for (std::size_t size = 0; size < saved.size(); ++size) {
    EXPECT_EQ(TargetLoadBytes(TargetBytes(saved.begin(), saved.begin() + size)), nullptr) << size;
  }
  for (std::size_t at = 0; at < saved.size(); ++at) {
    for (std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(0x80)}) {
      TargetBytes mutated = saved;
      mutated[at] = value;
      const std::unique_ptr<TTarget> loaded = TargetLoadBytes(mutated);
      if (loaded != nullptr) {
        // What loads is a whole target: it answers and saves again.
        (void)loaded->GetDestination();
        (void)loaded->GetRemainingDistance({0, 0}, 1);
        EXPECT_FALSE(TargetSaveBytes(loaded.get()).empty());
      }
    }
  }
}

TEST(PathFinderFallback, UnitsResolveOnlyTheirOwnEnds) {
  RecordingWorld world;
  alignas(8) static const char toUnitStorage = 0;
  const auto *toUnit = reinterpret_cast<const TBaseUnite *>(&toUnitStorage);
  world.Points[toUnit] = {700, 800};
  TPathRequest request({1, 2}, {3, 4}, nullptr, toUnit, 0.0f, 0.0f, kPathSearchLayer, 0, false,
                       nullptr, nullptr);
  TPath path;
  ASSERT_TRUE(FindPathForUnits(path, request, world));
  ASSERT_EQ(world.Finder.Requests.size(), 1u);
  EXPECT_EQ(world.Finder.Requests[0].Start, (Vector2{1, 2}));
  EXPECT_EQ(world.Finder.Requests[0].End, (Vector2{701, 800}));
  // Skipped: no search, one straight segment between the resolved points.
  request.SkipSearch = true;
  TPath skipped;
  ASSERT_TRUE(FindPathForUnits(skipped, request, world));
  EXPECT_EQ(world.Finder.Requests.size(), 1u);
  ASSERT_EQ(skipped.GetSegmentCount(), 1u);
  EXPECT_EQ(skipped.GetSegment(0), TSegmentPath({1, 2}, {701, 800}));
  // A failed search leaves the path as the caller had it.
  world.Finder.Succeed = false;
  request.SkipSearch = false;
  TPath failed;
  EXPECT_FALSE(FindPathForUnits(failed, request, world));
  EXPECT_TRUE(failed.IsEmpty());
}

} // namespace
} // namespace Qelvane::IA
