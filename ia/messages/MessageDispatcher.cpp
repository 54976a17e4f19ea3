#include "ia/messages/MessageDispatcher.h"

#include "core/memory/MemoryDomain.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace Qelvane::IA::Message {

namespace {
// Conjunction counters up to this many bytes live on the stack of the post.
constexpr std::uint32_t kStackCounterBytes = 16384;
} // namespace

void OnConjunctionComplete(TRouteState &state, std::uint32_t conjunction) {
  state.Dispatcher->CompleteConjunction(state, conjunction);
}

void OnConjunctionDefeated(TRouteState &state, std::uint32_t conjunction) {
  state.Dispatcher->DefeatConjunction(state, conjunction);
}

TMessageDispatcher::TMessageDispatcher()
    : TSingleton<TMessageDispatcher, 0>(this),
      MessagePool(sizeof(TMessage), Domain::DefaultDomain(), "TMessageDispatcher") {}

TMessageDispatcher::~TMessageDispatcher() {
  EndOfTick();
  for (const TConjunctionRecord &record : Conjunctions) {
    if (!record.Holder->Removed) {
      record.Holder->Removed = true;
      PendingRemovals.push_back(record.Holder);
    }
  }
  for (TCallbackHolder *holder : Holders) {
    if (!holder->Removed) {
      holder->Removed = true;
      PendingRemovals.push_back(holder);
    }
  }
  for (TPendingSubscription &pending : PendingSubscriptions) {
    delete pending.Condition;
    if (!pending.Holder->Removed) {
      delete pending.Holder;
    }
  }
  PendingSubscriptions.Clear();
  EndOfTick();
  for (auto &entry : Bins) {
    delete entry.second;
  }
}

std::int32_t TMessageDispatcher::ClampLevel(std::int32_t level) {
  return level < 0 ? 0 : (level > kLastLevel ? kLastLevel : level);
}

TMessage &TMessageDispatcher::AppendMessage() {
  void *block = MessagePool.Allocate();
  auto *message = ::new (block) TMessage();
  Messages.push_back(message);
  return *message;
}

void TMessageDispatcher::Post(const TMessage &message) {
  TScopedLock lock(Lock);
  TMessage &stored = AppendMessage();
  message.Construct(stored);
  PostStored(Messages.size() - 1);
}

void TMessageDispatcher::Post(const TMessageConstructor &constructor) {
  TScopedLock lock(Lock);
  TMessage &stored = AppendMessage();
  stored.ReserveStorage(constructor.GetSize());
  constructor.Construct(stored);
  PostStored(Messages.size() - 1);
}

void TMessageDispatcher::PostStored(std::uint32_t index) {
  Messages[index]->SortTokens();
  Route(index);
  if ((Flags & kDeliveringLevelZero) == 0) {
    DeliverLevelZero();
  }
  if (Flags == 0) {
    ApplyPendingSubscriptions();
  }
}

void TMessageDispatcher::DeliverLevelZero() {
  Flags |= kDeliveringLevelZero;
  evector<TDelivery> &list = Levels[0];
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const TDelivery delivery = list[i];
    if (!delivery.Holder->Removed) {
      delivery.Holder->Call(*Messages[delivery.MessageIndex]);
    }
  }
  list.ClearKeepingStorage();
  Flags &= ~kDeliveringLevelZero;
}

void TMessageDispatcher::Route(std::uint32_t index) {
  const std::uint32_t count = Conjunctions.size();
  alignas(16) std::uint8_t local[kStackCounterBytes];
  std::unique_ptr<std::uint8_t[]> heap;
  std::uint8_t *counters = local;
  if (count > kStackCounterBytes) {
    heap.reset(new std::uint8_t[count]);
    counters = heap.get();
  }
  std::memset(counters, 0, count);

  for (TCallbackHolder *holder : CatchAll) {
    if (!holder->Removed) {
      Levels[holder->Level].push_back({holder, index});
    }
  }
  TRouteState state{this, index, counters, PositiveCounts.data()};
  const TMessage &message = *Messages[index];
  for (std::uint32_t i = 0; i < message.GetTokenCount(); ++i) {
    const TAbstractToken *token = message.GetToken(i);
    if (const auto *entry = Bins.Find(token->GetIdentifier())) {
      token->DispatchTo(*entry->second, state);
    }
  }
}

