// Module selectors: which alternative the creation parameters choose, how conditions read the
// parameters, and the flat numbering of leaves that saves record.
#include "ia/modular/ModuleSelector.h"
#include "ia/modular/ModuleSelectorCondition.h"
#include "ia/modular/tests/ModularTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;

// A condition with a fixed answer that counts its evaluations.
class CountingCondition final : public TModuleSelectorCondition {
public:
  explicit CountingCondition(bool answer) : Answer(answer) {}
  bool Evaluate(const TUnitCreationParameters &) const override {
    ++Calls;
    return Answer;
  }
  bool Answer;
  mutable int Calls = 0;
};

// A kind whose flag set is given as words.
class FlaggedKind final : public TModularUnitDescriptor {
public:
  bool HasFlag(std::uint32_t bit) const override {
    return bit / 32 < Words.size() && (Words[bit / 32] >> (bit % 32) & 1u) != 0;
  }
  std::vector<std::uint32_t> Words;
};

refptr<TModuleSelectorFilter> SelectorFilter(refptr<TModuleSelectorCondition> condition,
                                             refptr<TModuleDescriptor> descriptor) {
  refptr<TModuleSelectorFilter> filter = NewData<TModuleSelectorFilter>();
  filter->Condition = std::move(condition);
  filter->Descriptor = std::move(descriptor);
  return filter;
}

refptr<TModuleDescriptor> SelectorLeaf() { return NewData<TModuleDescriptor>(); }

refptr<TModuleSelectorCondition> IntegerEquals(std::int32_t id, std::int32_t value) {
  auto condition = NewData<TModuleSelectorCondition_ParamEquals_Integer>();
  condition->ParamId = id;
  condition->ParamValue = value;
  return refptr<TModuleSelectorCondition>(condition.Get());
}

TEST(ModuleSelector, FirstTrueFilterDecidesEvenWhenItSelectsNothing) {
  refptr<TModuleSelector> selector = NewData<TModuleSelector>();
  TUnitCreationParameters params;
  TModularUnitDynamicParameters request;
  const TModularUnitId unit(1u, 0u);
  EXPECT_EQ(selector->CreateInstance(unit, request, params), nullptr) << "nothing to choose";
  selector->Default = SelectorLeaf();
  std::unique_ptr<TModuleInstance> built(selector->CreateInstance(unit, request, params));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetDescriptor(), selector->Default.Get());

  auto later = refptr<TModuleSelectorCondition>(new CountingCondition(true));
  selector->Selection.push_back(SelectorFilter(IntegerEquals(5, 0), nullptr));
  selector->Selection.push_back(SelectorFilter(later, SelectorLeaf()));
  EXPECT_EQ(selector->CreateInstance(unit, request, params), nullptr);
  EXPECT_EQ(static_cast<CountingCondition *>(later.Get())->Calls, 0);
}

TEST(ModuleSelector, AndAndOrStopAtTheFirstOperandThatDecides) {
  struct Case {
    bool Or;
    bool A;
    bool Result;
    int BCalls;
  };
  TUnitCreationParameters params;
  for (const Case &c : {Case{false, false, false, 0}, Case{false, true, true, 1},
                        Case{true, true, true, 0}, Case{true, false, true, 1}}) {
    refptr<TModuleSelectorConditionOperand> both =
        c.Or ? refptr<TModuleSelectorConditionOperand>(NewData<TModuleSelectorCondition_OR>().Get())
             : refptr<TModuleSelectorConditionOperand>(
                   NewData<TModuleSelectorCondition_AND>().Get());
    auto *b = new CountingCondition(true);
    both->A = refptr<TModuleSelectorCondition>(new CountingCondition(c.A));
    both->B = refptr<TModuleSelectorCondition>(b);
    EXPECT_EQ(both->Evaluate(params), c.Result) << c.Or << c.A;
    EXPECT_EQ(b->Calls, c.BCalls) << c.Or << c.A;
  }
  // Missing operands evaluate false.
  refptr<TModuleSelectorCondition_AND> incomplete = NewData<TModuleSelectorCondition_AND>();
  incomplete->A = refptr<TModuleSelectorCondition>(new CountingCondition(true));
  EXPECT_FALSE(incomplete->Evaluate(params));
  EXPECT_TRUE(NewData<TModuleSelectorCondition_NOT>()->Evaluate(params));
}

