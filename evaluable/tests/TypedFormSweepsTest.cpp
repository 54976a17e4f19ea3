#include "evaluable/TypedFormSweeps.h"
#include "evaluable/tests/EvaluableTestNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using namespace TestSupport;
using TNode = TAbstractTypedEvaluable;

bool TypedFormSweepKeepsMarked(const TNode *form) {
  return form->HasFlag(TNode::FlagMarked);
}
void TypedFormSweepMark(TNode *form) {
  form->Mark();
}
std::vector<TNode *> TypedFormSweepList(const TTypedFormList &list) {
  return std::vector<TNode *>(list.begin(), list.end());
}

TEST(TypedFormSweeps, AFormListedThreeTimesIsMovedAndMarkedOnce) {
  TTypedTestNodeA form, other;
  TTypedFormList source, target;
  for (TNode *f : {&form, &other, &form, &form}) {
    source.push_back(f);
  }
  MoveTypedForms(target, source, &TypedFormSweepMark, false);
  EXPECT_TRUE(source.empty());
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(std::count(target.begin(), target.end(), &form), 1);
  EXPECT_TRUE(form.HasFlag(TNode::FlagMarked));
}

TEST(TypedFormSweeps, PreferTwinsTakesOnlyGeneratedTwins) {
  // LinkTwins flags its second node substitute (bit 3).
  TTypedTestNodeA a, aGenerated, b, bOriginal;
  TNode::LinkTwins(a, aGenerated);
  TNode::LinkTwins(bOriginal, b);
  TTypedFormList source, target;
  source.push_back(&b);
  source.push_back(&a);
  MoveTypedForms(target, source, nullptr, true);
  const std::vector<TNode *> expected =
      &a < &b ? std::vector<TNode *>{&aGenerated, &b} : std::vector<TNode *>{&b, &aGenerated};
  EXPECT_EQ(TypedFormSweepList(target), expected);
}

TEST(TypedFormSweeps, SetMoveMarksGeneratedTwinsAndEmptiesTheSourceKeepingItsStorage) {
  TTypedTestNodeA plain, original, generated;
  TNode::LinkTwins(original, generated);
  TFastHashSet<TNode *> source, target;
  source.FindOrInsert(&plain);
  source.FindOrInsert(&original);
  const std::uint32_t capacity = source.Capacity();
  MoveTypedFormSet(target, source, &TypedFormSweepMark, true);
  EXPECT_EQ(source.size(), 0u);
  EXPECT_EQ(source.Capacity(), capacity);
  EXPECT_EQ(target.size(), 2u);
  EXPECT_TRUE(target.Contains(&plain));
  EXPECT_TRUE(target.Contains(&generated));
  EXPECT_TRUE(generated.HasFlag(TNode::FlagMarked));
  EXPECT_FALSE(original.HasFlag(TNode::FlagMarked));
}

TEST(TypedFormSweeps, FilterKeepsAnAcceptedTwinAndReleasesRefusals) {
  struct Case {
    const char *Name;
    bool FormKept, TwinKept;
    int Taken; // 0 none, 1 form, 2 twin
    std::vector<int> Released;
  };
  const Case cases[] = {
      {"refused form, accepted twin", false, true, 2, {1}},
      {"both refused", false, false, 0, {1, 2}},
      {"accepted form, generated twin accepted", true, true, 2, {}},
      {"accepted form, refused twin", true, false, 1, {2}},
  };
  for (const Case &c : cases) {
    TTypedTestNodeA form, twin;
    TNode::LinkTwins(form, twin);
    if (c.FormKept) {
      form.Mark();
    }
    if (c.TwinKept) {
      twin.Mark();
    }
    TTypedFormList source, target, released;
    source.push_back(&form);
    FilterTypedForms(target, source, &TypedFormSweepKeepsMarked, nullptr, released, true);
    auto pick = [&](int which) -> TNode * { return which == 1 ? &form : &twin; };
    if (c.Taken == 0) {
      EXPECT_TRUE(target.empty()) << c.Name;
    } else {
      EXPECT_EQ(TypedFormSweepList(target), std::vector<TNode *>{pick(c.Taken)}) << c.Name;
    }
    std::vector<TNode *> expected;
    for (int which : c.Released) {
      expected.push_back(pick(which));
    }
    EXPECT_EQ(TypedFormSweepList(released), expected) << c.Name;
  }
}

} // namespace
} // namespace Qelvane::Evaluable