std::uint32_t TMessageDispatcher::CountCompleteConjunctions(const TCallbackHolder &holder,
                                                            const std::uint8_t *counters) const {
  std::uint32_t complete = 0;
  for (std::uint32_t number : holder.Conjunctions) {
    if (counters[number] == Conjunctions[number].PositiveCount) {
      ++complete;
    }
  }
  return complete;
}

void TMessageDispatcher::DefeatConjunction(TRouteState &state, std::uint32_t conjunction) {
  TCallbackHolder *holder = Conjunctions[conjunction].Holder;
  if (holder->Removed || CountCompleteConjunctions(*holder, state.Counters) != 1) {
    return;
  }
  evector<TDelivery> &list = Levels[holder->Level];
  for (std::uint32_t i = list.size(); i > 0; --i) {
    if (list[i - 1].Holder == holder && list[i - 1].MessageIndex == state.MessageIndex) {
      list[i - 1] = list.back();
      list.pop_back();
      return;
    }
  }
}

void TMessageDispatcher::CompleteConjunction(TRouteState &state, std::uint32_t conjunction) {
  TCallbackHolder *holder = Conjunctions[conjunction].Holder;
  if (!holder->Removed && CountCompleteConjunctions(*holder, state.Counters) == 1) {
    Levels[holder->Level].push_back({holder, state.MessageIndex});
  }
}

void TMessageDispatcher::DispatchUpTo(std::int32_t lastLevel) {
  TScopedLock lock(Lock);
  lastLevel = ClampLevel(lastLevel);
  const std::uint32_t outerFlags = Flags;
  Flags |= kPassRunning;
  std::uint32_t resume[kLevelCount] = {};
  std::int32_t level = 1;
  while (level <= lastLevel) {
    evector<TDelivery> &list = Levels[level];
    const std::uint32_t end = list.size();
    if (end == 0) {
      ++level;
      continue;
    }
    for (std::uint32_t i = resume[level]; i < end; ++i) {
      const TDelivery delivery = Levels[level][i];
      if (!delivery.Holder->Removed) {
        delivery.Holder->Call(*Messages[delivery.MessageIndex]);
      }
    }
    if (Levels[level].size() == end) {
      Levels[level].ClearKeepingStorage();
      resume[level] = 0;
    } else {
      resume[level] = end;
    }
    level = 1;
  }
  RoutedThrough = Messages.size();
  Flags = outerFlags;
  if (Flags == 0) {
    ApplyPendingSubscriptions();
  }
  if (lastLevel == kLastLevel && Flags == 0) {
    EndOfTick();
    RoutedThrough = 0;
  }
}

void TMessageDispatcher::DispatchRange(std::int32_t firstLevel, std::int32_t lastLevel) {
  for (std::int32_t level = firstLevel; level <= lastLevel; ++level) {
    DispatchUpTo(level);
  }
}

void TMessageDispatcher::DispatchAll() {
  DispatchRange(1, kLastLevel);
}

TFunctionCallbackHolder *TMessageDispatcher::Subscribe(
    const TFilterConstructorExpression &condition, void (*function)(const TMessage &),
    std::int32_t level) {
  auto *holder = new TFunctionCallbackHolder(ClampLevel(level), function);
  SubscribeHolder(condition, holder);
  return holder;
}

void TMessageDispatcher::SubscribeHolder(const TFilterConstructorExpression &condition,
                                         TCallbackHolder *holder) {
  TScopedLock lock(Lock);
  if (Flags != 0) {
    PendingSubscriptions.push_back({new TFilterExpression(condition), holder});
    return;
  }
  TFilterExpression instance(condition);
  InsertSubscription(instance, holder);
}

