// The token dispatcher driven by scripted subscribers that record their deliveries: levels and
// passes, re-entrant posts and subscriptions, conjunction counting with negation, removal and
// renumbering, the unit-id and team orders, and determinism under a perturbed heap.
#include "ia/messages/MessageDispatcher.h"
#include "ia/messages/MessagePoller.h"
#include "ia/messages/TokenFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::Message {
namespace {

using TLog = std::vector<std::string>;

// Every test message carries its number in a MissionTerminated token.
int DispatcherTestTag(const TMessage &message) {
  const int *tag = message.GetValue<THiddenIdentifierFor_MissionTerminated>();
  return tag != nullptr ? *tag : -1;
}

struct DispatcherTestSubscriber {
  std::string Name;
  TLog *Log;
  std::function<void(const TMessage &)> Action;
  TCallbackHolder *Holder = nullptr;

  void On(const TMessage &message) {
    Log->push_back(Name + ":" + std::to_string(DispatcherTestTag(message)));
    if (Action) {
      Action(message);
    }
  }
};

class DispatcherTest : public ::testing::Test {
protected:
  DispatcherTestSubscriber &Subscribe(const std::string &name,
                                      const TFilterConstructorExpression &condition,
                                      std::int32_t level,
                                      std::function<void(const TMessage &)> action = {}) {
    Subscribers.push_back(std::make_unique<DispatcherTestSubscriber>(
        DispatcherTestSubscriber{name, &Log, std::move(action)}));
    DispatcherTestSubscriber &subscriber = *Subscribers.back();
    subscriber.Holder =
        Dispatcher.Subscribe(condition, &DispatcherTestSubscriber::On, &subscriber, level);
    return subscriber;
  }

  // Posts message `tag` with the extra tokens the callback appends.
  void Post(int tag, const std::function<void(TMessage &)> &tokens = {}) {
    TMessage message;
    message.AppendToken<int>(THiddenIdentifierFor_MissionTerminated::kIdentifier, tag);
    if (tokens) {
      tokens(message);
    }
    Dispatcher.Post(message);
  }

