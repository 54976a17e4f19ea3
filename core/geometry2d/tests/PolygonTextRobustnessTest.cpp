// The polygon text reader against mutated input: truncated records, huge announced counts and
// malformed numbers must neither crash nor hang, and never reserve room for an announced count.
#include "core/geometry2d/Polygon2DGraph.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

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
    const auto graph = TPolygon2DGraph::LoadFromFile(folder.PathOf("case.txt"), {0, 0}, 1.0, 0.0);
    for (const auto &e : graph->Edges) {
      EXPECT_TRUE(e->ListedAtBothEnds()) << corpus[i];
    }
  }
}

} // namespace
} // namespace Qelvane
