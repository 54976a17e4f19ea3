#include "evaluable/ClusterEvaluatorCatalogue.h"
#include "evaluable/TypedUnaryEvaluableWithBatchAwareness.h"
#include "evaluable/tests/RandomStreamTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using TestSupport::SameBits;
using ClusterCircle = TEvaluatorRandomVectorCluster<TRandomCircleEvaluatorHelper, 0, Vector3>;
using ClusterPositiveCircle =
    TEvaluatorRandomVectorCluster<TRandomCircleEvaluatorHelper, 1, Vector3>;
using ClusterUnit = TEvaluatorRandomVectorCluster<TUnitRandomEvaluatorHelper, 0, float>;
using ClusterPositiveUnit = TEvaluatorRandomVectorCluster<TUnitRandomEvaluatorHelper, 1, float>;

// The circle point of one word, written from the formulas.
Vector3 ClusterCirclePoint(std::uint32_t w) {
  const float u = std::bit_cast<float>((w & 0x7fffffu) | 0x3f800000u) - 1.0f;
  const float u2 = u * u, u3 = u2 * u, u4 = u2 * u2, u5 = u4 * u, u6 = u4 * u2;
  return {55.2280884f * u6 - 165.684296f * u5 + 147.534698f * u4 - 18.9290504f * u3 -
              18.1495209f * u2 + 1.0f,
          -57.2865486f * u5 + 143.2164f * u4 - 103.831902f * u3 + 12.5314302f * u2 +
              5.37061405f * u,
          0.0f};
}

// A scripted 15-bit source: its answers in order, counting the calls.
std::vector<int> ClusterRandomAnswers;
std::uint32_t ClusterRandomCalls = 0;
int ClusterScriptedRandom() {
  const int answer = ClusterRandomAnswers[ClusterRandomCalls % ClusterRandomAnswers.size()];
  ++ClusterRandomCalls;
  return answer;
}

// An int leaf that delivers its own array by reference, as context readers do.
class TClusterByReferenceLeaf final : public TAparametricTypedEvaluable<std::int32_t> {
public:
  TClusterByReferenceLeaf(const TVariability *level, std::vector<std::int32_t> values)
      : TAparametricTypedEvaluable<std::int32_t>(level, false, false), Values(std::move(values)) {
    MarkResultsByReference();
  }
  void Evaluate(void *, std::uint32_t, TAbstractFunctionResult *result,
                const TEvaluationContext &) const override {
    static_cast<TTypedFunctionResult<std::int32_t> *>(result)->AttachView(
        {Values.data(), std::uint32_t(Values.size())}, true);
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

  mutable std::vector<std::int32_t> Values;
};

class ClusterEvaluators : public TestSupport::RandomStreamNodeTest {
protected:
  void SetUp() override {
    TestSupport::RandomStreamNodeTest::SetUp();
    Reseed(3);
  }
  // n values of E over a group count child: one value, or one per element.
  template <class E>
  std::vector<typename E::TResult> Run(std::uint32_t n, std::vector<std::int32_t> groupCounts) {
    SetDrawingBatchSize(n);
    TAbstractTypedEvaluable *child[] = {groupCounts.size() == 1 ? Single(groupCounts[0])
                                                                : Batch(groupCounts)};
    TTypedUnaryEvaluableWithBatchAwareness<E> node(child, nullptr);
    TestSupport::TAlignedOutput<typename E::TResult> out(n, {});
    node.Evaluate(out.Data(), n, nullptr, Drawing);
    return out.Values();
  }
  std::uint32_t BatchSize() const { return Drawing.GetUnsigned(GetBatchSizeValueName()); }
  // The number of distinct points.
  static std::size_t Distinct(const std::vector<Vector3> &points) {
    std::set<std::tuple<float, float, float>> seen;
    for (const Vector3 &p : points) {
      seen.emplace(p.x, p.y, p.z);
    }
    return seen.size();
  }
};

TEST_F(ClusterEvaluators, GroupsOfABatchShareTheDrawsInStreamOrder) {
  struct TCase {
    std::int32_t GroupCount;
    std::vector<std::uint32_t> WordOfElement; // index into the words drawn
    std::uint32_t Draws;
  };
  const TCase cases[] = {
      {3, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}, 4},
      {-3, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}, 4},
      {1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
      // More groups than elements: every element draws, the first draw is never used.
      {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11},
      {INT_MIN, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11},
  };
  for (const TCase &c : cases) {
    const std::vector<std::uint32_t> w = Words(c.Draws);
    const auto points = Run<ClusterCircle>(10, {c.GroupCount});
    for (std::uint32_t i = 0; i < 10; ++i) {
      EXPECT_TRUE(SameBits(points[i], ClusterCirclePoint(w[c.WordOfElement[i]])))
          << "group count " << c.GroupCount << ", element " << i;
    }
    EXPECT_TRUE(GeneratorInStep()) << c.GroupCount;
    EXPECT_EQ(BatchSize(), 10u);
  }
  EXPECT_EQ(Distinct(Run<ClusterCircle>(10, {3})), 4u);
}

