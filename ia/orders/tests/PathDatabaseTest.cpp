#include "ia/orders/PathDatabase.h"
#include "core/commandbuffers/tests/ScopedCommandBufferWorkers.h"
#include "ia/groups/PathFinder.h"
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfo.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/movement/Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace Qelvane::IA {
namespace {

// Ends beyond this x have no route.
constexpr float kUnreachableX = 1.0e6f;

// A finder whose answers depend on the request only: five legs along x (one straight run, which
// thinning collapses), then a turn to the end; ends on y = 0 give an empty
// path, as a search with nothing to do does. Counts its searches from any thread.
class FakeFinder final : public IPathFinder {
public:
  bool FindPath(const TPathRequest &request, TPath &path, IPathWorld &) override {
    Searches.fetch_add(1);
    LastRoadWeight.store(request.RoadWeight);
    if (request.End.x > kUnreachableX) {
      return false;
    }
    if (request.End.y == 0.0f) {
      return true;
    }
    Vector2 from = request.Start;
    for (int i = 1; i <= 5; ++i) {
      const Vector2 to{request.Start.x + 20000.0f * i, request.Start.y};
      path.AddSegmentRaw(TSegmentPath(from, to));
      from = to;
    }
    path.AddSegmentRaw(TSegmentPath(from, request.End));
    return true;
  }

  std::atomic<int> Searches{0};
  std::atomic<float> LastRoadWeight{0.0f};
};

class FakePathWorld final : public IPathWorld {
public:
  IPathFinder &GetDefaultFinder() override { return Finder; }
  const TMapInfo *GetMapInfo() const override { return Map; }
  Vector2 GetDeparturePoint(const TBaseUnite &) const override { return {}; }
  Vector2 GetArrivalPoint(const TBaseUnite &) const override { return {}; }

  FakeFinder Finder;
  const TMapInfo *Map = nullptr;
};

struct PathDatabaseFixture {
  explicit PathDatabaseFixture(std::uint32_t slots = TPathDatabase::kDefaultSlotsPerRow,
                               std::uint32_t rows = TPathDatabase::kDefaultRowCount)
      : Database(
            World, [this] { return Now; }, slots, rows) {}

  FakePathWorld World;
  std::int32_t Now = 1;
  TPathDatabase Database;
};

TEST(PathDatabaseTest, BatchComputesEachMissingKeyOnce) {
  PathDatabaseFixture f;
  const TPathDatabaseRequest same{0, 0, 300000, 50000, 1};
  const TPathDatabaseRequest batch[] = {same, same, same};
  f.Database.PrecomputeRequests(batch, 3);
  EXPECT_EQ(f.World.Finder.Searches.load(), 1);
  EXPECT_EQ(f.World.Finder.LastRoadWeight.load(), TPathDatabase::kRoadWeight);
  EXPECT_NE(f.Database.Find(TPathDatabaseKey{0, 0, 300000, 50000, 1}), nullptr);

  // Cached keys are skipped; the new ones are searched once each.
  const TPathDatabaseRequest more[] = {
      same, {0, 0, 300000, 50000, 2}, {10, 10, 90000, 90000, 1}, {0, 0, 300000, 50000, 2}};
  f.Database.PrecomputeRequests(more, 4);
  EXPECT_EQ(f.World.Finder.Searches.load(), 3);
  TIAStrategicPath out;
  f.Database.GetPath(out, 10, 10, 90000, 90000, 1);
  EXPECT_EQ(f.World.Finder.Searches.load(), 3);
}

TEST(PathDatabaseTest, AnswersAreThinnedSearchResults) {
  PathDatabaseFixture f;
  TIAStrategicPath out;
  f.Database.GetPath(out, 0, 0, 100000, 50000, 0);
  // Five collinear legs then a turn: the straight run collapses to its ends.
  ASSERT_EQ(out.GetPoints().size(), 3u);
  EXPECT_EQ(out.GetPoints()[0], (Vector2{0, 0}));
  EXPECT_EQ(out.GetPoints()[1], (Vector2{100000, 0}));
  EXPECT_EQ(out.GetPoints()[2], (Vector2{100000, 50000}));
  // The length is that of the search's path, not recomputed by thinning.
  EXPECT_FLOAT_EQ(out.GetLength(), 150000.0f);

  // A search that succeeds with nothing to do gives the straight path.
  f.Database.GetPath(out, 0, 5000, 70000, 0, 0);
  ASSERT_EQ(out.GetPoints().size(), 2u);
  EXPECT_EQ(out.GetPoints()[1], (Vector2{70000, 0}));
}

TEST(PathDatabaseTest, FailedSearchCachesAStubAndIsNotRepeated) {
  PathDatabaseFixture f;
  TIAStrategicPath out;
  f.Database.GetPath(out, 500, 700, 2.0e6f, 0, 1);
  ASSERT_EQ(out.GetPoints().size(), 2u);
  EXPECT_EQ(out.GetPoints()[0], (Vector2{500, 700}));
  EXPECT_EQ(out.GetPoints()[1], (Vector2{501, 701}));
  const TPathDatabaseRequest again[] = {{500, 700, 2.0e6f, 0, 1}};
  f.Database.PrecomputeRequests(again, 1);
  f.Database.GetPath(out, 500, 700, 2.0e6f, 0, 1);
  EXPECT_EQ(f.World.Finder.Searches.load(), 1);
}

TEST(PathDatabaseTest, NearPointsAreJoinedWithoutSearch) {
  PathDatabaseFixture f;
  TIAStrategicPath out;
  f.Database.GetPath(out, 0, 0, 26, 0, 0);
  ASSERT_EQ(out.GetPoints().size(), 2u);
  EXPECT_EQ(out.GetPoints()[1], (Vector2{26, 0}));
  refptr<TStrategicPathHolder> handle(new TStrategicPathHolder(nullptr));
  f.Database.GetPathHandle(0, 0, 10, 10, 0, handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(f.World.Finder.Searches.load(), 0);

  // Beyond the threshold the handle shares the cached answer.
  f.Database.GetPathHandle(0, 0, 27, 0, 0, handle);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle.Get(), f.Database.Find(TPathDatabaseKey{0, 0, 27, 0, 0}));
  EXPECT_EQ(f.World.Finder.Searches.load(), 1);
}

TEST(PathDatabaseTest, RequestsSnapToCellCentresOnUsableGround) {
  // Usable ground only around two cell centres; the map is 60000 wide, so the second column's
  // centre (78000) is capped at the edge.
  TMapInfoFileContent content;
  content.BoundsMax = Vector2{60000.0f, 60000.0f};
  TLayerBlockWriter layer;
  layer.AddCircle(Vector2{26000.0f, 26000.0f}, 1000.0f);
  layer.AddCircle(Vector2{60000.0f, 26000.0f}, 1000.0f);
  content.Layers[0] = layer.Write();
  const std::vector<std::uint8_t> file = WriteMapInfoFile(content);
  TMapInfo map;
  ASSERT_TRUE(map.ReadFromBytes(file.data(), file.size()));

  const TPathDatabaseKey key = MakePathDatabaseKey(10000, 20000, 59000, 30000, 3, map);
  EXPECT_EQ(key, (TPathDatabaseKey{26000, 26000, 60000, 26000, 3}));
  // Same cells, same key.
  EXPECT_EQ(MakePathDatabaseKey(51000, 1, 53000, 51999, 3, map), key);
  // A centre off the usable ground leaves the point where it was.
  EXPECT_EQ(MakePathDatabaseKey(10000, 59000, 59000, 30000, 3, map),
            (TPathDatabaseKey{10000, 59000, 60000, 26000, 3}));
}

// The table after a batch of searches: keys, path points and stamps in slot order.
std::vector<float> TableAfterBatch(std::uint32_t workers) {
  TScopedCommandBufferWorkers scope(workers);
  // A small table, so that rows fill and the insertion order decides what stays.
  PathDatabaseFixture f(2, 4);
  std::vector<TPathDatabaseRequest> batch;
  for (int i = 0; i < 40; ++i) {
    const float end = i % 5 == 0 ? 2.0e6f : 60000.0f + 1000.0f * i;
    batch.push_back({float(i % 3) * 100.0f, 0, end, float(i) * 10.0f, 1});
  }
  f.Database.PrecomputeRequests(batch.data(), std::uint32_t(batch.size()));
  std::vector<float> table;
  const TPathCache &cache = f.Database.GetCache();
  for (std::uint32_t i = 0; i < cache.GetEntryCount(); ++i) {
    const TPathCache::TEntry &entry = cache.GetEntry(i);
    if (entry.Answer == nullptr) {
      continue;
    }
    table.insert(table.end(), {float(i), entry.Key.fromX, entry.Key.toX, entry.Key.toY});
    for (const Vector2 &point : entry.Answer->GetPath()->GetPoints()) {
      table.insert(table.end(), {point.x, point.y});
    }
  }
  return table;
}

TEST(PathDatabaseDeterminismTest, EvaluatorThreadCountLeavesTheSameTable) {
  const std::vector<float> serial = TableAfterBatch(0);
  ASSERT_FALSE(serial.empty());
  EXPECT_EQ(TableAfterBatch(1), serial);
  EXPECT_EQ(TableAfterBatch(4), serial);
}

} // namespace
} // namespace Qelvane::IA
