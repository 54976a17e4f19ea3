// Typed messages between the online client's components, which do not know each other: a
// component posts a message, and every listener registered for that message type is called at
// once, in the order of registration. A listener is a ZmxCallbackAutoregister member of the
// interested object: registered while the object lives, it calls one member function of its owner.
// The stub creates the registry when it starts and destroys it when it shuts down. Everything
// happens on the network thread.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::ZMX {

class IPrivateStub;

// The identity of a message type: one object per type, whose address is the registry's key.
struct TZmxMessageTypeTag {
  // Posts of the type under way (posts may nest).
  std::uint32_t PostDepth = 0;
};
template <class Message> TZmxMessageTypeTag &ZmxMessageTypeOf() {
  static TZmxMessageTypeTag tag;
  return tag;
}

class ZmxCallbackBase {
public:
  virtual ~ZmxCallbackBase() = default;
  // Hands the message (of the type the listener registered for) to the listener.
  virtual void Deliver(const void *message) = 0;
};

class ZmxCallbackHelper final : public Meta::TSingleton<ZmxCallbackHelper, 0> {
public:
  // The registry of the stub (not owned).
  explicit ZmxCallbackHelper(IPrivateStub *stub);
  ~ZmxCallbackHelper() override;

  // Appends the listener to the type's list (the same listener may be appended twice).
  void Register(TZmxMessageTypeTag &type, ZmxCallbackBase *listener);
  // Takes the listener's first entry off the type's list; nothing when it is not there.
  void Unregister(TZmxMessageTypeTag &type, ZmxCallbackBase *listener);
  // Calls every listener registered for the type when the post starts, in order; a listener
  // unregistered meanwhile is not called any more, one registered meanwhile waits for the next
  // post.
  void Post(TZmxMessageTypeTag &type, const void *message);

  template <class Message> void Post(const Message &message) {
    Post(ZmxMessageTypeOf<Message>(), &message);
  }
  // Listeners of the type (null entries of listeners removed during a post included).
  std::uint32_t GetListenerCount(const TZmxMessageTypeTag &type) const;
  // True when the type has an entry (posting creates one).
  bool HasEntry(const TZmxMessageTypeTag &type) const;
  IPrivateStub *GetStub() const { return Stub; }

private:
  using TListenerList = evector<ZmxCallbackBase *>;
  TListenerList &FindOrInsert(const TZmxMessageTypeTag &type);

  IPrivateStub *Stub;
  TFastHashMap<const TZmxMessageTypeTag *, TListenerList> Listeners;
};

// A member of a listening object: registered for Message while it lives, it calls the owner's
// handler with each posted message.
template <class Listener, class Message>
class ZmxCallbackAutoregister final : public ZmxCallbackBase {
public:
  using THandler = void (Listener::*)(const Message &message);

  // Registers with the stub's registry (nothing while none exists).
  ZmxCallbackAutoregister(Listener *owner, THandler handler) : Owner(owner), Handler(handler) {
    if (ZmxCallbackHelper *registry = ZmxCallbackHelper::GetInstance()) {
      registry->Register(ZmxMessageTypeOf<Message>(), this);
    }
  }
  ~ZmxCallbackAutoregister() override {
    if (ZmxCallbackHelper *registry = ZmxCallbackHelper::GetInstance()) {
      registry->Unregister(ZmxMessageTypeOf<Message>(), this);
    }
  }
  ZmxCallbackAutoregister(const ZmxCallbackAutoregister &) = delete;
  ZmxCallbackAutoregister &operator=(const ZmxCallbackAutoregister &) = delete;

  void Deliver(const void *message) override {
    (Owner->*Handler)(*static_cast<const Message *>(message));
  }

private:
  Listener *Owner;
  THandler Handler;
};

} // namespace Qelvane::ZMX