void TMessageDispatcher::Unsubscribe(TCallbackHolder *holder) {
  TScopedLock lock(Lock);
  if (holder == nullptr || holder->Removed) {
    return;
  }
  holder->Removed = true;
  PendingRemovals.push_back(holder);
}

void TMessageDispatcher::InsertSubscription(TFilterExpression &condition, TCallbackHolder *holder) {
  TScopedLock lock(Lock);
  Holders.push_back(holder);
  bool catchAll = false;
  for (const auto &conjunction : condition.GetConjunctions()) {
    std::uint32_t positives = 0;
    for (const TAbstractTokenFilter *filter : conjunction) {
      positives += filter->IsNegated() ? 0 : 1;
    }
    // A conjunction of more positive filters could never complete: its counter would reach the
    // failure mark first.
    positives = std::min<std::uint32_t>(positives, kFailedConjunction - 1);
    catchAll = catchAll || positives == 0;
    const std::uint32_t number = Conjunctions.size();
    holder->Conjunctions.push_back(number);
    Conjunctions.push_back({holder, static_cast<std::uint8_t>(positives)});
    PositiveCounts.push_back(static_cast<std::uint8_t>(positives));
    for (const TAbstractTokenFilter *filter : conjunction) {
      auto inserted = Bins.FindOrInsert(filter->GetIdentifier());
      if (inserted.Inserted) {
        inserted.Item->second = new TDispatchBin();
      }
      filter->AttachTo(*inserted.Item->second, number);
    }
  }
  if (catchAll) {
    CatchAll.push_back(holder);
  }
  if (holder->Level == 0 || RoutedThrough >= Messages.size()) {
    return;
  }
  for (auto &conjunction : condition.GetConjunctions()) {
    std::stable_sort(conjunction.begin(), conjunction.end(),
                     [](const TAbstractTokenFilter *a, const TAbstractTokenFilter *b) {
                       return a->GetIdentifier() < b->GetIdentifier();
                     });
  }
  for (std::uint32_t index = RoutedThrough; index < Messages.size(); ++index) {
    for (const auto &conjunction : condition.GetConjunctions()) {
      if (Matches(conjunction, *Messages[index])) {
        Levels[holder->Level].push_back({holder, index});
        break;
      }
    }
  }
}

bool TMessageDispatcher::Matches(const evector<TAbstractTokenFilter *> &conjunction,
                                 const TMessage &message) const {
  std::uint32_t tokenIndex = 0;
  const std::uint32_t tokenCount = message.GetTokenCount();
  for (const TAbstractTokenFilter *filter : conjunction) {
    const TTokenIdentifier wanted = filter->GetIdentifier();
    while (tokenIndex < tokenCount && message.GetToken(tokenIndex)->GetIdentifier() < wanted) {
      ++tokenIndex;
    }
    if (tokenIndex == tokenCount || message.GetToken(tokenIndex)->GetIdentifier() > wanted) {
      if (!filter->IsNegated()) {
        return false;
      }
      continue;
    }
    if (filter->Accepts(*message.GetToken(tokenIndex)) == filter->IsNegated()) {
      return false;
    }
  }
  return true;
}

void TMessageDispatcher::ApplyPendingSubscriptions() {
  if (PendingSubscriptions.empty()) {
    return;
  }
  evector<TPendingSubscription> pending(std::move(PendingSubscriptions));
  PendingSubscriptions = evector<TPendingSubscription>();
  for (TPendingSubscription &subscription : pending) {
    InsertSubscription(*subscription.Condition, subscription.Holder);
  }
  for (std::uint32_t i = pending.size(); i > 0; --i) {
    delete pending[i - 1].Condition;
  }
}

void TMessageDispatcher::DestroyMessages() {
  // The blocks go back to the pool, which keeps its chunks for the next tick's messages.
  for (TMessage *message : Messages) {
    message->~TMessage();
    MessagePool.Free(message);
  }
  Messages.ClearKeepingStorage();
}

