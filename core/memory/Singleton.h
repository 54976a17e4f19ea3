// Singletons: managers, dictionaries, factories and per-class pools that exist once per process.
// A class T becomes one by deriving from Meta::TSingleton<T, N> beside its other bases and passing
// its own address to it: TManager() : TSingleton<TManager, 0>(this) {}.
//
//   N = 0  made and deleted by an owner (a start-up step, a derived class, the data loader); the
//          template publishes the instance (GetInstance is null before and after) and registers it.
//   N = 1  made by GetInstance on first use, from any thread, exactly once (the once-init state
//          word 0 -> 1 -> 2), and deleted by the singleton registry at shutdown; GetInstance then
//          returns null for the rest of the process.
//
// Every live singleton is registered, in order, with the process-wide registry. Destroying the
// registry (near the end of core clean-up) deletes the singletons it owns (N = 1) from the last
// registered to the first and forgets the others, which stay alive.
#pragma once

#include "core/runtime/OnceInit.h"

#include <atomic>
#include <cstddef>

namespace Qelvane::Meta {

// Root of every singleton: what the registry holds.
class TSingletonBase {
public:
  TSingletonBase() = default;
  virtual ~TSingletonBase() = default;
  TSingletonBase(const TSingletonBase &) = delete;
  TSingletonBase &operator=(const TSingletonBase &) = delete;

  // True when the registry deletes the object at shutdown (only objects made by GetInstance of a
  // kind-1 singleton); false after construction.
  bool OwnedByRegistry = false;
};

// Creates the registry; runs before any singleton is constructed (a second call does nothing).
// Singletons constructed while no registry exists are not registered.
void CreateSingletonRegistry();

// Appends the singleton under the registry's lock; nothing without a registry.
void RegisterSingleton(TSingletonBase *singleton);

// Removes the singleton's first registration, keeping the order of the others; a pointer that is
// not registered, or a call without a registry, changes nothing.
void UnregisterSingleton(TSingletonBase *singleton);

// Deletes the owned singletons from the last registered to the first (their destructors
// unregister them), forgets the others without touching them, then frees the registry.
void DestroySingletonRegistry();

// True while the registry exists.
bool SingletonRegistryExists();

// True when the singleton is registered.
bool IsSingletonRegistered(const TSingletonBase *singleton);

// Number of registered singletons (0 without a registry).
std::size_t RegisteredSingletonCount();

// Watches the singletons' lifetimes (diagnostics and tests): told after each registration and
// each unregistration, outside the registry's lock, only while the registry exists.
using TSingletonRegistryListener = void (*)(TSingletonBase *singleton, bool registered);
// Installs the listener (null: none) and returns the previous one.
TSingletonRegistryListener SetSingletonRegistryListener(TSingletonRegistryListener listener);

template <class T, int N> class TSingleton : public TSingletonBase {
  static_assert(N == 0 || N == 1, "singleton kinds are 0 (owner-made) and 1 (made on first use)");

public:
  // Called by T's constructor with T's own address: publishes and registers the instance. When
  // registration fails the instance is unpublished again and the exception leaves T's constructor.
  explicit TSingleton(T *self) {
    CurrentInstance = self;
    try {
      RegisterSingleton(self != nullptr ? this : nullptr);
    } catch (...) {
      CurrentInstance = nullptr;
      throw;
    }
  }

  // Unregisters the instance and unpublishes it if it is still the published one: an older
  // instance that a newer one replaced leaves the newer one published.
  ~TSingleton() override {
    UnregisterSingleton(this);
    if (CurrentInstance != nullptr && static_cast<TSingleton *>(CurrentInstance) == this) {
      CurrentInstance = nullptr;
    }
  }

  // Kind 0: the published instance or null. Kind 1: the instance, made on the first call from
  // any thread (the creating thread must not call it again from inside T's construction); null
  // once the registry has deleted it. A failed creation (std::bad_alloc, or what T's constructor
  // throws) reaches the caller and a later call tries again.
  static T *GetInstance() {
    if constexpr (N == 1) {
      if (!CreationState.IsDone()) {
        CreationState.Run([] { CreatedInstance.exchange(CreateSingletonInstance()); });
      }
    }
    return CurrentInstance;
  }

  // Kind 1: makes the instance with the program's operator new and marks it owned by the
  // registry. Only GetInstance calls it.
  static T *CreateSingletonInstance() {
    static_assert(N == 1, "only kind-1 singletons are made on first use");
    T *instance = new T();
    static_cast<TSingleton *>(instance)->OwnedByRegistry = true;
    return instance;
  }

private:
  static inline T *CurrentInstance = nullptr;
  // Kind 1 only: the once-init state word and the pointer the creation returned.
  static inline constinit TOnceState CreationState;
  static inline constinit std::atomic<T *> CreatedInstance{nullptr};
};

} // namespace Qelvane::Meta
