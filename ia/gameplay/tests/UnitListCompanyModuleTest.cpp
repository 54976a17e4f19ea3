#include "ia/gameplay/UnitListCompanyModule.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/messages/TokenFilter.h"
#include "ia/settlement/MessageTypeNames.h"
#include "ia/unit/UnitCreationParameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

constexpr auto kCreated = static_cast<std::int32_t>(EMessageTypeName::CreateUniteMessage);
constexpr auto kKilled = static_cast<std::int32_t>(EMessageTypeName::KillGameplayMessage);
constexpr auto kKilledLogic = static_cast<std::int32_t>(EMessageTypeName::KillLogicMessage);

class TCountingState : public TCompanyState {
public:
  using TCompanyState::TCompanyState;
  void OnMemberAdded(TModularUnitId) override { ++Added; }
  void OnMemberRemoved(TModularUnitId) override { ++Removed; }
  void OnCompanyEmpty() override { ++Emptied; }
  int Added = 0;
  int Removed = 0;
  int Emptied = 0;
};

class TTestCompanyModule : public TUnitListCompanyModule {
public:
  using TUnitListCompanyModule::TUnitListCompanyModule;
  TCountingState &State() { return static_cast<TCountingState &>(*GetCompanyState()); }

protected:
  std::unique_ptr<TCompanyState> CreateCompanyState(TModularUnitId company,
                                                    const TUniteDescriptor *kind) override {
    return std::make_unique<TCountingState>(company, kind);
  }
};

TModularUnitId Id(std::int32_t handle) { return TModularUnitId(handle); }

// A company unit 100 of four members of a kind, with a dispatcher that logs the membership
// messages as "+member@company" and "-member@company".
struct CompanyFixture : ::testing::Test {
  Message::TMessageDispatcher Dispatcher;
  std::vector<std::string> Messages;
  refptr<TUniteDescriptor> Kind{new TUniteDescriptor()};
  TUnitListCompanyModuleDescriptor Descriptor;
  TTestCompanyModule Company{&Descriptor};

  CompanyFixture() {
    Kind->NbUniteInCompagnieMax = 4;
    Descriptor.CompanyMergeRadius = 250.0f;
    Dispatcher.Subscribe(Message::TTokenTypeFilterConstructor<THiddenIdentifierFor_AddToCompany>(),
                         &CompanyFixture::OnJoin, this, 0);
    Dispatcher.Subscribe(
        Message::TTokenTypeFilterConstructor<THiddenIdentifierFor_RemoveFromCompany>(),
        &CompanyFixture::OnLeave, this, 0);
  }
  void Log(const Message::TMessage &message, const char *sign, TModularUnitId company) {
    const TModularUnitId *member = message.GetValue<THiddenIdentifierFor_UniteCible>();
    Messages.push_back(sign + std::to_string(member != nullptr ? member->GetHandle() : -1) + "@" +
                       std::to_string(company.GetHandle()));
  }
  void OnJoin(const Message::TMessage &message) {
    Log(message, "+", *message.GetValue<THiddenIdentifierFor_AddToCompany>());
  }
  void OnLeave(const Message::TMessage &message) {
    Log(message, "-", *message.GetValue<THiddenIdentifierFor_RemoveFromCompany>());
  }
  void Own(const std::vector<std::int32_t> &pending) {
    TUnitCreationParameters params;
    params.Set(TUnitListCompanyModule::kMemberKindParameter, -1,
               static_cast<const TUniteDescriptor *>(Kind.Get()));
    evector<std::int32_t> ids;
    for (std::int32_t id : pending) {
      ids.push_back(id);
    }
    params.Set(TUnitListCompanyModule::kPendingUnitsParameter, -1, ids);
    Company.SetOwner(Id(100), 0, params);
  }
};

TEST_F(CompanyFixture, OwnerParametersFillTheModule) {
  Own({1, 2});
  EXPECT_EQ(Company.GetPendingUnits().size(), 2u);
  EXPECT_EQ(Company.GetCompanyUnitDescriptor(), Kind.Get());
  EXPECT_EQ(Company.GetCompanySize(), 4);
  EXPECT_TRUE(Company.GetJoinFlag()) << "1 when absent";
  EXPECT_FLOAT_EQ(Company.GetMergeRadius(), 250.0f);
  EXPECT_EQ(Company.GetCompanyState()->GetCompanyUnit(), Id(100));
  EXPECT_TRUE(Company.GetUnitList().empty());
}