TEST_F(ClusterEvaluators, SpawnRunsStartFreshStatesAndLeaveTheLastRunsLength) {
  UseSpawnIds({5, 5, 5, 8, 8});
  std::vector<std::uint32_t> w = Words(3);
  auto points = Run<ClusterCircle>(5, {1});
  // The first draw is the whole batch's state, never used; then one per run.
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(SameBits(points[i], ClusterCirclePoint(w[i < 3 ? 1 : 2]))) << i;
  }
  EXPECT_EQ(BatchSize(), 2u);
  EXPECT_TRUE(GeneratorInStep());
  // An identifier seen again after another run starts a new run.
  UseSpawnIds({5, 5, 7, 7, 7, 5});
  w = Words(4);
  points = Run<ClusterCircle>(6, {1});
  const std::uint32_t word[] = {1, 1, 2, 2, 2, 3};
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(SameBits(points[i], ClusterCirclePoint(w[word[i]]))) << i;
  }
  EXPECT_EQ(BatchSize(), 1u);
  // Leading identifiers with all bits set continue the whole batch's state (groups of 6/2); the
  // run of 3 then has groups of 1.
  UseSpawnIds({~0u, ~0u, ~0u, 4, 4, 4});
  w = Words(4);
  points = Run<ClusterCircle>(6, {2});
  const std::uint32_t continued[] = {0, 0, 0, 1, 2, 3};
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(SameBits(points[i], ClusterCirclePoint(w[continued[i]]))) << i;
  }
  EXPECT_TRUE(GeneratorInStep());
}

TEST_F(ClusterEvaluators, AShortSpawnListIsReadOnlyToItsEnd) {
  // Two identifiers for five elements: the three past the list are one more run.
  UseSpawnIds({5, 5});
  const std::vector<std::uint32_t> w = Words(3);
  const auto points = Run<ClusterCircle>(5, {1});
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(SameBits(points[i], ClusterCirclePoint(w[i < 2 ? 1 : 2]))) << i;
  }
  EXPECT_EQ(BatchSize(), 3u);
  const auto spread = Run<TEvaluatorHomogeneousClusterUnit>(5, {1});
  EXPECT_EQ(spread, (std::vector<float>{0.0f, 0.5f, 0.0f, float(1.0 / 3.0),
                                        float(double(float(1.0 / 3.0)) + 1.0 / 3.0)}));
}

TEST_F(ClusterEvaluators, ValuesStayInTheRangesOfTheirForms) {
  for (float u : Run<ClusterPositiveUnit>(64, {64})) {
    EXPECT_TRUE(u >= 0.5f && u < 1.0f) << u;
  }
  for (float u : Run<ClusterUnit>(64, {64})) {
    EXPECT_TRUE(u >= 0.0f && u < 1.0f) << u;
  }
  for (const Vector3 &p : Run<ClusterPositiveCircle>(64, {64})) {
    EXPECT_EQ(p.z, 0.5f);
    // The turn polynomials reach 1.0071, so a mapped component may pass 1 by up to 0.0036.
    for (float c : {p.x, p.y}) {
      EXPECT_TRUE(c >= (1.0f - 1.0071f) / 2 && c <= (1.0f + 1.0071f) / 2) << c;
    }
  }
}

TEST_F(ClusterEvaluators, HomogeneousClusterSpreadsEachGroupAndDrawsNothing) {
  const float third = float(1.0 / 3.0);
  const float twoThirds = float(double(third) + 1.0 / 3.0);
  EXPECT_EQ(Run<TEvaluatorHomogeneousClusterUnit>(6, {2}),
            (std::vector<float>{0, third, twoThirds, 0, third, twoThirds}));
  EXPECT_EQ(Run<TEvaluatorHomogeneousClusterUnit>(6, {8}), std::vector<float>(6, 0.0f));
  EXPECT_EQ(Run<TEvaluatorHomogeneousClusterUnit>(8, {-2}),
            (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f}));
  // The step follows each element's own group count.
  EXPECT_EQ(Run<TEvaluatorHomogeneousClusterUnit>(4, {1, 2, 4, 4}),
            (std::vector<float>{0, 0.25f, 0, 0}));
  UseSpawnIds({1, 1, 2});
  EXPECT_EQ(Run<TEvaluatorHomogeneousClusterUnit>(3, {1}), (std::vector<float>{0, 0.5f, 0}));
  EXPECT_EQ(BatchSize(), 1u);
  EXPECT_TRUE(GeneratorInStep());
}

