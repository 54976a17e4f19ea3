// Collects the messages that match its subscriptions so that its owner reads them when it likes,
// instead of reacting inside a callback.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/messages/FilterExpression.h"
#include "ia/messages/Message.h"
#include "ia/messages/SubscriptionList.h"

namespace Qelvane::IA {

namespace Message {
class TMessageDispatcher;
}

class TMessagePoller {
public:
  explicit TMessagePoller(Message::TMessageDispatcher &dispatcher) : Dispatcher(dispatcher) {}
  ~TMessagePoller() { Clear(); }

  // Adds a buffer and subscribes the store method at the level.
  void Subscribe(const Message::TFilterConstructorExpression &condition, std::int32_t level);
  // Moves the collected messages out, leaving the buffer empty.
  void TakeMessages(evector<Message::TMessage> &messages);
  // Unsubscribes everything and destroys the buffers and their messages.
  void Clear();

private:
  void Store(const Message::TMessage &message);

  Message::TMessageDispatcher &Dispatcher;
  Message::TSubscriptionList Subscriptions;
  evector<evector<Message::TMessage>> Buffers;
};

} // namespace Qelvane::IA
