#include "core/files/FileListCollector.h"
#include "core/files/tests/FilesTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace Qelvane::FilesTest {
namespace {

using FileListCollectorTest = FilesTest;

std::vector<std::string> Texts(const TFileListCollector &collector) {
  std::vector<std::string> texts;
  for (const TFileName &name : collector.GetNames()) {
    texts.push_back(name.ToString().ToLower().ToStdString());
  }
  return texts;
}

// Names read between additions still come out in order and unique, whatever came before.
TEST_F(FileListCollectorTest, ReadingBetweenAdditionsKeepsOrderAndUniqueness) {
  TFileListCollector collector{TMountAliasToken("X")};
  EXPECT_TRUE(collector.Add(TFileName::FromPath("m\\q")));
  EXPECT_TRUE(collector.Add(TFileName::FromPath("c")));
  EXPECT_EQ(Texts(collector), (std::vector<std::string>{"x:\\c", "x:\\m\\q"}));
  EXPECT_FALSE(collector.Add(TFileName::FromPath("C"))) << "present since before the read";
  EXPECT_TRUE(collector.Add(TFileName::FromPath("a")));
  EXPECT_TRUE(collector.Add(TFileName::FromPath("m_")));
  EXPECT_FALSE(collector.Add(TFileName::FromPath("A"))) << "present since after the read";
  EXPECT_TRUE(collector.Add(TFileName::FromPath("z")));
  EXPECT_EQ(collector.GetCount(), 5u);
  // '\' (0x5C) sorts before '_' (0x5F): m\q comes before m_.
  EXPECT_EQ(Texts(collector),
            (std::vector<std::string>{"x:\\a", "x:\\c", "x:\\m\\q", "x:\\m_", "x:\\z"}));
}

// A pack index or folder whose names arrive in descending order: each one used to be inserted at
// the front of the sorted names, which took seconds for tens of thousands of names while the same
// names in ascending order took a fraction of one. Both orders must cost about the same; the two
// are timed one after the other so that the machine's load weighs on both alike.
TEST_F(FileListCollectorTest, NamesInDescendingOrderCostNoMoreThanAscendingOnes) {
  constexpr int kNames = 80000;
  std::vector<TFileName> ascending;
  ascending.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "Pack\\file_%06d.ndf", i);
    ascending.push_back(TFileName::FromPath(text));
  }
  const std::vector<TFileName> descending(ascending.rbegin(), ascending.rend());
  const auto collect = [&](const std::vector<TFileName> &names) {
    const auto start = std::chrono::steady_clock::now();
    TFileListCollector collector{TMountAliasToken()};
    for (const TFileName &name : names) {
      collector.Add(name);
    }
    const evector<TFileName> listed = collector.GetNames();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(listed.size(), std::uint32_t(kNames));
    for (std::uint32_t i = 0; i < listed.size() && i < ascending.size(); ++i) {
      if (listed[i] != ascending[i]) {
        ADD_FAILURE() << "out of order at " << i;
        break;
      }
    }
    return seconds;
  };
  // The fastest of a few interleaved runs each: a loaded machine slows single runs at random,
  // while a quadratic insertion would stay far behind in every run.
  constexpr int kCollectorRuns = 3;
  double inOrder = collect(ascending);
  double reversed = collect(descending);
  for (int run = 1; run < kCollectorRuns; ++run) {
    inOrder = std::min(inOrder, collect(ascending));
    reversed = std::min(reversed, collect(descending));
  }
  EXPECT_LT(reversed, 4 * inOrder + 0.25) << "ascending " << inOrder << " s";
}

} // namespace
} // namespace Qelvane::FilesTest