  TMessageDispatcher Dispatcher;
  TLog Log;
  std::vector<std::unique_ptr<DispatcherTestSubscriber>> Subscribers;
};

template <class K> void AddToken(TMessage &message, const typename K::TValue &value) {
  message.AppendToken<typename K::TValue>(K::kIdentifier, value);
}

const TTokenTypeFilterConstructor<IA::THiddenIdentifierFor_Killed> KilledAny;
const TTokenTypeFilterConstructor<IA::THiddenIdentifierFor_Damages> DamagesAny;
const bool TrueValue = true;
const TTokenValueFilterConstructor<IA::THiddenIdentifierFor_Killed, TokenComparator_Equal>
    KilledTrue(TrueValue);

TEST(TokenMessage, ConstructorsFiltersAndTypeTests) {
  const TModularUnitId unit = TModularUnitId::FromPageAndSlot(0, 4);
  const float damages = 2.5f;
  const bool killed = true;
  TTokenConstructor<IA::THiddenIdentifierFor_Target> a(unit);
  TTokenConstructor<IA::THiddenIdentifierFor_Damages> b(damages);
  TTokenConstructor<IA::THiddenIdentifierFor_Killed> c(killed);
  TCompositionConstructor ab(a, b);
  TCompositionConstructor abc(ab, c);
  EXPECT_EQ(abc.GetSize(),
            TokenStorageSize<TModularUnitId>() + TokenStorageSize<float>() +
                TokenStorageSize<bool>());
  TMessage message(abc);
  EXPECT_EQ(message.GetSize(), abc.GetSize());
  ASSERT_EQ(message.GetTokenCount(), 3u);
  EXPECT_EQ(message.GetToken(0)->GetIdentifier(), IA::THiddenIdentifierFor_Target::kIdentifier);
  EXPECT_EQ(message.GetToken(1)->GetIdentifier(), IA::THiddenIdentifierFor_Damages::kIdentifier);
  EXPECT_EQ(message.GetToken(2)->GetIdentifier(), IA::THiddenIdentifierFor_Killed::kIdentifier);

  const unsigned int five = 5;
  TTokenValueFilterConstructor<IA::THiddenIdentifierFor_ZoneOwnerChange, TokenComparator_Greater>
      greater(five);
  std::unique_ptr<TAbstractTokenFilter> filter(greater.Construct(false));
  EXPECT_TRUE(filter->Accepts(TToken<unsigned int>(0, 6u)));
  EXPECT_FALSE(filter->Accepts(TToken<unsigned int>(0, 5u)));

  std::unique_ptr<TAbstractTokenFilter> negated(greater.Construct(true));
  ASSERT_TRUE(negated->IsNegated());
  std::unique_ptr<TAbstractTokenFilter> cleared(negated->Construct(true));
  EXPECT_FALSE(cleared->IsNegated());

  TTokenTypeFilterConstructor<IA::THiddenIdentifierFor_Killed, Anything> anything;
  std::unique_ptr<TAbstractTokenFilter> any(anything.Construct(false));
  EXPECT_TRUE(any->Accepts(TToken<float>(0, 1.0f)));
  EXPECT_TRUE(any->Accepts(TToken<TTeam *>(0, nullptr)));
  std::unique_ptr<TAbstractTokenFilter> floats(DamagesAny.Construct(false));
  EXPECT_FALSE(floats->Accepts(TToken<int>(0, 1)));

  // The supply-type filter and its clone test the run-time type only.
  using TSupply = KordaneSupplyUpdater::TSupplyType::Type;
  TTokenTypeFilterConstructor<IA::SupplyMessage::THiddenIdentifierFor_Supply_Type> supply;
  std::unique_ptr<TAbstractTokenFilter> supplyFilter(supply.Construct(false));
  std::unique_ptr<TAbstractTokenFilter> supplyClone(supplyFilter->Clone());
  for (const TAbstractTokenFilter *tested : {supplyFilter.get(), supplyClone.get()}) {
    EXPECT_TRUE(tested->Accepts(TToken<TSupply>(0, static_cast<TSupply>(3))));
    EXPECT_FALSE(tested->Accepts(TToken<int>(0, 3)));
  }
}

TEST_F(DispatcherTest, LevelZeroPostFromACallbackIsQueuedBehindTheOuterDeliveries) {
  Subscribe("A", KilledAny, 0, [this](const TMessage &m) {
    if (DispatcherTestTag(m) == 1) {
      Post(2, [](TMessage &n) { AddToken<IA::THiddenIdentifierFor_Damages>(n, 1.0f); });
      Log.push_back("A-posted");
    }
  });
  Subscribe("C", KilledAny, 0);
  Subscribe("B", DamagesAny, 0);
  Post(1, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  EXPECT_EQ(Log, (TLog{"A:1", "A-posted", "C:1", "B:2"}));
}

TEST_F(DispatcherTest, PassFinishesABatchThenRestartsAtTheLowestLevel) {
  bool posted = false;
  Subscribe("X1", KilledAny, 5, [&](const TMessage &) {
    if (!posted) {
      posted = true;
      Post(2, [](TMessage &n) {
        AddToken<IA::THiddenIdentifierFor_Damages>(n, 1.0f);
        AddToken<IA::THiddenIdentifierFor_Killed>(n, false);
      });
    }
  });
  Subscribe("X2", KilledAny, 5);
  Subscribe("Y", DamagesAny, 2);
  Post(1, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  EXPECT_TRUE(Log.empty());
  Dispatcher.DispatchUpTo(6);
  EXPECT_EQ(Log, (TLog{"X1:1", "X2:1", "Y:2", "X1:2", "X2:2"}));
}

TEST_F(DispatcherTest, OnlyTheLevelTenPassEmptiesTheTable) {
  Subscribe("L2", KilledAny, 2);
  Subscribe("L4", KilledAny, 4);
  Subscribe("L10", KilledAny, 10);
  Post(1, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  Dispatcher.DispatchUpTo(3);
  EXPECT_EQ(Log, (TLog{"L2:1"}));
  EXPECT_EQ(Dispatcher.GetMessageCount(), 1u);
  EXPECT_EQ(Dispatcher.GetDeliveryCount(4), 1u);
  EXPECT_EQ(Dispatcher.GetDeliveryCount(10), 1u);
  Dispatcher.DispatchUpTo(9);
  EXPECT_EQ(Dispatcher.GetMessageCount(), 1u);
  Dispatcher.DispatchUpTo(10);
  EXPECT_EQ(Log, (TLog{"L2:1", "L4:1", "L10:1"}));
  EXPECT_EQ(Dispatcher.GetMessageCount(), 0u);
}

TEST_F(DispatcherTest, ConjunctionsAndNegations) {
  // Two conjunctions that both match: one delivery.
  Subscribe("Or", KilledTrue || DamagesAny, 0);
  // A negated filter on a later token (Killed ranks after Damages) withdraws the queued delivery.
  Subscribe("AndNot", DamagesAny && !KilledTrue, 0);
  // One negated type filter alone: every message without a Killed token.
  Subscribe("NotKilled", !KilledAny, 0);
  Post(1, [](TMessage &m) {
    AddToken<IA::THiddenIdentifierFor_Damages>(m, 1.0f);
    AddToken<IA::THiddenIdentifierFor_Killed>(m, true);
  });
  Post(2, [](TMessage &m) {
    AddToken<IA::THiddenIdentifierFor_Damages>(m, 1.0f);
    AddToken<IA::THiddenIdentifierFor_Killed>(m, false);
  });
  Post(3);
  // Message 2: the withdrawn catch-all delivery's hole took the last queued one.
  EXPECT_EQ(Log, (TLog{"Or:1", "AndNot:2", "Or:2", "NotKilled:3"}));
}

TEST_F(DispatcherTest, HolderUnsubscribedDuringAPassGetsNoQueuedDelivery) {
  DispatcherTestSubscriber *victim = nullptr;
  Subscribe("A", KilledAny, 1, [&](const TMessage &) { Dispatcher.Unsubscribe(victim->Holder); });
  victim = &Subscribe("B", KilledAny, 1);
  Post(1, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  Post(2, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  EXPECT_EQ(Dispatcher.GetConjunctionCount(), 2u);
  // A subscription made and withdrawn inside the same callback never runs and is freed once.
  Subscribe("Pending", DamagesAny, 1, [this](const TMessage &) {
    auto &made = Subscribe("Made", KilledAny, 1);
    Dispatcher.Unsubscribe(made.Holder);
  });
  Post(3, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Damages>(m, 1.0f); });
  Dispatcher.DispatchAll();
  EXPECT_EQ(Log, (TLog{"A:1", "A:2", "Pending:3"}));
  EXPECT_EQ(Dispatcher.GetConjunctionCount(), 2u);
}

TEST_F(DispatcherTest, RemovalKeepsTheConjunctionTableDense) {
  auto &s1 = Subscribe("S1", KilledAny, 0);
  Subscribe("S2", KilledAny, 0);
  auto &s3 = Subscribe("S3", KilledAny, 0);
  Dispatcher.Unsubscribe(s3.Holder);
  Dispatcher.DispatchAll();
  EXPECT_EQ(Dispatcher.GetConjunctionCount(), 2u);
  EXPECT_EQ(Dispatcher.GetConjunctionHolder(0), s1.Holder);

  auto &s4 = Subscribe("S4", KilledAny, 0);
  Dispatcher.Unsubscribe(s1.Holder);
  Dispatcher.DispatchAll();
  EXPECT_EQ(Dispatcher.GetConjunctionCount(), 2u);
  EXPECT_EQ(Dispatcher.GetConjunctionHolder(0), s4.Holder);
  Post(7, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  EXPECT_EQ(Log, (TLog{"S2:7", "S4:7"}));
}

TEST_F(DispatcherTest, RemovingTheOnlyEqualityFilterOnAValueMergesItsNodes) {
  const TModularUnitId five = TModularUnitId::FromPageAndSlot(0, 5);
  const TModularUnitId three = TModularUnitId::FromPageAndSlot(0, 3);
  TTokenValueFilterConstructor<IA::THiddenIdentifierFor_Target, TokenComparator_Equal> on5(five);
  TTokenValueFilterConstructor<IA::THiddenIdentifierFor_Target, TokenComparator_Equal> on3(three);
  Subscribe("Five", on5, 0);
  auto &s3 = Subscribe("Three", on3, 0);
  auto *root = static_cast<TDispatchNode<TModularUnitId> *>(
      Dispatcher.FindBin(IA::THiddenIdentifierFor_Target::kIdentifier)
          ->FindNode(ETokenValueType::ModularUnitId));
  ASSERT_TRUE(root->IsSplit());
  EXPECT_EQ(root->GetPivot(), five);
  EXPECT_TRUE(root->PivotGoesLeft());
  // The left part splits at 5 again to give 5 a leaf of its own; below it, a split at 3.
  ASSERT_TRUE(root->GetLeft()->IsSplit());
  EXPECT_EQ(root->GetLeft()->GetPivot(), five);
  EXPECT_FALSE(root->GetLeft()->PivotGoesLeft());
  ASSERT_TRUE(root->GetLeft()->GetLeft()->IsSplit());
  EXPECT_EQ(root->GetLeft()->GetLeft()->GetPivot(), three);

  Dispatcher.Unsubscribe(s3.Holder);
  Dispatcher.DispatchAll();
  ASSERT_TRUE(root->IsSplit());
  ASSERT_TRUE(root->GetLeft()->IsSplit());
  EXPECT_EQ(root->GetLeft()->GetPivot(), five);
  EXPECT_FALSE(root->GetLeft()->GetLeft()->IsSplit());
  EXPECT_FALSE(root->GetLeft()->GetRight()->IsSplit());

  Post(1, [&](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Target>(m, five); });
  Post(2, [&](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Target>(m, three); });
  EXPECT_EQ(Log, (TLog{"Five:1"}));

  Dispatcher.Unsubscribe(Subscribers[0]->Holder);
  Dispatcher.DispatchAll();
  EXPECT_EQ(Dispatcher.GetBinCount(), 0u);
}

TEST_F(DispatcherTest, BackFillOnlyBetweenPassesAndNeverAtLevelZero) {
  Post(1, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  Dispatcher.DispatchUpTo(1);
  Post(2, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  Subscribe("Late1", KilledAny, 1);
  Subscribe("Late0", KilledAny, 0);
  Subscribe("Trigger", DamagesAny, 3, [this](const TMessage &) {
    Subscribe("Inside", KilledAny, 1);
  });
  Post(3, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Damages>(m, 1.0f); });
  Dispatcher.DispatchUpTo(3);
  Post(4, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  Dispatcher.DispatchAll();
  EXPECT_EQ(Log, (TLog{"Late1:2", "Trigger:3", "Late0:4", "Late1:4", "Inside:4"}));
}

TEST_F(DispatcherTest, UnitIdsOfTheSameSlotOnOtherPagesAreTold) {
  const TModularUnitId wanted = TModularUnitId::FromPageAndSlot(1, 3);
  TTokenValueFilterConstructor<IA::THiddenIdentifierFor_UniteCible, TokenComparator_Equal> on(
      wanted);
  Subscribe("Unit", on, 1);
  Post(1, [](TMessage &m) {
    AddToken<IA::THiddenIdentifierFor_UniteCible>(m, TModularUnitId::FromPageAndSlot(2, 3));
  });
  Dispatcher.DispatchUpTo(1);
  // The back-fill path too.
  Subscribe("Late", on, 1);
  Post(2, [&](TMessage &m) { AddToken<IA::THiddenIdentifierFor_UniteCible>(m, wanted); });
  Dispatcher.DispatchAll();
  EXPECT_EQ(Log, (TLog{"Unit:2", "Late:2"}));
}

TEST_F(DispatcherTest, LargeMessagesBehaveLikeSmallOnes) {
  Subscribe("Nine", TTokenTypeFilterConstructor<IA::ConquestMode::THiddenIdentifierFor_TeamNum>(),
            0, [](const TMessage &m) {
              EXPECT_TRUE(m.UsesHeapStorage());
              EXPECT_EQ(m.GetTokenCount(), 9u);
              EXPECT_EQ(*m.GetValue<IA::ConquestMode::THiddenIdentifierFor_TeamNum>(), 42);
              EXPECT_EQ(*m.GetValue<IA::THiddenIdentifierFor_Damages>(), 0.5f);
              const TMessage copy(m);
              EXPECT_EQ(*copy.GetValue<IA::ConquestMode::THiddenIdentifierFor_TeamNum>(), 42);
            });
  Post(1, [](TMessage &m) {
    AddToken<IA::ConquestMode::THiddenIdentifierFor_TeamNum>(m, 42);
    AddToken<IA::THiddenIdentifierFor_Damages>(m, 0.5f);
    AddToken<IA::THiddenIdentifierFor_Killed>(m, true);
    AddToken<IA::THiddenIdentifierFor_TeamNum>(m, 1);
    AddToken<IA::THiddenIdentifierFor_TargetTeamNumber>(m, 2);
    AddToken<IA::THiddenIdentifierFor_ShooterTeamNumber>(m, 3);
    AddToken<IA::THiddenIdentifierFor_ZoneOwnerChange>(m, 4u);
    AddToken<IA::THiddenIdentifierFor_Target>(m, TModularUnitId(9));
  });
  EXPECT_EQ(Log, (TLog{"Nine:1"}));
}

TEST_F(DispatcherTest, PollerCollectsCopiesOfMatchingMessages) {
  TMessagePoller poller(Dispatcher);
  poller.Subscribe(KilledTrue, 2);
  Post(1, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, true); });
  Post(2, [](TMessage &m) { AddToken<IA::THiddenIdentifierFor_Killed>(m, false); });
  Dispatcher.DispatchAll();
  evector<TMessage> messages;
  poller.TakeMessages(messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(DispatcherTestTag(messages[0]), 1);
}

// One scenario of teams, units and mixed filters; the log must not depend on where the heap put
// the teams and holders.
TLog DispatcherDeterminismScenario(unsigned seed) {
  std::srand(seed);
  std::vector<void *> padding;
  auto perturb = [&padding] {
    for (int i = std::rand() % 7; i >= 0; --i) {
      padding.push_back(std::malloc(16 + std::rand() % 300));
    }
  };
  TMessageDispatcher dispatcher;
  TLog log;
  std::vector<std::unique_ptr<TTeam>> teams;
  std::vector<std::unique_ptr<DispatcherTestSubscriber>> subscribers;
  for (int number = 0; number < 6; ++number) {
    perturb();
    teams.push_back(std::make_unique<TTeam>(number));
  }
  std::vector<TTeam *> excluded(12);
  std::vector<std::unique_ptr<TTokenFilterConstructor>> constructors;
  for (int i = 0; i < 12; ++i) {
    perturb();
    subscribers.push_back(std::make_unique<DispatcherTestSubscriber>(
        DispatcherTestSubscriber{"S" + std::to_string(i), &log, {}}));
    excluded[i] = teams[i % teams.size()].get();
    constructors.push_back(std::make_unique<TTokenValueFilterConstructor<
                               THiddenIdentifierFor_SurrenderedTeam, TokenComparator_Different>>(
        excluded[i]));
    dispatcher.Subscribe(*constructors.back(), &DispatcherTestSubscriber::On,
                         subscribers.back().get(), 1 + i % 3);
  }
  for (int tag = 0; tag < 6; ++tag) {
    TMessage message;
    message.AppendToken<int>(THiddenIdentifierFor_MissionTerminated::kIdentifier, tag);
    message.AppendToken<TTeam *>(THiddenIdentifierFor_SurrenderedTeam::kIdentifier,
                                 teams[(tag * 5) % teams.size()].get());
    dispatcher.Post(message);
  }
  dispatcher.DispatchAll();
  for (void *block : padding) {
    std::free(block);
  }
  return log;
}

TEST(DispatcherDeterminism, PerturbedHeapsGiveIdenticalLogs) {
  const TLog first = DispatcherDeterminismScenario(1);
  const TLog second = DispatcherDeterminismScenario(977);
  EXPECT_EQ(first.size(), 6u * 10u);
  EXPECT_EQ(first, second);
}

} // namespace
} // namespace Qelvane::IA::Message
