// The singleton flavour of counted classes: like a kind-0 singleton it is made by an owner and
// registered while it lives, but the published instance is held through a counted reference, so
// the object lives on while anybody else holds a reference to it. The owner ends it by releasing
// the published reference (ReleaseInstance); the last reference destroys it, and its destructor
// unregisters it.
//
//   class TMainTaskController : public TWeakAndRefCountable,
//                               public Meta::TSingletonRefCountable<TMainTaskController> {
//     TMainTaskController() : TSingletonRefCountable(this) {}
//   };
//
// The counted base must come first among the bases: the constructor takes a reference on the new
// object, whose count word must already be set up.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"

namespace Qelvane::Meta {

template <class T, int N = 0> class TSingletonRefCountable : public TSingletonBase {
  static_assert(N == 0, "counted singletons are made by their owners");

public:
  // Called by T's constructor with T's own address: when it is not the published instance, takes
  // a reference on it, publishes it and releases the previous instance (which dies when that was
  // its last reference); then registers this object.
  explicit TSingletonRefCountable(T *self) {
    if (self != CurrentInstance.Get()) {
      CurrentInstance = self;
    }
    RegisterSingleton(this);
  }

  // Unregisters this object; the published reference is left alone.
  ~TSingletonRefCountable() override { UnregisterSingleton(this); }

  // The published instance, or null.
  static T *GetInstance() { return CurrentInstance.Get(); }

  // Releases the published reference: the owner's way to end the instance.
  static void ReleaseInstance() { CurrentInstance = nullptr; }

private:
  static inline refptr<T> CurrentInstance;
};

} // namespace Qelvane::Meta
