// The polygon text reader against mutated input: truncated records, huge announced counts and
// malformed numbers must neither crash nor hang, and never reserve room for an announced count.
#include "core/geometry2d/Polygon2DGraph.h"
#include "core/geometry2d/PolygonCoordinateOutOfRange.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

const char *const PolygonTextSeeds[] = {
    "4 0 0 1 0 1 1 0 1\n3 2 2 3 2 2.5 3\n",
    "5 -1.5 -1.5 1.5 -1.5 1.5 1.5 0 0.25 -1.5 1.5\n4 -0.5 -0.5 0.5 -0.5 0.5 0.5 -0.5 0.5",
    "6 0 0 10 0 10 10 0 10 0 0 5 5\n",
};

const char *const PolygonTextReplacements[] = {
    "4000000000", "18446744073709551615", "99999999999999999999999", "-1", "1e308", "-1e308",
    "1e309",      "nan",                  "inf",                     "0x1p3", "1..2", "--3",
    "\xd9\xa1",   "",                     "4 4 4 4",                 "1e-320", "+",   "3,5",
};

// Splits text into whitespace-separated tokens.
std::vector<std::string> PolygonTextTokens(const std::string &text) {
  std::istringstream stream(text);
  std::vector<std::string> tokens;
  for (std::string token; stream >> token;) {
    tokens.push_back(token);
  }
  return tokens;
}

std::vector<std::string> PolygonTextCorpus() {
  std::vector<std::string> corpus;
  std::mt19937 random(1234);
  for (const char *seed : PolygonTextSeeds) {
    const std::string text(seed);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      corpus.push_back(text.substr(0, cut));
    }
    const std::vector<std::string> tokens = PolygonTextTokens(text);
    for (std::size_t at = 0; at < tokens.size(); ++at) {
      for (const char *replacement : PolygonTextReplacements) {
        std::string mutated;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
          mutated += (i == at ? std::string(replacement) : tokens[i]) + " ";
        }
        corpus.push_back(mutated);
      }
    }
    for (int flips = 0; flips < 200; ++flips) {
      std::string mutated = text;
      for (int i = 0; i < 3; ++i) {
        mutated[random() % mutated.size()] = static_cast<char>(random() % 256);
      }
      corpus.push_back(mutated);
    }
  }
  return corpus;
}

TEST(PolygonTextRobustnessTest, ReaderNeverTrustsTheAnnouncedCount) {
  for (const std::string &text : PolygonTextCorpus()) {
    std::istringstream stream(text);
    int records = 0;
    TPolygon2D ring;
    while (records < 100 && (stream >> ring, !stream.fail())) {
      ++records;
      ring.Points.Clear();
    }
    // Storage grows with the pairs actually read: never more than the text could hold.
    EXPECT_LE(ring.Points.capacity(), text.size() + 4) << text;
    EXPECT_LT(records, 100) << text;
  }
}

TEST(PolygonTextRobustnessTest, LoaderSurvivesTheCorpus) {
  TestSupport::TemporaryFolder folder;
  const std::vector<std::string> corpus = PolygonTextCorpus();
  for (std::size_t i = 0; i < corpus.size(); i += 7) {
    ASSERT_TRUE(folder.WriteFile("case.txt", corpus[i]));
    try {
      const auto graph = TPolygon2DGraph::LoadFromFile(folder.PathOf("case.txt"), {0, 0}, 1.0, 0.0);
      for (const auto &e : graph->Edges) {
        EXPECT_TRUE(e->ListedAtBothEnds()) << corpus[i];
      }
    } catch (const EPolygonCoordinateOutOfRange &refused) {
      EXPECT_GT(std::fabs(refused.GetValue()), MaxGraphCoordinate) << corpus[i];
    }
  }
}

TEST(PolygonTextRobustnessTest, CoordinatesBeyondTheGridRangeAreRefused) {
  struct Case {
    const char *text;
    double scale;
    std::uint64_t record; // 0: loads
    double magnitude;
  } cases[] = {
      {"3 0 0 1e308 0 0 1", 1, 1, 1e308},
      {"3 -1e300 0 0 1e300 1e300 0", 1, 1, 1e300},
      {"4 0 0 1 0 1 1 0 1\n3 0 0 0 -2e9 1 1", 1, 2, 2e9},
      // The limit applies to the moved coordinates.
      {"3 0 0 1e8 0 0 1", 100, 1, 1e10},
      {"3 0 0 1e9 0 0 -1e9", 1, 0, 0},
      // A short ring is skipped before it is placed.
      {"2 1e300 0 0 0\n3 0 0 1 0 0 1", 1, 0, 0},
  };
  for (const Case &c : cases) {
    std::istringstream stream(c.text);
    if (c.record == 0) {
      EXPECT_EQ(TPolygon2DGraph::LoadFromStream(stream, {0, 0}, c.scale, 0.0)->GetEdgeCount(), 3u)
          << c.text;
      continue;
    }
    try {
      TPolygon2DGraph::LoadFromStream(stream, {0, 0}, c.scale, 0.0);
      ADD_FAILURE() << "loaded " << c.text;
    } catch (const EPolygonCoordinateOutOfRange &refused) {
      EXPECT_EQ(refused.GetRecord(), c.record) << c.text;
      EXPECT_EQ(std::fabs(refused.GetValue()), c.magnitude) << c.text;
      EXPECT_NE(std::string(refused.what()).find("outside"), std::string::npos) << refused.what();
    }
  }
  // Not a number after the caller's transform.
  std::istringstream stream("3 0 0 1 0 0 1");
  EXPECT_THROW(TPolygon2DGraph::LoadFromStream(stream, {0, 0}, std::nan(""), 0.0),
               EPolygonCoordinateOutOfRange);
}

} // namespace
} // namespace Qelvane