TEST_F(ClusterEvaluators, CountZeroWritesNothingButSetsTheBatchSizeAndDrawsTheFirstState) {
  Drawing.SetUnsigned(GetBatchSizeValueName(), 77);
  TAbstractTypedEvaluable *child[] = {Single(std::int32_t(3))};
  TTypedUnaryEvaluableWithBatchAwareness<ClusterCircle> node(child, nullptr);
  alignas(16) Vector3 out{9.0f, 9.0f, 9.0f};
  node.Evaluate(&out, 0, nullptr, Drawing);
  EXPECT_TRUE(out == (Vector3{9.0f, 9.0f, 9.0f}));
  EXPECT_EQ(BatchSize(), 0u);
  Words(1);
  EXPECT_TRUE(GeneratorInStep());
  TTypedUnaryEvaluableWithBatchAwareness<TEvaluatorHomogeneousClusterUnit> spread(child, nullptr);
  alignas(16) float value = 9.0f;
  spread.Evaluate(&value, 0, nullptr, Drawing);
  EXPECT_EQ(value, 9.0f);
  EXPECT_TRUE(GeneratorInStep());
}

TEST_F(ClusterEvaluators, AZeroGroupCountTakesANonZeroRandomCountOnceOrPerElement) {
  SetClusterCountRandomSource(&ClusterScriptedRandom);
  ClusterRandomAnswers = {0, 5};
  ClusterRandomCalls = 0;
  // One value 0: the source answers 0, then 5, which serves every element (groups of 2).
  const std::vector<std::uint32_t> w = Words(5);
  const auto points = Run<ClusterCircle>(10, {0});
  EXPECT_EQ(ClusterRandomCalls, 2u);
  for (std::uint32_t i = 0; i < 10; ++i) {
    EXPECT_TRUE(SameBits(points[i], ClusterCirclePoint(w[i / 2]))) << i;
  }
  // Per element: each zero is replaced on its own.
  ClusterRandomAnswers = {2};
  ClusterRandomCalls = 0;
  EXPECT_EQ(Run<TEvaluatorHomogeneousClusterUnit>(4, {0, 4, 0, 0}),
            (std::vector<float>{0, 0.5f, 0, 0.5f}));
  EXPECT_EQ(ClusterRandomCalls, 3u);
}

TEST_F(ClusterEvaluators, AChildDeliveringByReferenceKeepsItsValues) {
  SetClusterCountRandomSource(&ClusterScriptedRandom);
  ClusterRandomAnswers = {3};
  SetBatchSize(6);
  Drawing.Variabilities[TVariabilities::Particle] = Context.Variabilities[TVariabilities::Particle];
  for (bool single : {true, false}) {
    auto *leaf = new TClusterByReferenceLeaf(
        Level(single ? TVariabilities::Frame : TVariabilities::Particle),
        std::vector<std::int32_t>(single ? 1 : 6, 0));
    Keep(leaf);
    TAbstractTypedEvaluable *child[] = {leaf};
    TTypedUnaryEvaluableWithBatchAwareness<TEvaluatorHomogeneousClusterUnit> node(child, nullptr);
    TestSupport::TAlignedOutput<float> out(6, -1.0f);
    node.Evaluate(out.Data(), 6, nullptr, Drawing);
    EXPECT_EQ(out.Values(), (std::vector<float>{0, 0.5f, 0, 0.5f, 0, 0.5f}));
    EXPECT_EQ(leaf->Values, std::vector<std::int32_t>(single ? 1 : 6, 0));
  }
}

TEST_F(ClusterEvaluators, RawFunctionsTakeOneStepOfAFreshState) {
  SetClusterCountRandomSource(&ClusterScriptedRandom);
  ClusterRandomAnswers = {7};
  struct {
    Vector3 Out;
    std::int32_t GroupCount;
  } slots{};
  auto *base = reinterpret_cast<std::uint8_t *>(&slots);
  const std::uint32_t offsets[] = {0, offsetof(decltype(slots), GroupCount)};
  // No "BatchSize": the group length is 0 and the value a second draw.
  slots.GroupCount = 0;
  std::vector<std::uint32_t> w = Words(2);
  ClusterCircle::RawFunction(base, offsets, Drawing);
  EXPECT_TRUE(SameBits(slots.Out, ClusterCirclePoint(w[1])));
  // With one: the first draw.
  Drawing.SetUnsigned(GetBatchSizeValueName(), 6);
  slots.GroupCount = 3;
  w = Words(1);
  ClusterCircle::RawFunction(base, offsets, Drawing);
  EXPECT_TRUE(SameBits(slots.Out, ClusterCirclePoint(w[0])));
  EXPECT_TRUE(GeneratorInStep());
  float value = 5.0f;
  const std::uint32_t floatOffsets[] = {0, 0};
  TEvaluatorHomogeneousClusterUnit::RawFunction(reinterpret_cast<std::uint8_t *>(&value),
                                                floatOffsets, Drawing);
  EXPECT_EQ(value, 0.0f);
}