TEST(ModuleSelector, ParametersOfScopeOneBeatGeneralOnesAndOtherScopesAreNeverRead) {
  struct Case {
    std::vector<std::pair<std::int32_t, std::int32_t>> Entries; // (scope, value) of parameter 5
    std::int32_t Wanted;
    bool Equal;
  };
  const Case cases[] = {
      {{}, 0, true},                   // absent reads as 0
      {{}, 1, false},
      {{{-1, 4}, {1, 8}}, 8, true},    // scope 1 wins over an earlier general entry
      {{{-1, 4}, {1, 8}}, 4, false},
      {{{13, 9}}, 9, false},           // scope 13 is never read
      {{{13, 9}, {-1, 3}}, 3, true},
      {{{-1, 6}, {13, 3}}, 6, true},
  };
  for (const Case &c : cases) {
    TUnitCreationParameters params;
    for (const auto &[scope, value] : c.Entries) {
      params.SetValue(5, scope, TCreationWord::OfInt(value));
    }
    EXPECT_EQ(IntegerEquals(5, c.Wanted)->Evaluate(params), c.Equal) << c.Wanted;
  }
}

TEST(ModuleSelector, TypedComparisonsAreExact) {
  TUnitCreationParameters params;
  params.Set(8, -1, 0.5f);
  params.Set(9, -1, true);
  params.Set(38, 1, TQelString<char>("Char"));
  auto floats = NewData<TModuleSelectorCondition_ParamEquals_Float>();
  floats->ParamId = 8;
  floats->ParamValue = 0.5f;
  EXPECT_TRUE(floats->Evaluate(params));
  floats->ParamValue = 0.50001f;
  EXPECT_FALSE(floats->Evaluate(params));
  auto flag = NewData<TModuleSelectorCondition_ParamEquals_Boolean>();
  flag->ParamId = 9;
  flag->ParamValue = true;
  EXPECT_TRUE(flag->Evaluate(params));
  auto text = NewData<TModuleSelectorCondition_ParamEquals_String>();
  text->ParamId = 38;
  text->ParamValue = TQelString<char>("Char");
  EXPECT_TRUE(text->Evaluate(params));
  text->ParamValue = TQelString<char>("char");
  EXPECT_FALSE(text->Evaluate(params)) << "case counts";
  auto wide = NewData<TModuleSelectorCondition_ParamEquals_WString>();
  wide->ParamId = 38;
  EXPECT_TRUE(wide->Evaluate(params)) << "no parameter carries a wide text: it reads empty";
}

TEST(ModuleSelector, FlagMatchReadsTheFlagsOfTheKindPassedUnderParameter34) {
  FlaggedKind kind;
  kind.Words = {0u, 1u << 5};
  auto match = NewData<TModuleSelectorCondition_FlagMatch>();
  match->FlagValue = 37;
  TUnitCreationParameters params;
  EXPECT_FALSE(match->Evaluate(params)) << "no kind";
  params.Set(34, -1, static_cast<const TModularUnitDescriptor *>(&kind));
  EXPECT_TRUE(match->Evaluate(params));
  match->FlagValue = 36;
  EXPECT_FALSE(match->Evaluate(params));
  TUnitCreationParameters plain;
  TModularUnitDescriptor plainKind;
  plain.Set(34, -1, static_cast<const TModularUnitDescriptor *>(&plainKind));
  match->FlagValue = 0;
  EXPECT_FALSE(match->Evaluate(plain)) << "a kind without a flag set has no flag";
  TUnitCreationParameters null;
  null.Set(34, -1, static_cast<const TModularUnitDescriptor *>(nullptr));
  EXPECT_FALSE(match->Evaluate(null));
}

