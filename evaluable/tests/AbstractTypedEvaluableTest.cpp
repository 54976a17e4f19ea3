#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/tests/EvaluableTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using TLevel = TVariabilities::ELevel;

// The block of levels and the result services for each test.
class TypedEvaluable : public TestSupport::LevelsAndResultServicesTest {};

// A leaf of value type T at a level that answers a set value and counts its evaluations.
template <class T> class TCountingLeaf final : public TAparametricTypedEvaluable<T> {
public:
  TCountingLeaf(const TVariability *level, T value, bool contextDependent = false)
      : TAparametricTypedEvaluable<T>(level, contextDependent, false), Value(value) {}

  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    Calls.fetch_add(1);
    ValuesWritten.fetch_add(count);
    if (Delay) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      static_cast<T *>(values)[i] = Value;
    }
  }

  T Value;
  bool Delay = false;
  mutable std::atomic<int> Calls{0};
  mutable std::atomic<std::uint32_t> ValuesWritten{0};
};

// A float node over N children at a level.
template <std::uint32_t N>
class TFloatParent final : public TFixedArityAbstractTypedEvaluableWithInplaceParams<N> {
public:
  TFloatParent(TAbstractTypedEvaluable *const *children, const TVariability *level,
               bool contextDependent = false, const TVariability *contextLevel = nullptr)
      : TFixedArityAbstractTypedEvaluableWithInplaceParams<N>(
            RTTI::TypeCode::Float, children, contextDependent, false, contextLevel, level) {}
};

TEST_F(TypedEvaluable, ChildrenAreCachedWhenSharedOrSlowerThanTheirParent) {
  struct Case {
    TLevel Child;
    std::vector<TLevel> Parents;
    bool Cached;
  };
  const Case cases[] = {
      {TVariabilities::Frame, {TVariabilities::Frame, TVariabilities::Frame}, true},
      {TVariabilities::Frame, {TVariabilities::Frame}, false},
      {TVariabilities::Frame, {TVariabilities::Particle}, true},
      {TVariabilities::Always, {TVariabilities::Always, TVariabilities::Always}, false},
      {TVariabilities::ParticleAlways,
       {TVariabilities::ParticleAlways, TVariabilities::ParticleAlways},
       false}};
  for (const Case &c : cases) {
    TCountingLeaf<float> child(Level(c.Child), 1.0f);
    TAbstractTypedEvaluable *children[] = {&child};
    std::vector<std::unique_ptr<TFloatParent<1>>> parents;
    for (TLevel parentLevel : c.Parents) {
      parents.push_back(std::make_unique<TFloatParent<1>>(children, Level(parentLevel)));
      EXPECT_EQ(parents.back()->GetVariability(), Level(std::max(parentLevel, c.Child)));
    }
    for (auto &parent : parents) {
      parent->Mark();
    }
    EXPECT_EQ(child.HasFlag(TAbstractTypedEvaluable::FlagCached), c.Cached)
        << int(c.Child) << " under " << c.Parents.size();
    EXPECT_EQ(child.GetUseCount(), c.Parents.size());
  }
}

TEST_F(TypedEvaluable, MarkingWalksASharedChildOnceAndCountsEveryLink) {
  TCountingLeaf<float> leaf(Level(TVariabilities::Frame), 1.0f);
  TAbstractTypedEvaluable *leaves[] = {&leaf};
  TFloatParent<1> shared(leaves, Level(TVariabilities::Frame));
  TAbstractTypedEvaluable *twice[] = {&shared, &shared};
  TFloatParent<2> root(twice, Level(TVariabilities::Frame));
  root.Mark();
  root.Mark();
  EXPECT_TRUE(root.HasFlag(TAbstractTypedEvaluable::FlagMarked));
  EXPECT_EQ(shared.GetUseCount(), 2);
  EXPECT_EQ(leaf.GetUseCount(), 1);
  EXPECT_TRUE(shared.HasFlag(TAbstractTypedEvaluable::FlagCached));
}

TEST_F(TypedEvaluable, FastLevelsAndUnstorableTypesNeverCache) {
  struct Case {
    TLevel Level;
    std::int32_t Type;
    bool Cached;
  };
  const Case cases[] = {{TVariabilities::RenderLayer, RTTI::TypeCode::Float, true},
                        {TVariabilities::Fx, RTTI::TypeCode::Float, false},
                        {TVariabilities::Particle, RTTI::TypeCode::Int, false},
                        {TVariabilities::Frame, RTTI::TypeCode::FileName, false},
                        {TVariabilities::Frame, RTTI::TypeCode::LocalisationToken, false},
                        {TVariabilities::Frame, RTTI::TypeCode::String, true}};
  for (const Case &c : cases) {
    TAbstractTypedEvaluable node(Level(c.Level), c.Type, nullptr, 0, false, false);
    node.EnableCache();
    EXPECT_EQ(node.HasFlag(TAbstractTypedEvaluable::FlagCached), c.Cached) << c.Type;
    EXPECT_EQ(node.HasFlag(TAbstractTypedEvaluable::FlagNeverCache), !c.Cached) << c.Type;
  }
}

