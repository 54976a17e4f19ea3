#include "ia/messages/MessagePoller.h"

#include "ia/messages/MessageDispatcher.h"

namespace Qelvane::IA {

void TMessagePoller::Subscribe(const Message::TFilterConstructorExpression &condition,
                               std::int32_t level) {
  Buffers.emplace_back();
  Subscriptions.Add(Dispatcher, Dispatcher.Subscribe(condition, &TMessagePoller::Store, this, level));
}

void TMessagePoller::Store(const Message::TMessage &message) {
  if (!Buffers.empty()) {
    Buffers[0].push_back(message);
  }
}

void TMessagePoller::TakeMessages(evector<Message::TMessage> &messages) {
  messages.Clear();
  if (!Buffers.empty()) {
    std::swap(messages, Buffers[0]);
  }
}

void TMessagePoller::Clear() {
  Subscriptions.UnsubscribeAll();
  Buffers.Clear();
}

} // namespace Qelvane::IA
