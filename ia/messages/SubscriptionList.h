// The holders of one subscriber, kept only to unsubscribe them together.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/messages/CallbackHolder.h"

namespace Qelvane::IA::Message {

class TMessageDispatcher;

class TSubscriptionList {
public:
  TSubscriptionList() = default;
  TSubscriptionList(const TSubscriptionList &) = delete;
  TSubscriptionList &operator=(const TSubscriptionList &) = delete;
  // Unsubscribes every holder still listed.
  ~TSubscriptionList() { UnsubscribeAll(); }

  // Adds a holder that Subscribe returned, with the dispatcher it came from.
  void Add(TMessageDispatcher &dispatcher, TCallbackHolder *holder);
  // Unsubscribes every holder, then empties the list.
  void UnsubscribeAll();
  std::uint32_t size() const { return Holders.size(); }
  // Room before the next growth: 1 in place when new, doubling when an append finds it full.
  std::uint32_t capacity() const { return Holders.capacity(); }

private:
  TMessageDispatcher *Dispatcher = nullptr;
  // Most subscribers hold one subscription.
  TVectorWithInSituStorage<TCallbackHolder *, 1> Holders;
};

} // namespace Qelvane::IA::Message
