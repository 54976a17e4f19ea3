// The allocation front-end: every allocation of the program goes through these entry points, the
// global operator new and delete (replaced in Allocation.cpp) and the heaps of Heap.h. The
// front-end adds one compile-time test and one call to each request and sends it either to the
// pooled general-purpose allocator or to the C runtime (AllocatorMode.h).
//
// Blocks are 16-byte aligned. A request of 0 bytes still yields a distinct block. On the C-runtime
// path each block starts with the 16 characters "QELMEM__QELMEM__" and the pointer-sized word just
// below the caller's pointer holds the C runtime's own block address.
//
// "Kind" (1 single objects, 2 array storage, 0 standard-compatible allocators), the memory domain
// and the context pointer are passed by callers for accounting and ignored here.
#pragma once

#include "core/memory/MemoryDomain.h"

#include <cstddef>

namespace Qelvane {

// Kinds of allocation that callers name.
enum TAllocationKind : int {
  AllocationKindStandard = 0,
  AllocationKindObject = 1,
  AllocationKindArray = 2,
};

// Largest request the front-end passes on, 1 TiB: nothing larger can succeed on this machine, and
// the sanitizers' allocators abort on such requests instead of failing them.
inline constexpr std::size_t LargestAllocationRequest = std::size_t(1) << 40;

// The one path all allocations take: a block of at least size bytes, or null; never throws.
void *Qelvane_mallocCore(std::size_t size,
                         Domain::TMemoryDomainTag *domain = Domain::DefaultDomain(),
                         void *context = nullptr) noexcept;

// A block, or null when out of memory.
void *Qelvane_malloc(int kind, std::size_t size,
                     Domain::TMemoryDomainTag *domain = Domain::DefaultDomain(),
                     void *context = nullptr) noexcept;

// A block; throws std::bad_alloc when out of memory.
void *Qelvane_mallocOrThrow(int kind, std::size_t size,
                            Domain::TMemoryDomainTag *domain = Domain::DefaultDomain(),
                            void *context = nullptr);

// A block; on failure throws std::bad_alloc when throwOnFailure is set, else returns null.
void *Qelvane_mallocEx(int kind, std::size_t size, bool throwOnFailure,
                       Domain::TMemoryDomainTag *domain = Domain::DefaultDomain(),
                       void *context = nullptr);

// Frees a block of the front-end; null does nothing.
void Qelvane_free(int kind, void *block) noexcept;

// Resizes a block, keeping its first min(old, new) bytes. Size 0 frees the block and returns null;
// a null block is an allocation that returns null on failure; failing to resize an existing block
// throws std::bad_alloc and leaves the old block valid.
void *Qelvane_realloc(void *block, std::size_t size,
                      Domain::TMemoryDomainTag *domain = Domain::DefaultDomain(),
                      void *context = nullptr);

// A zero-filled block of count x size bytes, or null (also when count x size overflows).
void *Qelvane_calloc(std::size_t count, std::size_t size,
                     Domain::TMemoryDomainTag *domain = Domain::DefaultDomain(),
                     void *context = nullptr) noexcept;

// A new block holding a copy of the text with its terminator, or null (also for a null text).
char *Qelvane_strdup(const char *text,
                     Domain::TMemoryDomainTag *domain = Domain::DefaultDomain()) noexcept;

// A block aligned to the given power of two (at least 8; other values are raised to the next power
// of two); the word below it holds the underlying block. Throws std::bad_alloc on failure.
void *Qelvane_mallocAligned(std::size_t alignment, std::size_t size,
                            Domain::TMemoryDomainTag *domain = Domain::DefaultDomain());

// Frees a block of Qelvane_mallocAligned; null does nothing.
void Qelvane_freeAligned(void *block) noexcept;

// Qelvane_mallocEx(1, size, true, domain).
void *AllocateOrThrow(std::size_t size, Domain::TMemoryDomainTag *domain = Domain::DefaultDomain());

// Qelvane_free(1, block).
void DeallocateBlock(void *block,
                     Domain::TMemoryDomainTag *domain = Domain::DefaultDomain()) noexcept;

// Qelvane_mallocOrThrow(0, n) in the default domain.
void *AllocateBytes(std::size_t n, void *context = nullptr);

// Qelvane_mallocOrThrow(0, 8 x n) in the default domain; throws when 8 x n overflows.
void *AllocateEightByteElements(std::size_t n, void *context = nullptr);

// operator delete of the block.
void DeleteRaw(void *block) noexcept;

// Throws std::bad_alloc whose what() is "bad allocation"; the size is not kept.
[[noreturn]] void ThrowBadAlloc(std::size_t size);

// The C-runtime path, also usable whatever the mode (tests check its block layout through them).
// A tagged block, or null.
void *Qelvane_crtMalloc(std::size_t size) noexcept;
// Frees a tagged block; null does nothing.
void Qelvane_crtFree(void *block) noexcept;
// Resizes a tagged block (not null, size not 0); throws std::bad_alloc, keeping the block, on
// failure.
void *Qelvane_crtRealloc(void *block, std::size_t size);

} // namespace Qelvane
