// Storage for arrays of the fixed element sizes that the 2D geometry keeps in contiguous lists:
// 16-byte points (two doubles) and 40-byte bounded lines (five doubles). fixed_element_allocator
// routes an element type of either size to its routine, so that the point and line lists of the
// geometry take their blocks from one place whatever container holds them.
#pragma once

#include "core/memory/Allocation.h"

#include <cstddef>

namespace Qelvane {

// Room for n 16-byte elements from the default memory domain; throws std::bad_alloc on failure
// (also when 16 x n overflows).
void *AllocateArray16(std::size_t n);
// Room for n 40-byte elements from the default memory domain; throws std::bad_alloc on failure
// (also when 40 x n overflows).
void *AllocateArrayOf40(std::size_t n);

// The standard-compatible allocator for elements of 16 or 40 bytes.
template <class T> class fixed_element_allocator {
  static_assert(sizeof(T) == 16 || sizeof(T) == 40,
                "fixed_element_allocator serves the 16- and 40-byte element arrays");

public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  template <class U> struct rebind { using other = fixed_element_allocator<U>; };

  fixed_element_allocator() noexcept = default;
  template <class U> fixed_element_allocator(const fixed_element_allocator<U> &) noexcept {}

  // Room for n elements; throws std::bad_alloc on failure.
  T *allocate(std::size_t n) {
    if constexpr (sizeof(T) == 16) {
      return static_cast<T *>(AllocateArray16(n));
    } else {
      return static_cast<T *>(AllocateArrayOf40(n));
    }
  }
  // Gives the room back; null does nothing.
  void deallocate(T *block, std::size_t) noexcept { Qelvane_free(AllocationKindStandard, block); }

  template <class U>
  friend bool operator==(const fixed_element_allocator &, const fixed_element_allocator<U> &) {
    return true;
  }
};

} // namespace Qelvane
