#include "core/memory/ThreadLocalHeap.h"

#include "core/memory/Heap.h"
#include "core/runtime/Exception.h"
#include "core/runtime/ThreadLocalStorageManager.h"

#include <atomic>
#include <new>

namespace Qelvane {

namespace {

using THeapHolder = TThreadLocalObjectHolder<THeap>;

// The manager lives in static storage from the first start-up step to the clean-up.
alignas(
    TThreadLocalStorageManager) unsigned char ManagerStorage[sizeof(TThreadLocalStorageManager)];
// The slot "ThreadLocalHeap", -1 until the start-up step has registered it.
std::atomic<std::int32_t> ThreadLocalHeapSlot{-1};

} // namespace

void RegisterThreadLocalHeapSlot() {
  if (TThreadLocalStorageManager::GetInstance() == nullptr) {
    ::new (static_cast<void *>(ManagerStorage)) TThreadLocalStorageManager();
  }
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  std::int32_t slot = manager.FindSlot("ThreadLocalHeap");
  if (slot < 0) {
    slot = std::int32_t(manager.RegisterSlot("ThreadLocalHeap"));
  }
  ThreadLocalHeapSlot.store(slot, std::memory_order_release);
}

void DestroyThreadLocalStorageManager() {
  TThreadLocalStorageManager *manager = TThreadLocalStorageManager::GetInstance();
  if (manager != nullptr) {
    ThreadLocalHeapSlot.store(-1, std::memory_order_release);
    manager->~TThreadLocalStorageManager();
  }
}

THeap *GetThreadLocalHeap() {
  const std::int32_t slot = ThreadLocalHeapSlot.load(std::memory_order_acquire);
  if (slot < 0) {
    throw EException("GetThreadLocalHeap before the thread-local heaps were registered!");
  }
  auto *holder = TThreadLocalObject::Get<THeapHolder>(std::uint32_t(slot));
  return holder != nullptr ? holder->GetObject() : CreateThreadLocalHeap();
}

THeap *CreateThreadLocalHeap() {
  auto *heap = new THeap(false);
  THeapHolder *holder;
  try {
    holder = new THeapHolder(heap);
  } catch (...) {
    delete heap;
    throw;
  }
  try {
    TThreadLocalStorageManager::Get().SetThreadLocalObject(
        std::uint32_t(ThreadLocalHeapSlot.load(std::memory_order_acquire)), holder);
  } catch (...) {
    delete holder;
    throw;
  }
  return heap;
}

namespace Detail {

void *ThreadLocalHeapAllocate(std::size_t bytes) {
  void *block = LockedHeapAllocate(GetThreadLocalHeap(), bytes);
  if (block == nullptr) {
    ThrowBadAlloc(bytes);
  }
  return block;
}

void ThreadLocalHeapFree(void *block) noexcept {
  if (block != nullptr) {
    LockedHeapFree(GetThreadLocalHeap(), block);
  }
}

} // namespace Detail

} // namespace Qelvane
