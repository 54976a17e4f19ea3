// The one switch that chooses the allocator behind every allocation entry point of the front-end
// (Allocation.h), the global operator new and delete, and the heaps (Heap.h):
//   1  the pooled general-purpose allocator (its default pool, and one private pool per heap);
//   0  the C runtime's malloc, realloc and free, with tagged blocks.
// The value is read at compile time; a build may override it with -DQEL_ALLOCATOR_MODE=0 or 1.
// Sanitizer builds always use the C runtime, so that the sanitizers see every block.
#pragma once

#include <cstdint>

#ifndef QEL_ALLOCATOR_MODE
#define QEL_ALLOCATOR_MODE 1
#endif

// The mode in force, for preprocessor tests (only the front-end's own sources need them).
#if defined(QEL_SANITIZER_BUILD) && QEL_SANITIZER_BUILD
#define QEL_ACTIVE_ALLOCATOR_MODE 0
#else
#define QEL_ACTIVE_ALLOCATOR_MODE QEL_ALLOCATOR_MODE
#endif

namespace Qelvane {

// The mode in force.
inline constexpr std::int32_t AllocatorMode = QEL_ACTIVE_ALLOCATOR_MODE;

static_assert(AllocatorMode == 0 || AllocatorMode == 1, "QEL_ALLOCATOR_MODE must be 0 or 1");

} // namespace Qelvane
