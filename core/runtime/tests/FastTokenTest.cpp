#include "core/runtime/FastToken.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FormatWithParameters.h"
#include "core/runtime/StringStreamable.h"
#include "core/runtime/ValueBlockFastTokenHelper.h"
#include "core/testsupport/ChildProcessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

class FastTokenTest : public testing::Test {
protected:
  static void SetUpTestSuite() { CreateFastTokenTables(); }
};

TEST_F(FastTokenTest, EmptyNameIsIndexZeroInEveryTable) {
  EXPECT_EQ(TFastToken0().GetIndex(), 0);
  EXPECT_EQ(TFastToken0(""), TFastToken0());
  EXPECT_EQ(TFastToken7("").GetIndex(), 0);
  EXPECT_EQ(TFastToken17(TQelString<char>()).GetIndex(), 0u);
  EXPECT_TRUE(TFastToken3() == "");
  EXPECT_TRUE(TFastToken3() == static_cast<const char *>(nullptr));
  EXPECT_TRUE(TFastToken3() == TQelString<char>());
  EXPECT_STREQ(TFastToken3().c_str(), "");
  EXPECT_GE(TFastToken5::GetTableCount(), 1u);
}

TEST_F(FastTokenTest, InterningGivesOneIndexPerName) {
  const TFastToken1 a("FastTokenTest.Alpha");
  const TFastToken1 b(TQelString<char>("FastTokenTest.Alpha"));
  const char text[] = "FastTokenTest.Alpha-and-more";
  const TFastToken1 c(text, text + 19);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_NE(a.GetIndex(), 0u);
  EXPECT_STREQ(a.c_str(), "FastTokenTest.Alpha");
  EXPECT_EQ(TFastToken1("FastTokenTest.Beta").GetIndex(), a.GetIndex() + 1)
      << "indices are handed out in order of first interning";

  char buffer[32];
  EXPECT_EQ(a.CopyTo(buffer), 19u);
  EXPECT_STREQ(buffer, "FastTokenTest.Alpha");
  EXPECT_TRUE(a == "FastTokenTest.Alpha");
  EXPECT_FALSE(a == "fasttokentest.alpha") << "table 1 compares exactly";
  EXPECT_TRUE(a == TQelString<char>("FastTokenTest.Alpha"));
}

TEST_F(FastTokenTest, CaseRuleOfTheTable) {
  const TFastToken7 first("FastTokenTest_foo");
  const TFastToken7 second("FastTokenTest_FOO");
  EXPECT_EQ(first, second) << "table 7 ignores case";
  EXPECT_STREQ(second.c_str(), "FastTokenTest_foo") << "keeps the first spelling";
  EXPECT_TRUE(first == "FASTTOKENTEST_Foo");
  EXPECT_TRUE(first == TQelString<char>("fasttokentest_FOO"));

  const TFastToken2 exactLower("FastTokenTest_foo");
  const TFastToken2 exactUpper("FastTokenTest_FOO");
  EXPECT_NE(exactLower, exactUpper) << "table 2 compares exactly";
}

TEST_F(FastTokenTest, FindingANameNeverInternsIt) {
  const TFastToken7 known("FastTokenTest_Known");
  const std::uint32_t count = TFastToken7::GetTableCount();
  TFastToken7 found;
  EXPECT_TRUE(TFastToken7::TryFind("FASTTOKENTEST_known", found)) << "table 7 ignores case";
  EXPECT_EQ(found, known);
  TFastToken2 exact;
  EXPECT_TRUE(TFastToken2::TryFind("", exact));
  EXPECT_EQ(exact.GetIndex(), 0u) << "the empty name is always there";

  TFastToken7 untouched = known;
  EXPECT_FALSE(TFastToken7::TryFind("FastTokenTest_NeverInterned", untouched));
  EXPECT_EQ(untouched, known);
  EXPECT_FALSE(TFastToken2::TryFind("FastTokenTest_Known", exact)) << "another table";
  TFastToken1 exactCase;
  const TFastToken1 alpha("FastTokenTest_CaseKept");
  EXPECT_FALSE(TFastToken1::TryFind("fasttokentest_casekept", exactCase)) << "table 1 is exact";
  EXPECT_EQ(TFastToken7::GetTableCount(), count);
}

TEST_F(FastTokenTest, OrderingFollowsTheNames) {
  const TFastToken14 z("FastTokenTest_order_z");
  const TFastToken14 a("FastTokenTest_order_a");
  const TFastToken14 upper("FastTokenTest_order_B");
  EXPECT_TRUE(a < z);
  EXPECT_FALSE(z < a);
  EXPECT_FALSE(a < a);
  EXPECT_TRUE(upper < a) << "exact tables order bytes: 'B' before 'a'";
  EXPECT_TRUE(TFastToken14() < a) << "the empty name first";

  const TFastToken15 nb("FastTokenTest_order_b");
  const TFastToken15 na("FastTokenTest_order_A");
  const TFastToken15 prefix("FastTokenTest_order_");
  EXPECT_TRUE(na < nb) << "ignoring case, A before b";
  EXPECT_TRUE(prefix < na) << "on a tie over the shorter length, the shorter first";
  EXPECT_FALSE(na < prefix);
}

