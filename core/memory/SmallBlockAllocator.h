// The allocation entry points of the process-wide small-block pools (SmallBlockPool.h) and the
// standard-compatible allocator over them, kept apart so that the headers of containers that use
// pooled nodes stay light.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Qelvane {

// Largest block the pools serve; larger requests go to the engine heap.
inline constexpr std::size_t SmallBlockLargest = 256;

// A block of at least size bytes (1 to SmallBlockLargest) from the pool of its size, taken under
// that pool's lock; throws std::bad_alloc when the pool cannot grow.
void *AllocateSmallBlock(std::size_t size);
// Gives back a block taken with the same size; null is ignored.
void FreeSmallBlock(void *block, std::size_t size) noexcept;

// The standard-compatible allocator over the small-block pools: single objects come from the pool
// of their size, arrays (which tree containers never request) from the global heap.
template <class T> class small_block_allocator {
public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  template <class U> struct rebind { using other = small_block_allocator<U>; };

  small_block_allocator() noexcept = default;
  template <class U> small_block_allocator(const small_block_allocator<U> &) noexcept {}

  // Room for n objects; throws std::bad_alloc on failure.
  T *allocate(std::size_t n) {
    if (n == 1 && sizeof(T) <= SmallBlockLargest && alignof(T) <= 8) {
      return static_cast<T *>(AllocateSmallBlock(sizeof(T)));
    }
    return static_cast<T *>(::operator new(n * sizeof(T)));
  }
  // Gives the room back to where allocate took it from.
  void deallocate(T *block, std::size_t n) noexcept {
    if (n == 1 && sizeof(T) <= SmallBlockLargest && alignof(T) <= 8) {
      FreeSmallBlock(block, sizeof(T));
    } else {
      ::operator delete(block);
    }
  }

  template <class U> friend bool operator==(const small_block_allocator &, const small_block_allocator<U> &) {
    return true;
  }
};

} // namespace Qelvane
