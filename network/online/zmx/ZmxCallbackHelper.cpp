#include "network/online/zmx/ZmxCallbackHelper.h"

#include <algorithm>

namespace Qelvane::ZMX {

ZmxCallbackHelper::ZmxCallbackHelper(IPrivateStub *stub)
    : TSingleton<ZmxCallbackHelper, 0>(this), Stub(stub) {}

ZmxCallbackHelper::~ZmxCallbackHelper() = default;

ZmxCallbackHelper::TListenerList &ZmxCallbackHelper::FindOrInsert(const TZmxMessageTypeTag &type) {
  return Listeners.FindOrInsert(&type).Item->second;
}

void ZmxCallbackHelper::Register(TZmxMessageTypeTag &type, ZmxCallbackBase *listener) {
  FindOrInsert(type).push_back(listener);
}

void ZmxCallbackHelper::Unregister(TZmxMessageTypeTag &type, ZmxCallbackBase *listener) {
  TListenerList &list = FindOrInsert(type);
  auto found = std::find(list.begin(), list.end(), listener);
  if (found == list.end()) {
    return;
  }
  // A post walking the list keeps its positions: the entry is emptied, not erased.
  if (type.PostDepth != 0) {
    *found = nullptr;
  } else {
    list.Erase(found, found + 1);
  }
}

void ZmxCallbackHelper::Post(TZmxMessageTypeTag &type, const void *message) {
  ++type.PostDepth;
  // Listeners appended during the post stand after these and are not called by it. The list is
  // looked up again at every step: a listener may register for another type and move the map.
  const std::uint32_t count = FindOrInsert(type).size();
  for (std::uint32_t i = 0; i < count; ++i) {
    ZmxCallbackBase *listener = FindOrInsert(type)[i];
    if (listener != nullptr) {
      listener->Deliver(message);
    }
  }
  if (--type.PostDepth == 0) {
    TListenerList &list = FindOrInsert(type);
    list.Erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  }
}

std::uint32_t ZmxCallbackHelper::GetListenerCount(const TZmxMessageTypeTag &type) const {
  const auto *entry = Listeners.Find(&type);
  return entry != nullptr ? entry->second.size() : 0;
}

bool ZmxCallbackHelper::HasEntry(const TZmxMessageTypeTag &type) const {
  return Listeners.Contains(&type);
}

} // namespace Qelvane::ZMX
