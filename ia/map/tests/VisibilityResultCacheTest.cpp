// The sight cache: its grid rounding, shared entries, eviction order, and concurrent use with the
// layers' point queries.
#include "ia/map/LayerBlockWriter.h"
#include "ia/map/MapInfo.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/map/VisibilityResultCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace Qelvane::IA {
namespace {

TEST(VisibilityResultCache, RoundsToTheTenUnitGrid) {
  const float largest = std::numeric_limits<float>::max();
  const std::vector<std::pair<float, float>> cases = {
      {14.9f, 10.0f}, {15.0f, 20.0f},          {-15.0f, -20.0f},
      {-14.9f, -10.0f}, {0.0f, 0.0f},           {largest, 2147483648.0f},
      {-largest, -2147483648.0f}};
  for (const auto &[value, rounded] : cases) {
    EXPECT_EQ(RoundToSightGrid(value), rounded) << value;
  }
}

TEST(VisibilityResultCache, NearbyQueriesShareOneEntryAndOneTerrainTest) {
  TMapInfo info;
  int tests = 0;
  Vector3 seenObserver{};
  info.SetSightTest([&](const TSightContext &, const Vector3 &observer, const Vector3 &,
                        std::int32_t, std::int32_t, const TVisionParameters &vision) {
    ++tests;
    seenObserver = observer;
    EXPECT_EQ(vision.Range, 3000.0f) << "the rounded range";
    return true;
  });
  TVisionParameters vision;
  vision.Range = 2996.0f;
  vision.Flags = 3;
  const TSightContext context;
  EXPECT_TRUE(info.CanSee(context, Vector3{101, 50, 0}, Vector3{900, 50, 0}, 1, 2, vision));
  EXPECT_TRUE(info.CanSee(context, Vector3{104, 50, 0}, Vector3{900, 50, 0}, 1, 2, vision));
  EXPECT_EQ(tests, 1);
  EXPECT_EQ(seenObserver, (Vector3{100, 50, 0}));
  // Flag bits above 1 take no part; another argument is another key.
  vision.Flags = 3 | 8;
  info.CanSee(context, Vector3{104, 50, 0}, Vector3{900, 50, 0}, 1, 2, vision);
  EXPECT_EQ(tests, 1);
  info.CanSee(context, Vector3{104, 50, 0}, Vector3{900, 50, 0}, 1, 3, vision);
  EXPECT_EQ(tests, 2);
}

TEST(VisibilityResultCache, AFifthKeyInAFullBinEvictsTheLeastRecent) {
  // Five keys of one bin, found by walking the observer along x.
  const auto keyAt = [](float x) {
    return TVisibilityQueryKey::Make(Vector3{x, 0, 0}, Vector3{0, 0, 0}, 0, 0, 100, 0, 0);
  };
  const std::uint32_t bin = keyAt(0).Hash() % TVisibilityResultCache::kBinCount;
  std::vector<TVisibilityQueryKey> keys{keyAt(0)};
  for (float x = 10; keys.size() < 5; x += 10) {
    if (keyAt(x).Hash() % TVisibilityResultCache::kBinCount == bin) {
      keys.push_back(keyAt(x));
    }
  }
  TVisibilityResultCache cache;
  for (int i = 0; i < 4; ++i) {
    cache.Insert(keys[i], true);
  }
  // Using key 0 makes key 1 the least recent.
  EXPECT_EQ(cache.Find(keys[0]), 1);
  cache.Insert(keys[4], false);
  EXPECT_EQ(cache.Find(keys[1]), -1);
  EXPECT_EQ(cache.Find(keys[0]), 1);
  EXPECT_EQ(cache.Find(keys[2]), 1);
  EXPECT_EQ(cache.Find(keys[3]), 1);
  EXPECT_EQ(cache.Find(keys[4]), 0);
  // An equal key inserted again keeps the first answer.
  cache.Insert(keys[4], true);
  EXPECT_EQ(cache.Find(keys[4]), 0);
}

TEST(VisibilityResultCache, ThreadsShareTheSightAndPointCaches) {
  TMapInfo info;
  // Visible when the observer's x, in tens, is even: a pure function of the rounded key.
  info.SetSightTest([](const TSightContext &, const Vector3 &observer, const Vector3 &,
                       std::int32_t, std::int32_t, const TVisionParameters &) {
    return static_cast<std::int64_t>(observer.x / 10.0f) % 2 == 0;
  });
  TLayerBlockWriter writer;
  for (int i = 0; i < 20; ++i) {
    writer.AddCircle(Vector2{100.0f * static_cast<float>(i), 0.0f}, 60.0f);
  }
  const std::vector<std::uint8_t> bytes = writer.Write();
  TLayerGraph graph;
  ASSERT_TRUE(graph.Bind(bytes.data(), bytes.size()));

  constexpr int kQueries = 2000;
  const auto answers = [&](int thread, std::vector<int> &out) {
    const TSightContext context;
    TVisionParameters vision;
    vision.Range = 5000.0f;
    for (int i = 0; i < kQueries; ++i) {
      const float x = static_cast<float>((i * 37 + thread) % 2000);
      const bool seen = info.CanSee(context, Vector3{x, 0, 0}, Vector3{0, 500, 0}, 0, 0, vision);
      const std::uint16_t circle = graph.FindCircleIndexAt(Vector2{x, 0.0f});
      out.push_back((seen ? 1 : 0) + 2 * circle);
    }
  };
  std::vector<std::vector<int>> serial(8);
  for (int thread = 0; thread < 8; ++thread) {
    answers(thread, serial[thread]);
  }
  std::vector<std::vector<int>> parallel(8);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 8; ++thread) {
    threads.emplace_back([&, thread] { answers(thread, parallel[thread]); });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(parallel, serial);
}

} // namespace
} // namespace Qelvane::IA