TEST_F(TypedEvaluable, CombineVariabilities) {
  const TVariability *frame = Level(TVariabilities::Frame);
  const TVariability *particle = Level(TVariabilities::Particle);
  EXPECT_EQ(TAbstractTypedEvaluable::CombineVariabilities(nullptr, nullptr)->GetName(), "Always");
  EXPECT_EQ(TAbstractTypedEvaluable::CombineVariabilities(frame, nullptr)->GetName(), "Frame");
  EXPECT_EQ(TAbstractTypedEvaluable::CombineVariabilities(nullptr, frame)->GetName(), "Frame");
  EXPECT_EQ(TAbstractTypedEvaluable::CombineVariabilities(frame, particle)->GetName(), "Particle");
  EXPECT_EQ(TAbstractTypedEvaluable::CombineVariabilities(particle, frame)->GetName(), "Particle");
}

TEST_F(TypedEvaluable, UniformNodeFillsABatchWithOneEvaluation) {
  TEvaluationContext context;
  context.SetVariabilityState(TVariabilities::Particle, 1, 64);
  TCountingLeaf<float> uniform(Level(TVariabilities::Frame), 2.5f);
  TFunctionResult<float, 2> result(context, Level(TVariabilities::Particle), false);
  ASSERT_EQ(result.GetCount(), 64u);
  uniform.EvaluateIntoResult(result, context);
  EXPECT_EQ(uniform.Calls.load(), 1);
  EXPECT_EQ(uniform.ValuesWritten.load(), 1u);
  EXPECT_EQ(std::count(result.GetValues(), result.GetValues() + 64, 2.5f), 64);

  // A per-particle node is evaluated over the whole batch at once.
  TCountingLeaf<float> perParticle(Level(TVariabilities::Particle), 1.0f);
  perParticle.EvaluateIntoResult(result, context);
  EXPECT_EQ(perParticle.Calls.load(), 1);
  EXPECT_EQ(perParticle.ValuesWritten.load(), 64u);
}

TEST_F(TypedEvaluable, CachedValueIsEvaluatedOncePerStamp) {
  TEvaluationContext context;
  TCountingLeaf<float> leaf(Level(TVariabilities::Frame), 3.0f);
  leaf.EnableCache();
  float out = 0;
  leaf.EvaluateInto(out, context);
  leaf.EvaluateInto(out, context);
  EXPECT_EQ(out, 3.0f);
  EXPECT_EQ(leaf.Calls.load(), 1);
  leaf.Value = 4.0f;
  Levels->Get(TVariabilities::Frame)->Bump();
  std::unique_ptr<TAbstractFunctionResult> result(leaf.CreateResultAndEvaluate(context));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(static_cast<TTypedFunctionResult<float> *>(result.get())->GetValues()[0], 4.0f);
  EXPECT_EQ(leaf.Calls.load(), 2);
}

