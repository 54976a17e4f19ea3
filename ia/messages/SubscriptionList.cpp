#include "ia/messages/SubscriptionList.h"

#include "ia/messages/MessageDispatcher.h"

namespace Qelvane::IA::Message {

void TSubscriptionList::Add(TMessageDispatcher &dispatcher, TCallbackHolder *holder) {
  Dispatcher = &dispatcher;
  Holders.push_back(holder);
}

void TSubscriptionList::UnsubscribeAll() {
  if (Dispatcher != nullptr) {
    for (TCallbackHolder *holder : Holders) {
      Dispatcher->Unsubscribe(holder);
    }
  }
  Holders.Clear();
}

} // namespace Qelvane::IA::Message
