#include "core/memory/Allocation.h"

#include "core/memory/AllocatorMode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if QEL_ACTIVE_ALLOCATOR_MODE == 1
#include "core/memory/PoolAllocator.h"
#endif

namespace Qelvane {
namespace {

// What every allocation failure of the program throws.
class EBadAllocation final : public std::bad_alloc {
public:
  const char *what() const noexcept override { return "bad allocation"; }
};

// The text written at the start of every C-runtime block, to recognise the front-end's blocks in
// a memory dump.
constexpr char BlockTag[16] = {'Q', 'E', 'L', 'M', 'E', 'M', '_', '_',
                               'Q', 'E', 'L', 'M', 'E', 'M', '_', '_'};

// Room in front of the caller's bytes of a C-runtime block: the tag, part of which the back-pointer
// to the C runtime's block overwrites.
constexpr std::size_t TaggedHeaderBytes = 16;

// Alignment of every user pointer.
constexpr std::uintptr_t BlockAlignment = 16;

// Smallest alignment of Qelvane_mallocAligned: room for the pointer-sized back-pointer.
constexpr std::size_t SmallestAlignment = sizeof(void *);

char *AlignDown(char *address, std::uintptr_t alignment) {
  return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(address) & ~(alignment - 1));
}

void StoreBackPointer(void *user, void *raw) {
  std::memcpy(static_cast<char *>(user) - sizeof(void *), &raw, sizeof(void *));
}

void *LoadBackPointer(const void *user) {
  void *raw;
  std::memcpy(&raw, static_cast<const char *>(user) - sizeof(void *), sizeof(void *));
  return raw;
}

// The allocator in force behind the entry points.
#if QEL_ACTIVE_ALLOCATOR_MODE == 1
void *BackendMalloc(std::size_t size) noexcept {
  return PoolMalloc(nullptr, size);
}
void BackendFree(void *block) noexcept {
  PoolFree(nullptr, block);
}
void *BackendRealloc(void *block, std::size_t size) {
  void *resized = PoolRealloc(nullptr, block, size);
  if (resized == nullptr) {
    ThrowBadAlloc(size);
  }
  return resized;
}
#else
void *BackendMalloc(std::size_t size) noexcept {
  return Qelvane_crtMalloc(size);
}
void BackendFree(void *block) noexcept {
  Qelvane_crtFree(block);
}
void *BackendRealloc(void *block, std::size_t size) {
  return Qelvane_crtRealloc(block, size);
}
#endif

} // namespace

void ThrowBadAlloc(std::size_t) {
  throw EBadAllocation();
}

void *Qelvane_crtMalloc(std::size_t size) noexcept {
  if (size > LargestAllocationRequest) {
    return nullptr;
  }
  char *raw = static_cast<char *>(std::malloc(size + TaggedHeaderBytes));
  if (raw == nullptr) {
    return nullptr;
  }
  std::memcpy(raw, BlockTag, sizeof(BlockTag));
  char *user = AlignDown(raw + TaggedHeaderBytes, BlockAlignment);
  StoreBackPointer(user, raw);
  return user;
}

void Qelvane_crtFree(void *block) noexcept {
  if (block != nullptr) {
    std::free(LoadBackPointer(block));
  }
}

void *Qelvane_crtRealloc(void *block, std::size_t size) {
  if (size > LargestAllocationRequest) {
    ThrowBadAlloc(size);
  }
  char *raw = static_cast<char *>(LoadBackPointer(block));
  const std::size_t offset = static_cast<std::size_t>(static_cast<char *>(block) - raw);
  char *newRaw = static_cast<char *>(std::realloc(raw, offset + size + TaggedHeaderBytes));
  if (newRaw == nullptr) {
    ThrowBadAlloc(size);
  }
  // The C runtime may return a block of another alignment: the caller's bytes then move to the
  // block's own aligned position. The tag travels with the copy and is not written again.
  char *newUser = AlignDown(newRaw + TaggedHeaderBytes, BlockAlignment);
  if (newUser != newRaw + offset) {
    std::memmove(newUser, newRaw + offset, size);
  }
  StoreBackPointer(newUser, newRaw);
  return newUser;
}

void *Qelvane_mallocCore(std::size_t size, Domain::TMemoryDomainTag *, void *) noexcept {
  return BackendMalloc(size);
}

void *Qelvane_malloc(int, std::size_t size, Domain::TMemoryDomainTag *domain,
                     void *context) noexcept {
  return Qelvane_mallocCore(size, domain, context);
}

void *Qelvane_mallocOrThrow(int, std::size_t size, Domain::TMemoryDomainTag *domain,
                            void *context) {
  void *block = Qelvane_mallocCore(size, domain, context);
  if (block == nullptr) {
    ThrowBadAlloc(size);
  }
  return block;
}

void *Qelvane_mallocEx(int, std::size_t size, bool throwOnFailure, Domain::TMemoryDomainTag *domain,
                       void *context) {
  void *block = Qelvane_mallocCore(size, domain, context);
  if (block == nullptr && throwOnFailure) {
    ThrowBadAlloc(size);
  }
  return block;
}

void Qelvane_free(int, void *block) noexcept {
  if (block != nullptr) {
    BackendFree(block);
  }
}

void *Qelvane_realloc(void *block, std::size_t size, Domain::TMemoryDomainTag *domain,
                      void *context) {
  if (size == 0) {
    Qelvane_free(AllocationKindStandard, block);
    return nullptr;
  }
  if (block == nullptr) {
    return Qelvane_mallocCore(size, domain, context);
  }
  return BackendRealloc(block, size);
}

