// The finder on a generated map of overlapping circles with a road network: seeded requests in
// every mode give the same path bytes whatever the addresses of the map and of the search's
// memory, and their paths start and end where the requests were put on the layer.
#include "ia/groups/NavGraphPathFinder.h"

#include "ia/groups/tests/MapPathWorld.h"

#include "core/files/MemoryStream.h"
#include "ia/map/tests/MapInfoTestSupport.h"
#include "ia/movement/Path.h"
#include "ia/save/StreamSaveWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace Qelvane::IA {
namespace {

using FinderSampleWorld = PathTest::TMapPathWorld;

// Grid of the sample map: 24 × 16 circles.
constexpr int kFinderMapColumns = 24;
constexpr int kFinderMapRows = 16;
// Requests of one run.
constexpr int kFinderMapRequests = 200;

std::unique_ptr<TMapInfo> LoadFinderSampleMap() {
  const std::vector<std::uint8_t> file =
      WriteMapInfoFile(MapTest::MakeSampleContent(kFinderMapColumns, kFinderMapRows));
  auto map = std::make_unique<TMapInfo>();
  EXPECT_TRUE(map->ReadFromBytes(file.data(), file.size()));
  return map;
}

struct FinderSeededRun {
  std::vector<std::uint8_t> Bytes;
  int Found = 0;
};

// 200 requests from one seed over the map's rectangle, every mode and road weight in turn; the
// answer and the saved path of each go into the bytes.
FinderSeededRun RunFinderSeededRequests(const TMapInfo &map) {
  FinderSampleWorld world(map);
  std::mt19937 random(20261217);
  std::uniform_real_distribution<float> x(-50.0f, MapTest::kSampleSpacing * kFinderMapColumns);
  std::uniform_real_distribution<float> y(-50.0f, MapTest::kSampleSpacing * kFinderMapRows);
  FinderSeededRun run;
  TMemoryStream stream;
  {
    TStreamSaveWriter writer(stream);
    for (int i = 0; i < kFinderMapRequests; ++i) {
      const Vector2 start{x(random), y(random)};
      const Vector2 end{x(random), y(random)};
      const std::int32_t mode = i % 3;
      const float roadWeight = (i / 3) % 2 == 0 ? 1.0f : 0.0f;
      const TPathRequest request(start, end, nullptr, nullptr, roadWeight, 0.0f, mode, 0, false,
                                 nullptr, nullptr);
      TPath path;
      const bool found = world.Finder.FindPathWithFallback(request, path, world);
      run.Found += found ? 1 : 0;
      writer.WriteValue<std::uint8_t>(found ? 1 : 0);
      path.FillState(writer);
    }
  }
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  run.Bytes.assign(data, data + stream.GetSize());
  return run;
}

TEST(NavGraphPathFinderMap, SeededRequestsGiveTheSameBytesAtOtherAddresses) {
  const std::unique_ptr<TMapInfo> first = LoadFinderSampleMap();
  const FinderSeededRun once = RunFinderSeededRequests(*first);
  EXPECT_GT(once.Found, kFinderMapRequests * 3 / 4);
  // The same map read again after other allocations lies elsewhere; the search's records too.
  std::vector<std::unique_ptr<std::uint8_t[]>> ballast;
  for (int i = 1; i < 64; ++i) {
    ballast.push_back(std::make_unique<std::uint8_t[]>(std::size_t(i) * 37));
  }
  const std::unique_ptr<TMapInfo> second = LoadFinderSampleMap();
  const FinderSeededRun twice = RunFinderSeededRequests(*second);
  EXPECT_EQ(once.Found, twice.Found);
  EXPECT_EQ(once.Bytes, twice.Bytes);
}

TEST(NavGraphPathFinderMap, LayerPathsRunFromTheSnappedStartToTheSnappedEnd) {
  const std::unique_ptr<TMapInfo> map = LoadFinderSampleMap();
  FinderSampleWorld world(*map);
  const TLayerGraph &layer = *map->GetMovementLayer(0);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0.0f, MapTest::kSampleSpacing * (kFinderMapColumns - 1));
  std::uniform_real_distribution<float> y(0.0f, MapTest::kSampleSpacing * (kFinderMapRows - 1));
  for (int i = 0; i < 40; ++i) {
    const Vector2 start{x(random), y(random)};
    const Vector2 end{x(random), y(random)};
    const TPathRequest request(start, end, nullptr, nullptr, 0.0f, 0.0f, kPathSearchLayer, 0, false,
                               nullptr, nullptr);
    TPath path;
    if (!world.Finder.FindPath(request, path, world)) {
      continue;
    }
    ASSERT_FALSE(path.IsEmpty());
    std::uint16_t circle = 0;
    const Vector2 snappedStart =
        layer.ContainsPoint(start) ? start : layer.NearestPassablePoint(start, &circle);
    const Vector2 snappedEnd =
        layer.ContainsPoint(end) ? end : layer.NearestPassablePoint(end, &circle);
    // Normalising may drop a short first or last piece: the ends stay within 26 units.
    const auto near = [](const Vector2 &a, const Vector2 &b) {
      return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) <= kShortSegmentSquared;
    };
    EXPECT_TRUE(near(path.GetSegment(0).Start, snappedStart)) << i;
    EXPECT_TRUE(near(path.GetSegment(path.GetSegmentCount() - 1).End, snappedEnd)) << i;
    for (std::uint32_t s = 0; s < path.GetSegmentCount(); ++s) {
      EXPECT_EQ(path.GetSegment(s).RoadEdge, kNoPathId) << "mode 1 stays off the roads";
    }
  }
}

} // namespace
} // namespace Qelvane::IA