TEST_F(TypedEvaluable, ContextDependenceIsInheritedAndRaisesTheLevel) {
  TCountingLeaf<float> random(Level(TVariabilities::Frame), 1.0f, true);
  TCountingLeaf<float> plain(Level(TVariabilities::Frame), 1.0f);
  TAbstractTypedEvaluable *children[] = {&plain, &random};
  TFloatParent<2> parent(children, Level(TVariabilities::Constant));
  EXPECT_TRUE(parent.HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
  EXPECT_EQ(parent.GetVariability(), Level(TVariabilities::Frame));

  TAbstractTypedEvaluable *plainOnly[] = {&plain};
  TFloatParent<1> drawn(plainOnly, Level(TVariabilities::Frame), true,
                        Level(TVariabilities::ParticleAlways));
  EXPECT_EQ(drawn.GetVariability(), Level(TVariabilities::ParticleAlways));
  TFloatParent<1> undrawn(plainOnly, Level(TVariabilities::Frame), false,
                          Level(TVariabilities::ParticleAlways));
  EXPECT_EQ(undrawn.GetVariability(), Level(TVariabilities::Frame));
  EXPECT_FALSE(undrawn.HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
}

TEST_F(TypedEvaluable, NAryNodesTakeTheContextLevelOnlyWhenContextDependent) {
  struct TDrawPolicy {};
  using TDraw = TBaseBaseTypedNAryEvaluableWithEvaluator<float, 2, TDrawPolicy>;
  TCountingLeaf<float> a(Level(TVariabilities::GameMap), 1.0f);
  TCountingLeaf<float> b(Level(TVariabilities::Frame), 2.0f);
  TAbstractTypedEvaluable *children[] = {&a, &b};
  TDraw fromChildren(children, false, Level(TVariabilities::ParticleAlways));
  EXPECT_EQ(fromChildren.GetVariability(), Level(TVariabilities::Frame));
  EXPECT_EQ(fromChildren.GetValueType(), RTTI::TypeCode::Float);
  TDraw perParticle(children, true, Level(TVariabilities::ParticleAlways));
  EXPECT_EQ(perParticle.GetVariability(), Level(TVariabilities::ParticleAlways));
  TDraw withoutContext(children, true, nullptr);
  EXPECT_EQ(withoutContext.GetVariability(), Level(TVariabilities::Always));
  EXPECT_TRUE(withoutContext.HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
}

TEST_F(TypedEvaluable, TwoThreadsReadACachedCountedValueEvaluatedOnce) {
  int destroyed = 0;
  {
    TCountingLeaf<TThreadSafeRefCountedValue> leaf(
        Level(TVariabilities::Frame),
        TThreadSafeRefCountedValue(new TestSupport::TTrackedThreadSafeObject(destroyed)));
    leaf.Delay = true;
    leaf.EnableCache();
    const TEvaluationContext context;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
          TFunctionResult<TThreadSafeRefCountedValue, 1> result;
          leaf.EvaluateIntoResult(result, context);
          if (result.GetValues()[0] != leaf.Value) {
            wrong.fetch_add(1);
          }
        }
      });
    }
    for (std::thread &thread : threads) {
      thread.join();
    }
    EXPECT_EQ(leaf.Calls.load(), 1);
    EXPECT_EQ(wrong.load(), 0);
    // The leaf's own value and the cache hold it.
    EXPECT_EQ(leaf.Value->GetRefCount(), 2);
  }
  // Destroying the node released the cached reference.
  EXPECT_EQ(destroyed, 1);
}

TEST_F(TypedEvaluable, PlainCacheReadByManyThreadsWithoutALock) {
  TCountingLeaf<QelVector<float, 4>> leaf(Level(TVariabilities::GameMap),
                                          QelVector<float, 4>{1, 2, 3, 4});
  leaf.EnableCache();
  const TEvaluationContext context;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        QelVector<float, 4> out{};
        leaf.EvaluateInto(out, context);
        if (!(out == leaf.Value)) {
          wrong.fetch_add(1);
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GE(leaf.Calls.load(), 1);
  EXPECT_LE(leaf.Calls.load(), 8);
}

TEST_F(TypedEvaluable, TwinsAndDefaults) {
  TAbstractTypedEvaluable original(Level(TVariabilities::Frame), RTTI::TypeCode::Float, nullptr, 0,
                                   false, false);
  auto *generated = new TAbstractTypedEvaluable(RTTI::TypeCode::Float, false, false);
  TAbstractTypedEvaluable::LinkTwins(original, *generated);
  EXPECT_EQ(original.GetEffective(), generated);
  EXPECT_EQ(original.GetReplaced(), &original);
  EXPECT_EQ(generated->GetEffective(), generated);
  EXPECT_EQ(generated->GetReplaced(), &original);
  EXPECT_FALSE(original.IsShareable());
  TTypedEvaluableDescription description;
  std::snprintf(description.Text, sizeof(description.Text), "%s", "TEvaluatorAdd<float,float>");
  description.ScriptName = "+";
  description.OperandCount = 2;
  description.Form = 2;
  description.VectorisedBatch = 1;
  EXPECT_EQ(original.Describe(&description), &description);
  EXPECT_STREQ(description.Text, "");
  EXPECT_STREQ(description.ScriptName, "+");
  EXPECT_EQ(description.OperandCount, 0);
  EXPECT_EQ(description.Form, 4);
  EXPECT_EQ(description.VectorisedBatch, 0);
  EXPECT_EQ(original.Clone(nullptr), nullptr);
  // The twin link does not own: destroying one twin leaves the other alive and unlinked.
  delete generated;
  EXPECT_EQ(original.GetTwin(), nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable
