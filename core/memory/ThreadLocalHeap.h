// Every thread that asks for it gets a private heap, created on its first request, kept in its
// thread-local slot "ThreadLocalHeap" and destroyed with the thread's other per-thread objects.
// Containers and scratch buffers that live and die on one thread use thread_local_allocator, so
// that threads never contend for the same allocator lock. A block of a thread's heap must be freed
// on that thread before it ends: the heap and all its memory go with the thread.
#pragma once

#include "core/memory/Allocation.h"
#include "core/memory/MemoryDomain.h"

#include <cstddef>

namespace Qelvane {

class THeap;

// Start-up step: creates the thread-local storage manager (in static storage, registering the
// calling thread) when it does not exist yet, and registers the slot "ThreadLocalHeap" once.
void RegisterThreadLocalHeapSlot();
// Clean-up step: destroys the thread-local storage manager (the calling thread should have been
// unregistered first).
void DestroyThreadLocalStorageManager();

// The calling thread's heap, created on first use. Throws when the thread is not registered.
THeap *GetThreadLocalHeap();
// Creates the calling thread's heap and installs it in its slot.
THeap *CreateThreadLocalHeap();

namespace Detail {
// Allocation and release through the calling thread's heap (out of line: keeps Heap.h out of
// widely included headers).
void *ThreadLocalHeapAllocate(std::size_t bytes);
void ThreadLocalHeapFree(void *block) noexcept;
} // namespace Detail

// The standard-compatible allocator over the calling thread's heap. Storage must be given back on
// the thread that took it.
template <class T, class D = Domain::TMemoryDomainTag> class thread_local_allocator {
public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  template <class U> struct rebind { using other = thread_local_allocator<U, D>; };

  constexpr thread_local_allocator() noexcept = default;
  template <class U>
  constexpr thread_local_allocator(const thread_local_allocator<U, D> &) noexcept {}

  // Storage for n elements from the calling thread's heap; throws std::bad_alloc on failure.
  T *allocate(std::size_t n) {
    std::size_t bytes;
    if (__builtin_mul_overflow(n, sizeof(T), &bytes)) {
      ThrowBadAlloc(n);
    }
    return static_cast<T *>(Detail::ThreadLocalHeapAllocate(bytes));
  }
  // Gives storage back to the calling thread's heap; null does nothing.
  void deallocate(T *block, std::size_t) noexcept { Detail::ThreadLocalHeapFree(block); }

  template <class U>
  friend constexpr bool operator==(const thread_local_allocator &,
                                   const thread_local_allocator<U, D> &) {
    return true;
  }
};

} // namespace Qelvane
