// The standard-compatible allocator over the allocation front-end, parameterised by element type
// and memory domain. Engine containers (evector, hash maps) and standard containers that must draw
// from the engine's heap use it; the per-thread heap has its own allocator beside the thread heaps.
#pragma once

#include "core/memory/Allocation.h"
#include "core/memory/MemoryDomain.h"

#include <cstddef>

namespace Qelvane {

template <class T, class D = Domain::TMemoryDomainTag> class allocator {
public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  template <class U> struct rebind { using other = allocator<U, D>; };

  // Front-end blocks are 16-aligned; more strictly aligned types need another allocator.
  static_assert(alignof(T) <= 16, "Qelvane::allocator serves types aligned to at most 16 bytes");

  constexpr allocator() noexcept = default;
  template <class U> constexpr allocator(const allocator<U, D> &) noexcept {}

  // Storage for n elements; throws std::bad_alloc when out of memory or when n x sizeof(T)
  // overflows.
  T *allocate(std::size_t n) {
    std::size_t bytes;
    if (__builtin_mul_overflow(n, sizeof(T), &bytes)) {
      ThrowBadAlloc(n);
    }
    return static_cast<T *>(
        Qelvane_mallocOrThrow(AllocationKindStandard, bytes, Domain::DefaultDomain()));
  }

  // Gives storage back; null does nothing.
  void deallocate(T *block, std::size_t) noexcept { Qelvane_free(AllocationKindStandard, block); }

  template <class U> friend constexpr bool operator==(const allocator &, const allocator<U, D> &) {
    return true;
  }
};

} // namespace Qelvane