TEST_F(FastTokenTest, ThePageBoundaryKeepsNames) {
  // Fill table 13 past one page of 1024 names and read every name back by index.
  std::vector<TFastToken13> tokens;
  for (int i = 0; TFastToken13::GetTableCount() <= 1030; ++i) {
    tokens.emplace_back(("FastTokenTest_page_" + std::to_string(i)).c_str());
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i], ("FastTokenTest_page_" + std::to_string(i)).c_str());
  }
  const TFastToken13 at1024 = TFastToken13::FromIndex(1024);
  EXPECT_FALSE(at1024.GetEntry().empty()) << "index 1024 is the first entry of the second page";
  EXPECT_EQ(TFastToken13(at1024.GetEntry()), at1024);
}

// A 16-bit table holds 65536 names (index 0 included); the next one is refused instead of
// wrapping to the empty name.
TEST_F(FastTokenTest, FullNarrowTableRefusesTheNextName) {
  auto exit = TestSupport::RunTestBodyInChild([] {
    CreateFastTokenTables();
    std::uint32_t last = 0;
    for (int i = 0; TFastToken0::GetTableCount() < 65536; ++i) {
      last = TFastToken0(("n" + std::to_string(i)).c_str()).GetIndex();
    }
    EXPECT_EQ(last, 65535u);
    EXPECT_THROW(TFastToken0("one too many"), EException);
    EXPECT_EQ(TFastToken0::GetTableCount(), 65536u);
    EXPECT_EQ(TFastToken0("n0").GetIndex(), 1u) << "existing names are still found";
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

// Interning from many threads: each name gets one index, and readers may read names by index
// without the lock while others intern.
TEST_F(FastTokenTest, ConcurrentInterningAndLockFreeReads) {
  constexpr int kThreads = 8;
  constexpr int kNames = 3000;
  std::vector<std::vector<std::uint32_t>> indices(kThreads, std::vector<std::uint32_t>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &indices] {
      for (int i = 0; i < kNames; ++i) {
        const int n = (i * 7 + t * 131) % kNames;
        const TFastToken10 token(("FastTokenTest_mt_" + std::to_string(n)).c_str());
        indices[t][n] = token.GetIndex();
        EXPECT_EQ(token.GetEntry(),
                  TQelString<char>(("FastTokenTest_mt_" + std::to_string(n)).c_str()));
      }
    });
  }
  for (auto &thread : threads) {
    thread.join();
  }
  for (int t = 1; t < kThreads; ++t) {
    EXPECT_EQ(indices[t], indices[0]);
  }
  TScopedLock lock(TFastToken10::GetTableLock());
  std::uint32_t found = 0;
  for (std::uint32_t i = 0; i < TFastToken10::GetTableCount(); ++i) {
    found += TFastToken10::FromIndex(i).GetEntry().StartsWith("FastTokenTest_mt_") ? 1 : 0;
  }
  EXPECT_EQ(found, static_cast<std::uint32_t>(kNames));
}

TEST_F(FastTokenTest, TokensAsParametersAndMapKeys) {
  const TFastToken4 token("FastTokenTest_Param");
  const TStringStreamableImpl<TFastToken4> parameter(token);
  const TStringStreamable *parameters[] = {&parameter};
  TQelString<char> text;
  FormatWithParameters(text, "name=%1", parameters, 1);
  EXPECT_EQ(text, TQelString<char>("name=FastTokenTest_Param"));

  TFastHashMap<TFastToken4, int> map;
  map.FindOrInsert(token).Item->second = 5;
  EXPECT_EQ(map.Find(TFastToken4("fasttokentest_param"))->second, 5);
}

TEST_F(FastTokenTest, ValueBlockHelperInternsTheChannelNames) {
  {
    TValueBlockFastTokenHelper helper;
    EXPECT_EQ(TValueBlockFastTokenHelper::GetInstance(), &helper);
    EXPECT_TRUE(helper.BatchSize == "BatchSize");
    EXPECT_TRUE(helper.dt == "dt");
    EXPECT_EQ(helper.Unnamed0.GetIndex(), 0u);
    EXPECT_EQ(helper.Unnamed1.GetIndex(), 0u);
    EXPECT_TRUE(helper.ParticleAsSpawnerDescription == "ParticleAsSpawnerDescription");
    EXPECT_TRUE(helper.Layer == "Layer");
    EXPECT_EQ(helper.Scene, TFastToken1("Scene"));
  }
  EXPECT_EQ(TValueBlockFastTokenHelper::GetInstance(), nullptr);
}

} // namespace
} // namespace Qelvane