TEST_F(ClusterEvaluators, CatalogueNamesEveryClusterIntrinsicAndItsNodeDescribesItself) {
  std::vector<std::string> shapes(std::begin(TestSupport::RandomShapeNames),
                                  std::end(TestSupport::RandomShapeNames));
  shapes.push_back("UnitRandom");
  std::vector<std::string> names;
  for (const std::string &shape : shapes) {
    names.push_back(std::string("ClusterPositiveUnit") + shape);
    names.push_back(std::string("ClusterMinusOneToOne") + shape);
  }
  names.push_back("ClusterHomogeneousUnit");
  const auto entries = GetClusterEvaluatorFactories();
  ASSERT_EQ(entries.Count, 23u);
  TAbstractTypedEvaluable *child[] = {Single(std::int32_t(2))};
  std::set<const void *> tags;
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    EXPECT_EQ(e.ScriptName, names[i]);
    EXPECT_EQ(e.ArgumentCount, 1u);
    EXPECT_EQ(e.ArgumentCodes[0], 2);
    EXPECT_EQ(e.ResultCode, i < 20 ? 11 : 5) << names[i];
    std::unique_ptr<TAbstractTypedEvaluable> node(
        e.Create(child, Level(TVariabilities::ParticleAlways)));
    EXPECT_EQ(node->GetValueType(), e.ResultCode);
    EXPECT_EQ(node->GetVariability(), Level(TVariabilities::ParticleAlways));
    EXPECT_TRUE(node->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
    EXPECT_EQ(node->Clone(nullptr), nullptr);
    EXPECT_TRUE(tags.insert(node->GetClassTag()).second) << names[i];
    TTypedEvaluableDescription record;
    node->Describe(&record);
    EXPECT_EQ(std::string(record.Text).rfind("Qelvane::Evaluable::TEvaluator", 0), 0u)
        << record.Text;
    EXPECT_LE(std::strlen(record.Text), 127u);
    EXPECT_EQ(record.ScriptName, names[i]);
    EXPECT_EQ(record.OperandCount, 1);
    EXPECT_EQ(record.Form, 4);
    EXPECT_EQ(record.VectorisedBatch, i < 22 ? 1 : 0) << names[i];
  }
}

TEST(ClusterEvaluationContext, NamedUnsignedValuesFollowTheChainOfContexts) {
  const TQelString<char> key("BatchSize");
  TEvaluationContext outer;
  TEvaluationContext inner;
  inner.SetEnclosing(&outer);
  EXPECT_EQ(inner.GetUnsigned(key), 0u);
  // Replace adds nothing; Set appends to the given context only.
  inner.ReplaceUnsigned(key, 4);
  EXPECT_EQ(inner.FindEntryInChain(key), nullptr);
  outer.SetUnsigned(key, 5);
  EXPECT_EQ(inner.GetUnsigned(key), 5u);
  inner.ReplaceUnsigned(key, 6);
  EXPECT_EQ(outer.GetUnsigned(key), 6u);
  inner.SetUnsigned(key, 7);
  EXPECT_EQ(inner.GetUnsigned(key), 7u);
  EXPECT_EQ(outer.GetUnsigned(key), 6u);
  // An entry of another kind is left alone and reads as 0.
  float other = 2.5f;
  TEvaluationContext typed;
  typed.AddEntry(key, RTTI::TypeCode::Float, &other);
  typed.SetUnsigned(key, 9);
  typed.ReplaceUnsigned(key, 9);
  EXPECT_EQ(other, 2.5f);
  EXPECT_EQ(typed.GetUnsigned(key), 0u);
  // Own values survive the move of the entries to the heap.
  for (std::uint32_t i = 0; i < 6; ++i) {
    inner.SetUnsigned(TQelString<char>(std::to_string(i).c_str()), 100 + i);
  }
  EXPECT_TRUE(inner.EntriesOnHeap());
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(inner.GetUnsigned(TQelString<char>(std::to_string(i).c_str())), 100 + i);
  }
  EXPECT_EQ(inner.GetUnsigned(key), 7u);
}

} // namespace
} // namespace Qelvane::Evaluable
