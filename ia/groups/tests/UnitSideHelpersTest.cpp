#include "ia/groups/UnitSideValues.h"
#include "ia/groups/UnitTargetDistribution.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

// A choice that picks a fixed target and remembers the candidates it was given.
class FixedChoice final : public IUnitTargetChoice {
public:
  explicit FixedChoice(TBaseUnite *target) : Target(target) {}
  void SetCandidates(const evector<TBaseUnite *> &candidates) override {
    CandidateCount = candidates.size();
  }
  TBaseUnite *ChooseTarget() override { return Target; }
  TBaseUnite *Target;
  std::uint32_t CandidateCount = 0;
};

class ChoiceMap final : public IUnitTargetChoiceLookup {
public:
  IUnitTargetChoice *GetTargetChoice(TBaseUnite &unit) const override {
    auto found = Choices.find(&unit);
    return found != Choices.end() ? found->second : nullptr;
  }
  std::map<const TBaseUnite *, IUnitTargetChoice *> Choices;
};

using UnitTargetDistributionTest = UnitWorld;

TEST_F(UnitTargetDistributionTest, UnitsChoosingOneTargetShareOneListInInputOrder) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TBaseUnite &c = MakeUnit();
  TBaseUnite &none = MakeUnit();
  TBaseUnite &x = MakeUnit();
  TBaseUnite &y = MakeUnit();
  FixedChoice toX(&x), alsoToX(&x), toY(&y), toNothing(nullptr);
  ChoiceMap lookup;
  lookup.Choices = {{&a, &toX}, {&b, &toY}, {&c, &alsoToX}, {&none, &toNothing}};
  const evector<TBaseUnite *> units = {&c, &b, &none, &a};
  const evector<TBaseUnite *> candidates = {&x, &y};
  evector<TBaseUnite *> targets;
  evector<TBaseUniteList> lists;
  DistributeUnitsOverTargets(units, candidates, lookup, targets, lists);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], &x);
  EXPECT_EQ(targets[1], &y);
  ASSERT_EQ(lists[0].GetCount(), 2u);
  EXPECT_EQ(lists[0][0], &c);
  EXPECT_EQ(lists[0][1], &a);
  EXPECT_EQ(lists[1].GetCount(), 1u);
  EXPECT_EQ(toX.CandidateCount, 2u);
  EXPECT_EQ(toNothing.CandidateCount, 2u);

  evector<TBaseUnite *> noTargets;
  evector<TBaseUniteList> noLists;
  DistributeUnitsOverTargets({}, candidates, lookup, noTargets, noLists);
  EXPECT_TRUE(noTargets.empty());
  EXPECT_TRUE(noLists.empty());
}

TEST(UnitSideValues, VisionRangesAndRaisedValues) {
  const TVisionRangeValues ranges{{5.0f, 5.0f, 5.0f, 5.0f}};
  EXPECT_FALSE(ranges.IsBelowAnyVisionRange(5.0f));
  EXPECT_TRUE(ranges.IsBelowAnyVisionRange(4.0f));
  EXPECT_FALSE(ranges.IsBelowAnyVisionRange(std::nanf("")));
  EXPECT_TRUE((TVisionRangeValues{{0.0f, 0.0f, std::nanf(""), 9.0f}}).IsBelowAnyVisionRange(8.0f));

  TRaisableValue value{3.0f};
  value.RaiseTo(3.0f);
  value.RaiseTo(std::nanf(""));
  value.RaiseTo(1.0f);
  EXPECT_EQ(value.Value, 3.0f);
  value.RaiseTo(7.5f);
  EXPECT_EQ(value.Value, 7.5f);
}

} // namespace
} // namespace Qelvane::IA
