#include "core/memory/Singleton.h"

#include "core/runtime/CriticalSection.h"
#include "core/runtime/Vector.h"

namespace Qelvane::Meta {
namespace {

struct TSingletonRegistry {
  TCriticalSection Lock;
  // Live singletons in the order they registered.
  evector<TSingletonBase *> Entries;
};

std::atomic<TSingletonRegistry *> Registry{nullptr};
std::atomic<TSingletonRegistryListener> Listener{nullptr};

void TellListener(TSingletonBase *singleton, bool registered) {
  if (TSingletonRegistryListener listener = Listener.load(std::memory_order_acquire)) {
    listener(singleton, registered);
  }
}

} // namespace

void CreateSingletonRegistry() {
  if (Registry.load(std::memory_order_acquire) == nullptr) {
    Registry.store(new TSingletonRegistry(), std::memory_order_release);
  }
}

void RegisterSingleton(TSingletonBase *singleton) {
  TSingletonRegistry *registry = Registry.load(std::memory_order_acquire);
  if (registry == nullptr) {
    return;
  }
  {
    TScopedLock lock(registry->Lock);
    registry->Entries.push_back(singleton);
  }
  TellListener(singleton, true);
}

void UnregisterSingleton(TSingletonBase *singleton) {
  TSingletonRegistry *registry = Registry.load(std::memory_order_acquire);
  if (registry == nullptr) {
    return;
  }
  {
    TScopedLock lock(registry->Lock);
    evector<TSingletonBase *> &entries = registry->Entries;
    std::uint32_t i = 0;
    while (i < entries.size() && entries[i] != singleton) {
      ++i;
    }
    if (i == entries.size()) {
      return;
    }
    entries.EraseAt(i);
  }
  TellListener(singleton, false);
}

void DestroySingletonRegistry() {
  TSingletonRegistry *registry = Registry.load(std::memory_order_acquire);
  if (registry == nullptr) {
    return;
  }
  for (;;) {
    TSingletonBase *last;
    {
      TScopedLock lock(registry->Lock);
      if (registry->Entries.empty()) {
        break;
      }
      last = registry->Entries.back();
      if (last == nullptr || !last->OwnedByRegistry) {
        registry->Entries.pop_back();
        continue;
      }
    }
    // The destructor unregisters the entry (and may unregister or delete others); the lock is not
    // held meanwhile, so that it may do so from any thread.
    delete last;
    TScopedLock lock(registry->Lock);
    if (!registry->Entries.empty() && registry->Entries.back() == last) {
      // An object that did not unregister itself must not be deleted twice.
      registry->Entries.pop_back();
    }
  }
  Registry.store(nullptr, std::memory_order_release);
  delete registry;
}

bool SingletonRegistryExists() {
  return Registry.load(std::memory_order_acquire) != nullptr;
}

bool IsSingletonRegistered(const TSingletonBase *singleton) {
  TSingletonRegistry *registry = Registry.load(std::memory_order_acquire);
  if (registry == nullptr) {
    return false;
  }
  TScopedLock lock(registry->Lock);
  return registry->Entries.Contains(const_cast<TSingletonBase *>(singleton));
}

TSingletonRegistryListener SetSingletonRegistryListener(TSingletonRegistryListener listener) {
  return Listener.exchange(listener, std::memory_order_acq_rel);
}

std::size_t RegisteredSingletonCount() {
  TSingletonRegistry *registry = Registry.load(std::memory_order_acquire);
  if (registry == nullptr) {
    return 0;
  }
  TScopedLock lock(registry->Lock);
  return registry->Entries.size();
}

} // namespace Qelvane::Meta