TEST_F(CompanyFixture, MembershipQueriesAndCompleteness) {
  Own({});
  for (std::int32_t unit : {1, 2, 3}) {
    Company.AddMember(Id(unit));
  }
  EXPECT_FALSE(Company.IsComplete());
  EXPECT_EQ(Company.GetMissingCount(), 1);
  EXPECT_FALSE(Company.UnitAt(3).IsValid());
  EXPECT_EQ(Company.UnitAt(1), Id(2));
  EXPECT_EQ(Company.IndexOfUnit(Id(9)), 3u);
  EXPECT_EQ(Company.GetFirstUnitId(), Id(1));
  Company.AddMember(Id(4));
  EXPECT_TRUE(Company.IsComplete());
  EXPECT_EQ(Company.GetMissingCount(), 0);
  Company.AddMember(Id(5));
  EXPECT_EQ(Company.GetMissingCount(), 0) << "never below 0";
  EXPECT_EQ(Messages, (std::vector<std::string>{"+1@100", "+2@100", "+3@100", "+4@100", "+5@100"}));
}

TEST_F(CompanyFixture, WithoutAStateTheCompanyIsNeverComplete) {
  EXPECT_FALSE(Company.IsComplete());
  EXPECT_EQ(Company.GetMissingCount(), 0);
  EXPECT_EQ(Company.GetPosition(), (Vector3{}));
}

TEST_F(CompanyFixture, PendingUnitsJoinLastWhenCreatedAndLeaveNoTraceWhenLost) {
  Own({7, 8, 9});
  Company.AddMember(Id(1));
  Company.OnOwnerEvent(8, kCreated);
  Company.OnOwnerEvent(5, kCreated);
  EXPECT_EQ(Company.GetUnitList(), (evector<TModularUnitId>{Id(1), Id(8)}));
  EXPECT_EQ(Company.GetPendingUnits(), (evector<TModularUnitId>{Id(7), Id(9)}));
  Company.OnKillableRemoved(7, kKilled);
  EXPECT_EQ(Company.GetPendingUnits(), (evector<TModularUnitId>{Id(9)}));
  EXPECT_EQ(Company.GetUnitList().size(), 2u);
  Company.JoinPendingUnits();
  EXPECT_EQ(Company.GetUnitList().back(), Id(9));
  EXPECT_TRUE(Company.GetPendingUnits().empty());
}

TEST_F(CompanyFixture, KillsLeaveSilentlyAndTheLastLossIsToldOnce) {
  Own({});
  for (std::int32_t unit : {1, 2, 3}) {
    Company.AddMember(Id(unit));
  }
  Messages.clear();
  Company.OnKillableRemoved(2, kKilled);
  EXPECT_TRUE(Messages.empty()) << "a kill posts no leave message";
  EXPECT_EQ(Company.GetUnitList(), (evector<TModularUnitId>{Id(1), Id(3)})) << "order kept";
  Company.RemoveUnit(Id(1));
  EXPECT_EQ(Messages, (std::vector<std::string>{"-1@100"}));
  Company.OnKillableRemoved(5, kKilled);
  Company.OnKillableRemoved(3, 42);
  EXPECT_EQ(Company.State().Emptied, 0) << "not a member / not a kill";
  Company.OnKillableRemoved(3, kKilledLogic);
  Company.OnKillableRemoved(3, kKilled);
  EXPECT_EQ(Company.State().Emptied, 1);
  // A removal of a non-member changes nothing but is still told and posted.
  Messages.clear();
  const int removed = Company.State().Removed;
  Company.RemoveUnit(Id(77));
  EXPECT_EQ(Company.State().Removed, removed + 1);
  EXPECT_EQ(Messages, (std::vector<std::string>{"-77@100"}));
}

} // namespace
} // namespace Qelvane::IA
