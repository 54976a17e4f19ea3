// The standard-interface allocator of expression-system containers whose storage belongs to the
// expression memory (the tables of the typed-node caches): blocks come from the engine heap, and
// their size is added to, and on release taken from, the expression memory byte count.
#pragma once

#include "core/memory/Allocator.h"
#include "evaluable/EvaluableMemory.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane::Evaluable {

template <class T> class TEvaluableCountedAllocator {
public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  template <class U> struct rebind { using other = TEvaluableCountedAllocator<U>; };

  constexpr TEvaluableCountedAllocator() noexcept = default;
  template <class U>
  constexpr TEvaluableCountedAllocator(const TEvaluableCountedAllocator<U> &) noexcept {}

  // Storage for n elements, counted; std::bad_alloc passes on uncounted.
  T *allocate(std::size_t n) {
    T *block = allocator<T>().allocate(n);
    AddEvaluableMemoryBytes(std::int64_t(n * sizeof(T)));
    return block;
  }

  // Gives back storage of n elements and uncounts it; null does nothing.
  void deallocate(T *block, std::size_t n) noexcept {
    if (block == nullptr) {
      return;
    }
    allocator<T>().deallocate(block, n);
    AddEvaluableMemoryBytes(-std::int64_t(n * sizeof(T)));
  }

  template <class U>
  friend constexpr bool operator==(const TEvaluableCountedAllocator &,
                                   const TEvaluableCountedAllocator<U> &) {
    return true;
  }
};

} // namespace Qelvane::Evaluable
