// Small services the world's controllers, modules and managers share: the release of the message
// subscriptions a holder keeps in a map, and the union of 128-bit flag sets.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "ia/messages/CallbackHolder.h"
#include "ia/messages/MessageDispatcher.h"

#include <cstdint>

namespace Qelvane::IA {

// Unsubscribes every holder of the map from the token dispatcher (each is deleted at the end of
// the dispatcher's tick), then empties the map. Without a dispatcher the map is only emptied.
template <class Key, class Holder> void ReleaseSubscriptions(TFastHashMap<Key, Holder *> &map) {
  if (Message::TMessageDispatcher *dispatcher = Message::TMessageDispatcher::GetInstance()) {
    for (auto &entry : map) {
      if (entry.second != nullptr) {
        dispatcher->Unsubscribe(entry.second);
      }
    }
  }
  map.Clear();
}

// A set of 128 flags, as four 32-bit words.
struct TFlagSet128 {
  std::uint32_t Words[4] = {0, 0, 0, 0};

  friend bool operator==(const TFlagSet128 &a, const TFlagSet128 &b) {
    return a.Words[0] == b.Words[0] && a.Words[1] == b.Words[1] && a.Words[2] == b.Words[2] &&
           a.Words[3] == b.Words[3];
  }
};

// The flags set in either set.
inline TFlagSet128 UnionOf(const TFlagSet128 &a, const TFlagSet128 &b) {
  TFlagSet128 result;
  for (int i = 0; i < 4; ++i) {
    result.Words[i] = a.Words[i] | b.Words[i];
  }
  return result;
}

} // namespace Qelvane::IA
