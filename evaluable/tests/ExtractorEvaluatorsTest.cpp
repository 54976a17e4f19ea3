#include "evaluable/ExtractorEvaluators.h"
#include "evaluable/ConversionEvaluatorCatalogue.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace Qelvane::Evaluable {
namespace {

using ExtractorEvaluators = TestSupport::EvaluatorNodeTest;
using ExtractorFloat3 = QelVector<float, 3>;

constexpr float ExtractorNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(ExtractorEvaluators, ComponentsPassUnchangedOnEveryPath) {
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor<2, 4>>(
      {{{1, 2, 3, 4}, 3.0f}, {{5, 6, -0.0f, 8}, -0.0f}, {{0, 0, ExtractorNaN, 0}, ExtractorNaN}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor<3, 4>>({{{1, 2, 3, 4}, 4.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor<1, 2>>({{{5, 6}, 6.0f}, {{7, -8}, -8.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor<0, 3>>({{{5, 6, 7}, 5.0f}, {{-1, 0, 0}, -1.0f}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor3<3, 3, 3, 4>>({{{1, 2, 3, 4}, {4, 4, 4}}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor3<1, 1, 1, 2>>(
      {{{5, 6}, {6, 6, 6}}, {{1, -2}, {-2, -2, -2}}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor3<2, 2, 2, 3>>(
      {{{5, 6, 7}, {7, 7, 7}}, {{1, 2, ExtractorNaN}, {ExtractorNaN, ExtractorNaN, ExtractorNaN}}});
}

TEST_F(ExtractorEvaluators, FirstTwoComponentsAndPositiveZero) {
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor3<0, 1, -1, 2>>({{{5, 6}, {5, 6, 0}}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor3<0, 1, -1, 3>>(
      {{{5, 6, 7}, {5, 6, 0}},
       {{-0.0f, ExtractorNaN, 9}, {-0.0f, ExtractorNaN, 0.0f}},
       {{1, 2, -0.0f}, {1, 2, 0.0f}}});
  ExpectUnaryOnEveryPath<TEvaluatorVectorExtractor3<0, 1, -1, 4>>({{{5, 6, 7, 8}, {5, 6, 0}}});
  // Seven float3: four through the lane mask, three alone, all with +0 last.
  const std::vector<ExtractorFloat3> out = RunUnaryBatch<TEvaluatorVectorExtractor3<0, 1, -1, 3>>(
      {{1, 2, -3}, {4, 5, -0.0f}, {7, 8, 9}, {1, 1, 1}, {2, 2, -2}, {3, 3, -3}, {4, 4, -4}}, 7);
  for (const ExtractorFloat3 &v : out) {
    EXPECT_TRUE(TestSupport::SameBits(v.z, 0.0f));
  }
  EXPECT_EQ(out[6].x, 4.0f);
}

TEST_F(ExtractorEvaluators, DescribeTextsAndTheCatalogue) {
  struct Row {
    const char *Text, *Script;
    std::int32_t Argument, Result;
    std::uint8_t Vectorised;
  };
  const Row rows[] = {{"TEvaluatorVectorExtractor<0, 2>", "get_x", 33, 5, 1},
                      {"TEvaluatorVectorExtractor<1, 2>", "get_y", 33, 5, 1},
                      {"TEvaluatorVectorExtractor<0, 3>", "get_x", 11, 5, 1},
                      {"TEvaluatorVectorExtractor<1, 3>", "get_y", 11, 5, 1},
                      {"TEvaluatorVectorExtractor<2, 3>", "get_z", 11, 5, 1},
                      {"TEvaluatorVectorExtractor<0, 4>", "get_x", 12, 5, 1},
                      {"TEvaluatorVectorExtractor<1, 4>", "get_y", 12, 5, 1},
                      {"TEvaluatorVectorExtractor<2, 4>", "get_z", 12, 5, 1},
                      {"TEvaluatorVectorExtractor<3, 4>", "get_w", 12, 5, 1},
                      {"TEvaluatorVectorExtractor3<0, 0, 0, 2>", "get_xxx", 33, 11, 1},
                      {"TEvaluatorVectorExtractor3<1, 1, 1, 2>", "get_yyy", 33, 11, 1},
                      {"TEvaluatorVectorExtractor3<0, 1, -1, 2>", "get_xy0", 33, 11, 0},
                      {"TEvaluatorVectorExtractor3<0, 0, 0, 3>", "get_xxx", 11, 11, 1},
                      {"TEvaluatorVectorExtractor3<1, 1, 1, 3>", "get_yyy", 11, 11, 1},
                      {"TEvaluatorVectorExtractor3<2, 2, 2, 3>", "get_zzz", 11, 11, 1},
                      {"TEvaluatorVectorExtractor3<0, 1,-1, 3>", "get_xy0", 11, 11, 1},
                      {"TEvaluatorVectorExtractor3<0, 0, 0, 4>", "get_xxx", 12, 11, 0},
                      {"TEvaluatorVectorExtractor3<1, 1, 1, 4>", "get_yyy", 12, 11, 0},
                      {"TEvaluatorVectorExtractor3<2, 2, 2, 4>", "get_zzz", 12, 11, 0},
                      {"TEvaluatorVectorExtractor3<3, 3, 3, 4>", "get_www", 12, 11, 0},
                      {"TEvaluatorVectorExtractor3<0, 1,-1, 4>", "get_xy0", 12, 11, 0}};
  const auto entries = GetExtractorEvaluatorFactories();
  ASSERT_EQ(entries.Count, std::size(rows));
  for (const Row &row : rows) {
    const TEvaluatorFactoryEntry *found = nullptr;
    for (std::uint32_t i = 0; i < entries.Count; ++i) {
      const TEvaluatorFactoryEntry &e = entries.Items[i];
      if (std::string(e.ScriptName) == row.Script && e.ArgumentCodes[0] == row.Argument) {
        found = &e;
      }
    }
    ASSERT_NE(found, nullptr) << row.Text;
    EXPECT_EQ(found->ResultCode, row.Result);
    TAbstractTypedEvaluable *child[] = {Single(1.0f)};
    std::unique_ptr<TAbstractTypedEvaluable> node(found->Create(child, nullptr));
    TestSupport::ExpectCallDescription(*node, row.Text, row.Script, 1, row.Vectorised);
  }
}

} // namespace
} // namespace Qelvane::Evaluable