void TMessageDispatcher::EndOfTick() {
  DestroyMessages();
  for (evector<TDelivery> &list : Levels) {
    list.ClearKeepingStorage();
  }
  if (!PendingRemovals.empty()) {
    RemovePendingHolders();
  }
}

void TMessageDispatcher::RemovePendingHolders() {
  // A holder unsubscribed before its deferred insertion stays pending until it is inserted.
  evector<TCallbackHolder *> removing;
  evector<TCallbackHolder *> waiting;
  for (TCallbackHolder *holder : PendingRemovals) {
    const bool pending =
        std::any_of(PendingSubscriptions.begin(), PendingSubscriptions.end(),
                    [holder](const TPendingSubscription &p) { return p.Holder == holder; });
    (pending ? waiting : removing).push_back(holder);
  }
  PendingRemovals = std::move(waiting);
  if (removing.empty()) {
    return;
  }

  const std::uint32_t oldCount = Conjunctions.size();
  evector<std::uint8_t> removed;
  removed.Resize(oldCount, 0);
  evector<std::uint32_t> removedNumbers;
  for (TCallbackHolder *holder : removing) {
    for (std::uint32_t number : holder->Conjunctions) {
      removed[number] = 1;
      removedNumbers.push_back(number);
    }
  }
  std::sort(removedNumbers.begin(), removedNumbers.end());

  // Each hole below the new size receives the highest surviving number, so the table stays dense.
  evector<std::uint32_t> newNumber;
  newNumber.Resize(oldCount, 0);
  for (std::uint32_t i = 0; i < oldCount; ++i) {
    newNumber[i] = i;
  }
  std::uint32_t top = oldCount;
  for (std::uint32_t hole : removedNumbers) {
    while (top > 0 && removed[top - 1] != 0) {
      --top;
    }
    if (top == 0 || top - 1 <= hole) {
      break;
    }
    newNumber[top - 1] = hole;
    --top;
  }
  const std::uint32_t newCount = oldCount - removedNumbers.size();

  const TConjunctionRemoval removal{removed, newNumber};
  evector<TTokenIdentifier> emptyBins;
  for (auto &entry : Bins) {
    if (entry.second->RemoveConjunctions(removal)) {
      emptyBins.push_back(entry.first);
    }
  }
  for (TTokenIdentifier identifier : emptyBins) {
    delete Bins.Find(identifier)->second;
    Bins.Erase(identifier);
  }

  for (std::uint32_t number = 0; number < oldCount; ++number) {
    if (removed[number] == 0 && newNumber[number] != number) {
      const TConjunctionRecord record = Conjunctions[number];
      Conjunctions[newNumber[number]] = record;
      PositiveCounts[newNumber[number]] = record.PositiveCount;
      for (std::uint32_t &own : record.Holder->Conjunctions) {
        if (own == number) {
          own = newNumber[number];
        }
      }
    }
  }
  Conjunctions.Resize(newCount);
  PositiveCounts.Resize(newCount);

  // Membership only: the pointer order sorts nothing that is delivered.
  evector<TCallbackHolder *> lookup(removing);
  std::sort(lookup.begin(), lookup.end(), std::less<TCallbackHolder *>());
  auto isRemoving = [&lookup](TCallbackHolder *holder) {
    return std::binary_search(lookup.begin(), lookup.end(), holder, std::less<TCallbackHolder *>());
  };
  CatchAll.Erase(std::remove_if(CatchAll.begin(), CatchAll.end(), isRemoving), CatchAll.end());
  Holders.Erase(std::remove_if(Holders.begin(), Holders.end(), isRemoving), Holders.end());
  for (TCallbackHolder *holder : removing) {
    delete holder;
  }
}

TDispatchBin *TMessageDispatcher::FindBin(TTokenIdentifier identifier) const {
  const auto *entry = Bins.Find(identifier);
  return entry != nullptr ? entry->second : nullptr;
}

} // namespace Qelvane::IA::Message