TEST(ModuleSelector, LeavesAreTheDefaultThenEachAlternativesLeavesInOrder) {
  const refptr<TModuleDescriptor> d0 = SelectorLeaf(), d1 = SelectorLeaf(), d2 = SelectorLeaf();
  refptr<TModuleSelector> flat = NewData<TModuleSelector>();
  flat->Default = d0;
  flat->Selection.push_back(SelectorFilter(nullptr, d1));
  flat->Selection.push_back(SelectorFilter(nullptr, d2));
  EXPECT_EQ(flat->GetLeafCount(), 3);
  const TModuleDescriptor *leaves[] = {d0.Get(), d1.Get(), d2.Get()};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(flat->GetLeafIndex(leaves[i]), std::int32_t(i));
    EXPECT_EQ(flat->GetLeaf(i), leaves[i]);
  }
  EXPECT_EQ(flat->GetLeaf(3), nullptr);
  EXPECT_EQ(flat->GetLeafIndex(flat.Get()), -1);

  // A second alternative that is itself a selector of two leaves.
  const refptr<TModuleDescriptor> n0 = SelectorLeaf(), n1 = SelectorLeaf();
  refptr<TModuleSelector> inner = NewData<TModuleSelector>();
  inner->Default = n0;
  inner->Selection.push_back(SelectorFilter(nullptr, n1));
  refptr<TModuleSelector> outer = NewData<TModuleSelector>();
  outer->Default = d0;
  outer->Selection.push_back(SelectorFilter(nullptr, d1));
  outer->Selection.push_back(SelectorFilter(nullptr, refptr<TModuleDescriptor>(inner.Get())));
  outer->Selection.push_back(SelectorFilter(nullptr, d1));
  EXPECT_EQ(outer->GetLeafCount(), 5);
  EXPECT_EQ(outer->GetLeafIndex(n0.Get()), 2);
  EXPECT_EQ(outer->GetLeafIndex(n1.Get()), 3);
  EXPECT_EQ(outer->GetLeafIndex(d1.Get()), 1) << "the first occurrence";
  EXPECT_EQ(outer->GetLeaf(3), n1.Get());

  // Over a kind: a plain module, then the flat selector.
  RecordingKind kind;
  kind.Modules.push_back({TModuleNameToken("Plain"), SelectorLeaf()});
  kind.Modules.push_back({TModuleNameToken("Chosen"), refptr<TModuleDescriptor>(flat.Get())});
  EXPECT_EQ(kind.GetModuleIndex(d2.Get()), 3);
  const TModuleLeafEntry entry = kind.GetModuleEntryAt(3);
  EXPECT_EQ(entry.first, TModuleNameToken("Chosen"));
  EXPECT_EQ(entry.second, d2.Get());
  EXPECT_EQ(kind.GetModuleEntryAt(4).second, nullptr);
  EXPECT_EQ(kind.GetModuleIndex(n0.Get()), -1);
}

TEST(ModuleSelector, DataSelectorBuildsTheAlternativeTheParametersChoose) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  TModularUnitDescriptor *kind = data.Named<TModularUnitDescriptor>("SelectorKind");
  ASSERT_NE(kind, nullptr);
  struct Case {
    std::int32_t Choice;
    bool Nested;
    int Stage;
  };
  for (const Case &c : {Case{0, false, 20}, Case{1, false, 21}, Case{2, false, 22},
                        Case{2, true, 23}}) {
    TUnitCreationParameters params;
    params.Set(5, -1, c.Choice);
    params.Set(6, 1, c.Nested);
    UnitHolder unit(CreateUnit(*kind, TModularUnitId(0u, 0u), params));
    ASSERT_NE(unit.Unit, nullptr);
    TModuleInstance *chosen = unit->FindModule(TModuleNameToken("Chosen"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetDescriptor()->InitStage, c.Stage) << c.Choice << c.Nested;
  }
  TModularUnitDescriptor *empty = data.Named<TModularUnitDescriptor>("EmptySelectorKind");
  TUnitCreationParameters none;
  UnitHolder unit(CreateUnit(*empty, TModularUnitId(0u, 0u), none));
  ASSERT_NE(unit.Unit, nullptr);
  EXPECT_TRUE(unit->GetModules().empty()) << "a selector that selects nothing gives no module";
}

} // namespace
} // namespace Qelvane::IA
