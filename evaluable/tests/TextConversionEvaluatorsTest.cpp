#include "evaluable/TextConversionEvaluators.h"
#include "core/runtime/CoreStartup.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace Qelvane::Evaluable {
namespace {

// File names need the core started.
class TextConversionEvaluators : public TestSupport::EvaluatorNodeTest {
protected:
  static void SetUpTestSuite() {
    if (!IsCoreStarted()) {
      QelCoreStartup();
    }
  }
  // Each input through the single-value node, the raw function and a batch of them all; every
  // path must give the expected text.
  template <class E>
  void
  ExpectTexts(const std::vector<std::pair<typename E::TArgument, typename E::TResult>> &cases) {
    using A = typename E::TArgument;
    using R = typename E::TResult;
    std::vector<A> inputs;
    for (const auto &[in, expected] : cases) {
      inputs.push_back(in);
      EXPECT_EQ(RunUnarySingle<E>(in), expected);
      struct {
        R Out;
        A In;
      } slots{R(), in};
      const std::uint32_t offsets[] = {0, std::uint32_t(offsetof(decltype(slots), In))};
      TTypedUnaryEvaluableWithEvaluator<E, 1>::RawFunction(reinterpret_cast<std::uint8_t *>(&slots),
                                                           offsets, Context);
      EXPECT_EQ(slots.Out, expected);
    }
    const auto n = std::uint32_t(cases.size() + 1);
    SetBatchSize(n);
    TAbstractTypedEvaluable *child[] = {Batch(inputs)};
    TTypedUnaryEvaluableWithEvaluator<E, 0> node(child, nullptr);
    std::vector<R> out(n);
    node.Evaluate(out.data(), n, nullptr, Context);
    for (std::uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ(out[i], cases[i % cases.size()].second) << "batch value " << i;
    }
  }
};

using TextNarrow = TQelString<char>;
using TextWide = TQelString<char16_t>;

TEST_F(TextConversionEvaluators, NumbersAsADefaultStreamWritesThem) {
  const float infinity = std::numeric_limits<float>::infinity();
  ExpectTexts<TEvaluatorToString<float>>({{0.1f, "0.1"},
                                          {100.0f, "100"},
                                          {123456.0f, "123456"},
                                          {1234567.0f, "1.23457e+006"},
                                          {0.0001f, "0.0001"},
                                          {0.00001f, "1e-005"},
                                          {-2.5f, "-2.5"},
                                          {2.5f, "2.5"},
                                          {-0.0f, "-0"},
                                          {1e38f, "1e+038"},
                                          {std::numeric_limits<float>::denorm_min(), "1.4013e-045"},
                                          {infinity, "inf"},
                                          {-infinity, "-inf"},
                                          {-std::numeric_limits<float>::quiet_NaN(), "nan"}});
  ExpectTexts<TEvaluatorToString<std::int32_t>>({{-42, "-42"}, {-7, "-7"}, {0, "0"}});
  ExpectTexts<TEvaluatorToString<std::uint32_t>>({{4294967295u, "4294967295"}});
  ExpectTexts<TEvaluatorToString<QelVector<float, 2>>>({{{1.0f, 0.5f}, "<1,0.5>"}});
  ExpectTexts<TEvaluatorToString<QelVector<float, 4>>>(
      {{{0.0f, 0.5f, -1.0f, 3.0f}, "<0,0.5,-1,3>"}});
  ExpectTexts<TEvaluatorToString<QelVector<int, 3>>>({{{1, -2, 3}, "<1,-2,3>"}});
  ExpectTexts<TEvaluatorToWString<QelVector<int, 3>>>({{{1, -2, 3}, TextWide(u"<1,-2,3>")}});
  ExpectTexts<TEvaluatorToWString<QelVector<float, 4>>>(
      {{{0.0f, 0.5f, -1.0f, 3.0f}, TextWide(u"<0,0.5,-1,3>")}});
  ExpectTexts<TEvaluatorToWString<float>>({{1234567.0f, TextWide(u"1.23457e+006")}});
}

TEST_F(TextConversionEvaluators, TextsBetweenWidths) {
  ExpectTexts<TEvaluatorToWString<TextNarrow>>(
      {{TextNarrow("\xC3\xA9"), TextWide(u"\u00E9")},
       {TextNarrow("ab\x80"
                   "cd"),
        TextWide(u"ab")},
       {TextNarrow("x\xF0\x9F\x98\x80"), TextWide(u"x\U0001F600")},
       {TextNarrow("ok\xE2\x82"), TextWide(u"ok")},
       {TextNarrow(), TextWide()}});
  ExpectTexts<TEvaluatorToString<TextWide>>(
      {{TextWide(u"\u00E9t\u00E9"), TextNarrow("\xC3\xA9t\xC3\xA9")}, {TextWide(), TextNarrow()}});
}

TEST_F(TextConversionEvaluators, FileNamesFromNarrowAndWideTexts) {
  TMountAliasToken("TextConversionAlias");
  const TFileName plain =
      RunUnarySingle<TEvaluatorToFileName<TextNarrow>>(TextNarrow("fx\\smoke.dds"));
  EXPECT_EQ(plain.GetAlias(), TMountAliasToken());
  EXPECT_EQ(plain.GetPathString(), TextNarrow("fx\\smoke.dds"));
  const TFileName aliased =
      RunUnarySingle<TEvaluatorToFileName<TextNarrow>>(TextNarrow("TextConversionAlias:a\\b"));
  EXPECT_EQ(aliased.GetAlias(), TMountAliasToken("TextConversionAlias"));
  EXPECT_EQ(aliased.GetPathString(), TextNarrow("a\\b"));
  ExpectTexts<TEvaluatorToFileName<TextWide>>(
      {{TextWide(u"fx\\smoke.dds"), plain}, {TextWide(u"TextConversionAlias:a\\b"), aliased}});
  ExpectTexts<TEvaluatorToString<TFileName>>(
      {{aliased, aliased.ToString()}, {plain, TextNarrow("fx\\smoke.dds")}});
}

} // namespace
} // namespace Qelvane::Evaluable
