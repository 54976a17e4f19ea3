#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/TypedEvaluableMap.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace Qelvane::Evaluable::TestSupport {
namespace {

// Keys laid out as a data-side map's entries: the key, then the expression pointer.
template <class K> struct TMapTestEntries {
  std::vector<QelPair<K, void *>> Entries;
  TMapKeyView View() const {
    return {Entries.data(), std::uint32_t(Entries.size()),
            std::uint32_t(sizeof(QelPair<K, void *>))};
  }
};
template <class K> TMapTestEntries<K> MapKeys(std::vector<K> keys) {
  TMapTestEntries<K> entries;
  for (const K &key : keys) {
    entries.Entries.push_back({key, nullptr});
  }
  return entries;
}

class TypedEvaluableMapTest : public EvaluatorNodeTest {
protected:
  template <class T> std::vector<T> Run(const TAbstractTypedEvaluable &node, std::uint32_t n) {
    return EvaluateValues<T>(node, n);
  }
};

TEST_F(TypedEvaluableMapTest, ConstantValuesAreReadByKey) {
  SetBatchSize(3);
  const auto keys = MapKeys<std::int32_t>({1, 2});
  TAbstractTypedEvaluable *values[] = {Single(10), Single(20)};
  std::unique_ptr<TAbstractTypedEvaluable> node(GetEvaluableMapFactoryTable<std::int32_t>()[2]
                                                    .FromConstants(Particle(), Batch<int>({2, 1, 2}),
                                                                   keys.View(), {values, 2},
                                                                   &Context));
  using TIntMap = TTypedEvaluableMapFromConstants<std::int32_t, std::int32_t>;
  ASSERT_NE(dynamic_cast<TIntMap *>(node.get()), nullptr);
  EXPECT_EQ(Run<int>(*node, 3), (std::vector<int>{20, 10, 20}));
  EXPECT_EQ(node->GetChildCount(), 1u);
  EXPECT_FALSE(node->IsShareable());

  TAbstractTypedEvaluable *mixed[] = {Single(1), Single(2.5f)};
  const TTypedEvaluableMapFromConstants<std::int32_t, float> floats(Particle(), Single(1),
                                                                   keys.View(), {mixed, 2},
                                                                   &Context);
  EXPECT_EQ(Run<float>(floats, 1)[0], 1.0f);
}

TEST_F(TypedEvaluableMapTest, ExpressionsAreEvaluatedOnlyWhenSelected) {
  SetBatchSize(4);
  const auto keys = MapKeys<std::int32_t>({5, 6, 7});
  auto *a = Counting<int>(TVariabilities::Particle, {10, 11, 12, 13});
  auto *b = Counting<int>(TVariabilities::Particle, {20, 21, 22, 23});
  auto *unselected = Counting<int>(TVariabilities::Particle, {30});
  TAbstractTypedEvaluable *values[] = {a, b, unselected};
  const TTypedEvaluableMap<std::int32_t, std::int32_t> node(Particle(), Batch<int>({5, 6, 6, 5}),
                                                            keys.View(), {values, 3});
  EXPECT_EQ(Run<int>(node, 4), (std::vector<int>{10, 21, 22, 13}));
  EXPECT_EQ(a->Evaluations, 1u);
  EXPECT_EQ(b->Evaluations, 1u);
  EXPECT_EQ(unselected->Evaluations, 0u);

  const TTypedEvaluableMap<std::int32_t, std::int32_t> single(Particle(), Single(6), keys.View(),
                                                              {values, 3});
  EXPECT_EQ(Run<int>(single, 4), (std::vector<int>{20, 21, 22, 23}));
  EXPECT_EQ(a->Evaluations, 1u);
  EXPECT_EQ(unselected->Evaluations, 0u);
  EXPECT_EQ(Run<int>(node, 0), std::vector<int>{});
  EXPECT_EQ(a->Evaluations, 1u) << "no element, no evaluation";
}

TEST_F(TypedEvaluableMapTest, FloatKeysMatchExactly) {
  SetBatchSize(5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto keys = MapKeys<float>({1.0f, 1.5f, 0.0f, nan});
  TAbstractTypedEvaluable *values[] = {Single(1), Single(2), Single(3), Single(4)};
  Qelvane::TestSupport::MessageBoxCapture capture;
  const TTypedEvaluableMapFromConstants<float, std::int32_t> node(
      Particle(), Batch<float>({1.5f, 1.25f, -0.0f, nan, 1.25f}), keys.View(), {values, 4},
      &Context);
  EXPECT_EQ(Run<int>(node, 5), (std::vector<int>{2, 0, 3, 0, 0}));
  ASSERT_EQ(capture.Count(), 2u) << "1.25 once, NaN once";
  EXPECT_NE(capture.Requests()[0].text.find(u"1.25"), std::u16string::npos);
  Run<int>(node, 5);
  EXPECT_EQ(capture.Count(), 2u) << "each absent key is reported once";

  const TTypedEvaluableMap<float, std::int32_t> typed(
      Particle(), Batch<float>({1.0f, -0.0f, 1.25f, 1.0f, 1.5f}), keys.View(), {values, 4});
  EXPECT_EQ(Run<int>(typed, 5), (std::vector<int>{1, 3, 0, 1, 2}));
}

TEST_F(TypedEvaluableMapTest, StringKeysMatchByContentAndEmptyIsAKey) {
  SetBatchSize(3);
  const auto keys = MapKeys<TQelString<char>>({TQelString<char>(""), TQelString<char>("tank")});
  const TQelString<char> light("light");
  TAbstractTypedEvaluable *values[] = {Single(TQelString<char>("none")), Single(light)};
  const TTypedEvaluableMapFromConstants<TQelString<char>, TQelString<char>> node(
      Particle(),
      Batch<TQelString<char>>({TQelString<char>(std::string("ta") + "nk"), TQelString<char>(""),
                               TQelString<char>("tank")}),
      keys.View(), {values, 2}, &Context);
  const auto out = Run<TQelString<char>>(node, 3);
  EXPECT_EQ(out[0], "light");
  EXPECT_EQ(out[1], "none");
  EXPECT_EQ(out[0].GetBlock(), out[2].GetBlock()) << "outputs share the stored text";
}

TEST_F(TypedEvaluableMapTest, DuplicatesKeepTheirOwnTables) {
  SetBatchSize(2);
  const auto keys = MapKeys<TQelString<char>>({TQelString<char>("a"), TQelString<char>("b")});
  TAbstractTypedEvaluable *values[] = {Single(1), Single(2)};
  TAbstractTypedEvaluable *key = Batch<TQelString<char>>({TQelString<char>("b"), TQelString<char>("a")});
  auto *typed = new TTypedEvaluableMap<TQelString<char>, std::int32_t>(Particle(), key,
                                                                       keys.View(), {values, 2});
  auto *constant = new TTypedEvaluableMapFromConstants<TQelString<char>, std::int32_t>(
      Particle(), key, keys.View(), {values, 2}, &Context);
  std::unique_ptr<TAbstractTypedEvaluable> typedCopy(typed->Duplicate());
  std::unique_ptr<TAbstractTypedEvaluable> constantCopy(constant->Duplicate());
  delete typed;
  delete constant;
  EXPECT_EQ(Run<int>(*typedCopy, 2), (std::vector<int>{2, 1}));
  EXPECT_EQ(Run<int>(*constantCopy, 2), (std::vector<int>{2, 1}));
}

TEST_F(TypedEvaluableMapTest, FactoryTablesCoverTheMappableTypes) {
  const std::int32_t mappable[] = {0, 2, 3, 5, 7, 8, 9, 11, 12, 14, 29, 31, 32};
  auto count = [](const auto &table) {
    std::uint32_t filled = 0;
    for (std::int32_t code = -1; code <= EvaluableMapFactoryTableSize; ++code) {
      filled += table[code].Typed != nullptr && table[code].FromConstants != nullptr ? 1 : 0;
    }
    return filled;
  };
  EXPECT_EQ(count(GetEvaluableMapFactoryTable<std::int32_t>()), std::size(mappable));
  EXPECT_EQ(count(GetEvaluableMapFactoryTable<std::uint32_t>()), std::size(mappable));
  EXPECT_EQ(count(GetEvaluableMapFactoryTable<float>()), std::size(mappable));
  EXPECT_EQ(count(GetEvaluableMapFactoryTable<TQelString<char>>()), std::size(mappable));
  for (std::int32_t code : mappable) {
    EXPECT_NE(GetEvaluableMapFactoryTable<float>()[code].Typed, nullptr) << code;
  }
  EXPECT_EQ(GetEvaluableMapFactoryTable<std::int32_t>()[33].Typed, nullptr);
  EXPECT_EQ(GetEvaluableMapFactoryTable<std::int32_t>()[28].Typed, nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
