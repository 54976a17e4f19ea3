// Following a company by unit-id tokens, as a helicopter follows the one it belongs to: a
// member-function subscription on (company = value, unit = any), kept in the follower's
// subscription list and released with it.
#include "ia/messages/MessageDispatcher.h"
#include "ia/messages/SubscriptionList.h"
#include "ia/messages/TokenFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA::Message {
namespace {

struct TCompanyFollower {
  void OnLeft(const TMessage &message) {
    const TModularUnitId *unit = message.GetValue<IA::THiddenIdentifierFor_UniteCible>();
    Left.push_back(unit != nullptr ? *unit : TModularUnitId());
  }
  std::vector<TModularUnitId> Left;
  TSubscriptionList Subscriptions;
};

void PostLeaving(TMessageDispatcher &dispatcher, TModularUnitId company, TModularUnitId unit) {
  TMessage message;
  message.AppendToken<TModularUnitId>(IA::THiddenIdentifierFor_RemoveFromCompany::kIdentifier,
                                      company);
  message.AppendToken<TModularUnitId>(IA::THiddenIdentifierFor_UniteCible::kIdentifier, unit);
  dispatcher.Post(message);
}

TEST(UnitIdSubscription, AMethodFollowsItsCompanyUntilUnsubscribed) {
  TMessageDispatcher dispatcher;
  const TModularUnitId company = TModularUnitId::FromPageAndSlot(0, 5);
  const TModularUnitId other = TModularUnitId::FromPageAndSlot(0, 3);
  const TModularUnitId unit = TModularUnitId::FromPageAndSlot(1, 9);
  TCompanyFollower follower;
  EXPECT_EQ(follower.Subscriptions.capacity(), 1u);
  const TTokenValueFilterConstructor<IA::THiddenIdentifierFor_RemoveFromCompany,
                                     TokenComparator_Equal>
      ofCompany(company);
  const TTokenTypeFilterConstructor<IA::THiddenIdentifierFor_UniteCible> anyUnit;
  std::vector<std::uint32_t> capacities;
  for (int i = 0; i < 3; ++i) {
    follower.Subscriptions.Add(dispatcher, dispatcher.Subscribe(ofCompany && anyUnit,
                                                                &TCompanyFollower::OnLeft,
                                                                &follower, 0));
    capacities.push_back(follower.Subscriptions.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1, 2, 4}));
  PostLeaving(dispatcher, other, unit);
  EXPECT_TRUE(follower.Left.empty()) << "another company";
  PostLeaving(dispatcher, company, unit);
  ASSERT_EQ(follower.Left.size(), 3u) << "one delivery per subscription";
  EXPECT_EQ(follower.Left[0], unit);
  follower.Subscriptions.UnsubscribeAll();
  EXPECT_EQ(follower.Subscriptions.size(), 0u);
  PostLeaving(dispatcher, company, unit);
  EXPECT_EQ(follower.Left.size(), 3u);
  dispatcher.DispatchAll();
}

TEST(UnitIdSubscription, ASubscriptionMadeDuringADeliveryWaitsForTheFlush) {
  TMessageDispatcher dispatcher;
  const TModularUnitId company = TModularUnitId::FromPageAndSlot(0, 5);
  const TModularUnitId unit = TModularUnitId::FromPageAndSlot(1, 9);
  const TTokenValueFilterConstructor<IA::THiddenIdentifierFor_RemoveFromCompany,
                                     TokenComparator_Equal>
      ofCompany(company);
  const TTokenTypeFilterConstructor<IA::THiddenIdentifierFor_UniteCible> anyUnit;
  TCompanyFollower late;
  struct TSubscriber {
    void On(const TMessage &) {
      ++Calls;
      if (Calls == 1) {
        Late->Subscriptions.Add(*Dispatcher, Dispatcher->Subscribe(*Condition,
                                                                   &TCompanyFollower::OnLeft,
                                                                   Late, 0));
        DeferredWhileDelivering = Dispatcher->GetConjunctionCount() == 1;
      }
    }
    TMessageDispatcher *Dispatcher;
    TCompanyFollower *Late;
    const TFilterConstructorExpression *Condition;
    int Calls = 0;
    bool DeferredWhileDelivering = false;
  };
  const TFilterConstructorExpression condition = ofCompany && anyUnit;
  TSubscriber first{&dispatcher, &late, &condition};
  TSubscriptionList firstList;
  firstList.Add(dispatcher, dispatcher.Subscribe(condition, &TSubscriber::On, &first, 0));
  PostLeaving(dispatcher, company, unit);
  EXPECT_TRUE(first.DeferredWhileDelivering);
  EXPECT_EQ(dispatcher.GetConjunctionCount(), 2u) << "inserted once the delivery ended";
  PostLeaving(dispatcher, company, unit);
  EXPECT_EQ(first.Calls, 2);
  EXPECT_GE(late.Left.size(), 1u);
  dispatcher.DispatchAll();
}

} // namespace
} // namespace Qelvane::IA::Message
