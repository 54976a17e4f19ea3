// The token message dispatcher of the simulation thread. Senders post messages made of typed
// tokens; every subscription whose condition accepts a message receives it once, at its level:
// level 0 while the post runs, levels 1 to 10 in the dispatch passes the world runs at the end of
// each tick. A tick's messages stay in the table until the level-10 pass ends the tick.
//
// Matching is incremental: a conjunction counts its satisfied positive filters per message, and
// the dispatch tree touches only the conjunctions that a token satisfies. Re-entrancy is handled
// by state: callbacks may post (a nested level-0 post is queued behind the outer one), subscribe
// (deferred until no delivery runs) and unsubscribe (deferred to the end of the tick). No address
// orders anything: deliveries follow subscription, posting and token-rank order.
#pragma once

#include "core/memory/BlockPool.h"
#include "core/memory/Singleton.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"
#include "ia/messages/CallbackHolder.h"
#include "ia/messages/DispatchNode.h"
#include "ia/messages/FilterExpression.h"
#include "ia/messages/Message.h"

#include <cstdint>

namespace Qelvane::IA::Message {

class TMessageDispatcher : public Meta::TSingleton<TMessageDispatcher, 0> {
public:
  // Levels 0 to 10.
  static constexpr std::int32_t kLevelCount = 11;
  static constexpr std::int32_t kLastLevel = 10;

  TMessageDispatcher();
  ~TMessageDispatcher() override;

  // Copies the message into the table and routes it; delivers level 0 unless a level-0 delivery
  // is already running, which then delivers the new entries after the queued ones.
  void Post(const TMessage &message);
  // Builds the message in the table from the constructor, then as above.
  void Post(const TMessageConstructor &constructor);

  // One pass over levels 1 to lastLevel, restarting at level 1 after every batch, until they are
  // all empty; the level-10 pass ends the tick (the table is emptied, removals are applied).
  void DispatchUpTo(std::int32_t lastLevel);
  // DispatchUpTo(k) for k from firstLevel to lastLevel.
  void DispatchRange(std::int32_t firstLevel, std::int32_t lastLevel);
  // DispatchUpTo(1) to DispatchUpTo(10).
  void DispatchAll();

  // Subscribes a member function at a level (0 to 10); returns the holder that stands for the
  // subscription (owned by the dispatcher).
  template <class T>
  TMethodCallbackHolder<T> *Subscribe(const TFilterConstructorExpression &condition,
                                      void (T::*method)(const TMessage &), T *object,
                                      std::int32_t level) {
    auto *holder = new TMethodCallbackHolder<T>(ClampLevel(level), object, method);
    SubscribeHolder(condition, holder);
    return holder;
  }
  // Subscribes a free function.
  TFunctionCallbackHolder *Subscribe(const TFilterConstructorExpression &condition,
                                     void (*function)(const TMessage &), std::int32_t level);
  // Marks the holder removed (it gets no further delivery) and deletes it at the end of the tick.
  void Unsubscribe(TCallbackHolder *holder);
  // Enters a subscription's conjunctions into the tables and back-fills it with the messages
  // posted since the last pass.
  void InsertSubscription(TFilterExpression &condition, TCallbackHolder *holder);

  // Queues the message for the holder of a conjunction that just completed, unless another of
  // its conjunctions already did.
  void CompleteConjunction(TRouteState &state, std::uint32_t conjunction);
  // Withdraws the message from the holder of a complete conjunction that a negated filter just
  // defeated, when that conjunction alone had queued it.
  void DefeatConjunction(TRouteState &state, std::uint32_t conjunction);

  std::uint32_t GetConjunctionCount() const { return Conjunctions.size(); }
  std::uint32_t GetMessageCount() const { return Messages.size(); }
  const TMessage &GetMessage(std::uint32_t index) const { return *Messages[index]; }
  // Deliveries queued at a level.
  std::uint32_t GetDeliveryCount(std::int32_t level) const { return Levels[level].size(); }
  // The bin of an identifier, or null.
  TDispatchBin *FindBin(TTokenIdentifier identifier) const;
  std::uint32_t GetBinCount() const { return Bins.size(); }
  // The holder of a conjunction number.
  TCallbackHolder *GetConjunctionHolder(std::uint32_t number) const {
    return Conjunctions[number].Holder;
  }

private:
  struct TConjunctionRecord {
    TCallbackHolder *Holder;
    std::uint8_t PositiveCount;
  };
  struct TDelivery {
    TCallbackHolder *Holder;
    std::uint32_t MessageIndex;
  };
  struct TPendingSubscription {
    TFilterExpression *Condition;
    TCallbackHolder *Holder;
  };

  static constexpr std::uint32_t kDeliveringLevelZero = 1;
  static constexpr std::uint32_t kPassRunning = 2;

  static std::int32_t ClampLevel(std::int32_t level);
  void SubscribeHolder(const TFilterConstructorExpression &condition, TCallbackHolder *holder);
  TMessage &AppendMessage();
  void PostStored(std::uint32_t index);
  void Route(std::uint32_t index);
  void DeliverLevelZero();
  std::uint32_t CountCompleteConjunctions(const TCallbackHolder &holder,
                                          const std::uint8_t *counters) const;
  bool Matches(const evector<TAbstractTokenFilter *> &conjunction, const TMessage &message) const;
  void ApplyPendingSubscriptions();
  void EndOfTick();
  void RemovePendingHolders();
  void DestroyMessages();

  TFastHashMap<TTokenIdentifier, TDispatchBin *> Bins;
  TBlockPool MessagePool;
  evector<TMessage *> Messages;
  evector<TConjunctionRecord> Conjunctions;
  // The records' positive counts, side by side for the routing loop.
  evector<std::uint8_t> PositiveCounts;
  evector<TDelivery> Levels[kLevelCount];
  evector<TCallbackHolder *> PendingRemovals;
  // Holders with a conjunction without positive filter, in subscription order.
  evector<TCallbackHolder *> CatchAll;
  // Every holder inserted and not yet deleted, in subscription order.
  evector<TCallbackHolder *> Holders;
  std::uint32_t RoutedThrough = 0;
  std::uint32_t Flags = 0;
  TCriticalSection Lock;
  evector<TPendingSubscription> PendingSubscriptions;
};

} // namespace Qelvane::IA::Message