void *Qelvane_calloc(std::size_t count, std::size_t size, Domain::TMemoryDomainTag *domain,
                     void *context) noexcept {
  std::size_t bytes;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    return nullptr;
  }
  void *block = Qelvane_mallocCore(bytes, domain, context);
  if (block != nullptr) {
    std::memset(block, 0, bytes);
  }
  return block;
}

char *Qelvane_strdup(const char *text, Domain::TMemoryDomainTag *domain) noexcept {
  if (text == nullptr) {
    return nullptr;
  }
  const std::size_t bytes = std::strlen(text) + 1;
  char *copy = static_cast<char *>(Qelvane_mallocCore(bytes, domain));
  if (copy != nullptr) {
    std::memcpy(copy, text, bytes);
  }
  return copy;
}

void *Qelvane_mallocAligned(std::size_t alignment, std::size_t size,
                            Domain::TMemoryDomainTag *domain) {
  if (alignment < SmallestAlignment) {
    alignment = SmallestAlignment;
  }
  if ((alignment & (alignment - 1)) != 0) {
    if (alignment > LargestAllocationRequest) {
      ThrowBadAlloc(size);
    }
    alignment = std::size_t(1) << (64 - __builtin_clzll(alignment));
  }
  std::size_t bytes;
  if (__builtin_add_overflow(size, alignment, &bytes)) {
    ThrowBadAlloc(size);
  }
  char *base = static_cast<char *>(Qelvane_mallocCore(bytes, domain));
  if (base == nullptr) {
    ThrowBadAlloc(size);
  }
  char *result = AlignDown(base + alignment, alignment);
  StoreBackPointer(result, base);
  return result;
}

void Qelvane_freeAligned(void *block) noexcept {
  if (block != nullptr) {
    Qelvane_free(AllocationKindStandard, LoadBackPointer(block));
  }
}

void *AllocateOrThrow(std::size_t size, Domain::TMemoryDomainTag *domain) {
  return Qelvane_mallocEx(AllocationKindObject, size, true, domain);
}

void DeallocateBlock(void *block, Domain::TMemoryDomainTag *) noexcept {
  Qelvane_free(AllocationKindObject, block);
}

void *AllocateBytes(std::size_t n, void *context) {
  return Qelvane_mallocOrThrow(AllocationKindStandard, n, Domain::DefaultDomain(), context);
}

void *AllocateEightByteElements(std::size_t n, void *context) {
  std::size_t bytes;
  if (__builtin_mul_overflow(n, std::size_t(8), &bytes)) {
    ThrowBadAlloc(n);
  }
  return Qelvane_mallocOrThrow(AllocationKindStandard, bytes, Domain::DefaultDomain(), context);
}

void DeleteRaw(void *block) noexcept {
  ::operator delete(block);
}

} // namespace Qelvane

// The global allocation functions of the program, single and array, throwing and not, with the
// sized and aligned forms that the compiler may call: all through the front-end.

void *operator new(std::size_t size) {
  return Qelvane::Qelvane_mallocOrThrow(Qelvane::AllocationKindObject, size);
}

void *operator new[](std::size_t size) {
  return Qelvane::Qelvane_mallocOrThrow(Qelvane::AllocationKindArray, size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return Qelvane::Qelvane_malloc(Qelvane::AllocationKindObject, size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return Qelvane::Qelvane_malloc(Qelvane::AllocationKindArray, size);
}

void operator delete(void *block) noexcept {
  Qelvane::Qelvane_free(Qelvane::AllocationKindObject, block);
}

void operator delete[](void *block) noexcept {
  Qelvane::Qelvane_free(Qelvane::AllocationKindArray, block);
}

void operator delete(void *block, const std::nothrow_t &) noexcept {
  Qelvane::Qelvane_free(Qelvane::AllocationKindObject, block);
}

void operator delete[](void *block, const std::nothrow_t &) noexcept {
  Qelvane::Qelvane_free(Qelvane::AllocationKindArray, block);
}

void operator delete(void *block, std::size_t) noexcept {
  Qelvane::Qelvane_free(Qelvane::AllocationKindObject, block);
}

void operator delete[](void *block, std::size_t) noexcept {
  Qelvane::Qelvane_free(Qelvane::AllocationKindArray, block);
}

void *operator new(std::size_t size, std::align_val_t alignment) {
  return Qelvane::Qelvane_mallocAligned(static_cast<std::size_t>(alignment), size);
}

void *operator new[](std::size_t size, std::align_val_t alignment) {
  return Qelvane::Qelvane_mallocAligned(static_cast<std::size_t>(alignment), size);
}

void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
  try {
    return Qelvane::Qelvane_mallocAligned(static_cast<std::size_t>(alignment), size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void *operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t &) noexcept {
  try {
    return Qelvane::Qelvane_mallocAligned(static_cast<std::size_t>(alignment), size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void operator delete(void *block, std::align_val_t) noexcept {
  Qelvane::Qelvane_freeAligned(block);
}

void operator delete[](void *block, std::align_val_t) noexcept {
  Qelvane::Qelvane_freeAligned(block);
}

void operator delete(void *block, std::size_t, std::align_val_t) noexcept {
  Qelvane::Qelvane_freeAligned(block);
}

void operator delete[](void *block, std::size_t, std::align_val_t) noexcept {
  Qelvane::Qelvane_freeAligned(block);
}

void operator delete(void *block, std::align_val_t, const std::nothrow_t &) noexcept {
  Qelvane::Qelvane_freeAligned(block);
}

void operator delete[](void *block, std::align_val_t, const std::nothrow_t &) noexcept {
  Qelvane::Qelvane_freeAligned(block);
}
