#include "ia/orders/PathCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qelvane::IA {
namespace {

refptr<TStrategicPathHolder> MakeAnswer(float x) {
  return refptr<TStrategicPathHolder>(new TStrategicPathHolder(new TIAStrategicPath(x, 0, x, 1)));
}

TEST(PathDatabaseKeyTest, HashesMatchTheDocumentedValues) {
  struct Case {
    TPathDatabaseKey Key;
    std::uint32_t Hash;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f, 0.0f, 0}, 8138493u},
      {{52000.0f, 0.0f, 104000.0f, 52000.0f, 1}, 13626397u},
      {{-0.0f, 0.0f, 0.0f, 0.0f, 0}, 8731453u},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(HashPathDatabaseKey(c.Key), c.Hash) << c.Key.fromX << " " << c.Key.kind;
  }
}

TEST(PathDatabaseKeyTest, EqualityComparesValuesNotBytes) {
  // Signed zeros hash apart yet are one key; a not-a-number field never matches, not even itself.
  EXPECT_EQ((TPathDatabaseKey{-0.0f, 0, 0, 0, 0}), (TPathDatabaseKey{0.0f, 0, 0, 0, 0}));
  const TPathDatabaseKey nan{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0};
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE((TPathDatabaseKey{1, 2, 3, 4, 0}) == (TPathDatabaseKey{1, 2, 3, 4, 1}));
}

TEST(PathCacheTest, FindsWhatWasStoredAndNothingElse) {
  TPathCache cache(2, 4);
  const TPathDatabaseKey key{1, 2, 3, 4, 0};
  EXPECT_EQ(cache.Find(key, 0), nullptr);
  const refptr<TStrategicPathHolder> answer = MakeAnswer(1);
  cache.Store(key, answer.Get(), 5);
  EXPECT_EQ(cache.Find(key, 6), answer.Get());
  // Another kind may share the row but never matches.
  EXPECT_EQ(cache.Find(TPathDatabaseKey{1, 2, 3, 4, 4}, 7), nullptr);
  cache.Flush();
  EXPECT_EQ(cache.Find(key, 8), nullptr);
}

TEST(PathCacheTest, FullRowReplacesLeastRecentlyUsedAndHitsRefresh) {
  // One row: every key shares it.
  TPathCache cache(3, 1);
  const TPathDatabaseKey a{1, 0, 0, 0, 0}, b{2, 0, 0, 0, 0}, c{3, 0, 0, 0, 0}, d{4, 0, 0, 0, 0};
  const refptr<TStrategicPathHolder> ha = MakeAnswer(1), hb = MakeAnswer(2), hc = MakeAnswer(3),
                                     hd = MakeAnswer(4);
  cache.Store(a, ha.Get(), 1);
  cache.Store(b, hb.Get(), 2);
  cache.Store(c, hc.Get(), 3);
  // a is the oldest, but the hit makes b the one used longest ago.
  EXPECT_EQ(cache.Find(a, 10), ha.Get());
  cache.Store(d, hd.Get(), 11);
  EXPECT_EQ(cache.Find(b, 12), nullptr);
  EXPECT_EQ(cache.Find(a, 12), ha.Get());
  EXPECT_EQ(cache.Find(c, 12), hc.Get());
  EXPECT_EQ(cache.Find(d, 12), hd.Get());
  EXPECT_EQ(cache.GetEntry(1).Key, d);
  // All stamps equal: the first slot goes.
  cache.Store(b, hb.Get(), 13);
  EXPECT_EQ(cache.GetEntry(0).Key, b);
}

TEST(PathCacheTest, StoringAKeyAgainKeepsBothAndFindGivesTheFirst) {
  TPathCache cache(4, 1);
  const TPathDatabaseKey key{5, 5, 6, 6, 2};
  const refptr<TStrategicPathHolder> first = MakeAnswer(1), second = MakeAnswer(2);
  cache.Store(key, first.Get(), 1);
  cache.Store(key, second.Get(), 2);
  EXPECT_EQ(cache.GetEntry(0).Key, key);
  EXPECT_EQ(cache.GetEntry(1).Key, key);
  EXPECT_EQ(cache.GetEntry(1).Answer.Get(), second.Get());
  EXPECT_EQ(cache.Find(key, 3), first.Get());
}

TEST(PathCacheTest, ReplacedAnswerIsReleased) {
  TPathCache cache(1, 1);
  // A holder only the cache keeps goes with its eviction (asan reports a leak otherwise).
  cache.Store(TPathDatabaseKey{1, 0, 0, 0, 0}, new TStrategicPathHolder(nullptr), 1);
  const refptr<TStrategicPathHolder> kept = MakeAnswer(2);
  cache.Store(TPathDatabaseKey{2, 0, 0, 0, 0}, kept.Get(), 2);
  EXPECT_EQ(cache.GetEntry(0).Answer.Get(), kept.Get());
}

TEST(PathCacheTest, WithoutSlotsNothingIsKept) {
  TPathCache cache(0, 8);
  const refptr<TStrategicPathHolder> answer = MakeAnswer(1);
  cache.Store(TPathDatabaseKey{}, answer.Get(), 1);
  EXPECT_EQ(cache.Find(TPathDatabaseKey{}, 2), nullptr);
}

} // namespace
} // namespace Qelvane::IA
