// Per-class pools: a class whose objects are small and made in great numbers takes its operator
// new and delete from a pool singleton of its own (made on the first new, from any thread, and
// deleted by the singleton registry at shutdown, where it reports blocks never given back).
//
//   TPoolAllocation<T>                      one lock-free pool shared by all threads
//   TPoolAllocationMonoThread<T>            one pool, one thread at a time
//   TPoolAllocationThreadLocal<T>           one pool per thread
//   TPoolAllocationRegionSegregated<N, B>   one shared pool of N-byte blocks for every class
//                                           derived from B whose objects fit in N bytes
//   TPoolAllocationThreadLocalRegionSegregated<N, B>   the same, one pool per thread
//
// A class opts in with one of the QEL_DECLARE_POOL_ALLOCATION macros in a public section of its
// body; a class derived from a pooled class must declare its own (a larger object never gets a
// smaller class's block: operator new refuses it).
#pragma once

#include "core/memory/Allocation.h"
#include "core/memory/MemoryDomain.h"
#include "core/memory/Singleton.h"
#include "core/memory/UntypedPoolAllocation.h"
#include "core/memory/UntypedPoolAllocationThreadLocal.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

// Block size of a per-class pool for objects of `size` bytes: rounded up to a multiple of 16 so
// that every object keeps the allocator's alignment; objects of up to 8 bytes take 8-byte blocks.
constexpr std::uint32_t PoolBlockSizeFor(std::size_t size) {
  return size <= 8 ? 8u : std::uint32_t((size + 15) & ~std::size_t(15));
}

namespace Detail {
// Records the live pool of a per-class pool type, so that release and maintenance reach an
// existing pool without making one. Constructed last and destroyed first of the pool's bases.
template <class Pool> class TExistingPool {
public:
  // The pool is converted only once complete, on reading.
  TExistingPool() { Existing = this; }
  ~TExistingPool() { Existing = nullptr; }
  TExistingPool(const TExistingPool &) = delete;
  TExistingPool &operator=(const TExistingPool &) = delete;

  // The pool while it lives, else null; never makes it.
  static Pool *GetExisting() {
    return Existing != nullptr ? static_cast<Pool *>(Existing) : nullptr;
  }

private:
  static inline TExistingPool *Existing = nullptr;
};
} // namespace Detail

template <class T, class D = Domain::TMemoryDomainTag>
class TPoolAllocation final : public TUntypedPoolAllocation<D>,
                              public Meta::TSingleton<TPoolAllocation<T, D>, 1>,
                              public Detail::TExistingPool<TPoolAllocation<T, D>> {
public:
  TPoolAllocation()
      : TUntypedPoolAllocation<D>(PoolBlockSizeFor(sizeof(T))),
        Meta::TSingleton<TPoolAllocation, 1>(this) {}
};

template <class T, class D = Domain::TMemoryDomainTag>
class TPoolAllocationMonoThread final
    : public TUntypedPoolAllocationMonoThread<D>,
      public Meta::TSingleton<TPoolAllocationMonoThread<T, D>, 1>,
      public Detail::TExistingPool<TPoolAllocationMonoThread<T, D>> {
public:
  TPoolAllocationMonoThread()
      : TUntypedPoolAllocationMonoThread<D>(PoolBlockSizeFor(sizeof(T))),
        Meta::TSingleton<TPoolAllocationMonoThread, 1>(this) {}
};

template <class T, class D = Domain::TMemoryDomainTag>
class TPoolAllocationThreadLocal final
    : public TUntypedPoolAllocationThreadLocal<D>,
      public Meta::TSingleton<TPoolAllocationThreadLocal<T, D>, 1>,
      public Detail::TExistingPool<TPoolAllocationThreadLocal<T, D>> {
public:
  TPoolAllocationThreadLocal()
      : TUntypedPoolAllocationThreadLocal<D>(PoolBlockSizeFor(sizeof(T))),
        Meta::TSingleton<TPoolAllocationThreadLocal, 1>(this) {}
};

template <std::uint32_t N, class Base, class D = Domain::TMemoryDomainTag>
class TPoolAllocationRegionSegregated final
    : public TUntypedPoolAllocation<D>,
      public Meta::TSingleton<TPoolAllocationRegionSegregated<N, Base, D>, 1>,
      public Detail::TExistingPool<TPoolAllocationRegionSegregated<N, Base, D>> {
public:
  TPoolAllocationRegionSegregated()
      : TUntypedPoolAllocation<D>(N), Meta::TSingleton<TPoolAllocationRegionSegregated, 1>(this) {}
};

template <std::uint32_t N, class Base, class D = Domain::TMemoryDomainTag>
class TPoolAllocationThreadLocalRegionSegregated final
    : public TUntypedPoolAllocationThreadLocal<D>,
      public Meta::TSingleton<TPoolAllocationThreadLocalRegionSegregated<N, Base, D>, 1>,
      public Detail::TExistingPool<TPoolAllocationThreadLocalRegionSegregated<N, Base, D>> {
public:
  TPoolAllocationThreadLocalRegionSegregated()
      : TUntypedPoolAllocationThreadLocal<D>(N),
        Meta::TSingleton<TPoolAllocationThreadLocalRegionSegregated, 1>(this) {}
};

// The operator new of a pooled class: a block of the pool singleton (made on first use).
template <class Pool> void *PoolOperatorNew(std::size_t size, std::uint32_t blockSize) {
  Pool *pool = Pool::GetInstance();
  if (pool == nullptr || size > blockSize) {
    ThrowBadAlloc(size);
  }
  return pool->Allocate();
}

// The operator delete of a pooled class: null is ignored; otherwise the block goes back to the
// pool (nothing once the registry has deleted the pool at shutdown).
template <class Pool> void PoolOperatorDelete(void *block) noexcept {
  if (block == nullptr) {
    return;
  }
  if (Pool *pool = Pool::GetExisting()) {
    pool->Free(block);
  }
}

// Maintenance: gives back the free chunks of the pool, when it exists; returns the bytes.
template <class Pool> std::uint32_t PoolReleaseFreeChunks() {
  Pool *pool = Pool::GetExisting();
  return pool != nullptr ? pool->ReleaseFreeChunks() : 0;
}

// Maintenance: gives back every chunk of the pool, when it exists (no block may be alive).
template <class Pool> void PoolReleaseAllChunks() {
  if (Pool *pool = Pool::GetExisting()) {
    pool->ReleaseAllChunks();
  }
}

} // namespace Qelvane

// The class members of a pooled class: blocks of BlockSize bytes from the pool type given last.
#define QEL_POOL_ALLOCATION_MEMBERS(BlockSize, ...)                                                \
  static void *operator new(std::size_t size) {                                                    \
    return ::Qelvane::PoolOperatorNew<__VA_ARGS__>(size, BlockSize);                               \
  }                                                                                                \
  static void operator delete(void *block) noexcept {                                              \
    ::Qelvane::PoolOperatorDelete<__VA_ARGS__>(block);                                             \
  }                                                                                                \
  static void *operator new(std::size_t, void *where) noexcept {                                   \
    return where;                                                                                  \
  }                                                                                                \
  static void operator delete(void *, void *) noexcept {}                                          \
  /* Gives back the free chunks of the class's pool; returns the bytes. */                         \
  static std::uint32_t ReleaseFreePoolChunks() {                                                   \
    return ::Qelvane::PoolReleaseFreeChunks<__VA_ARGS__>();                                        \
  }                                                                                                \
  /* Gives back every chunk of the class's pool (no object may be alive). */                       \
  static void ReleaseAllPoolChunks() {                                                             \
    ::Qelvane::PoolReleaseAllChunks<__VA_ARGS__>();                                                \
  }

// Objects of Class come from Kind<Class> (TPoolAllocation, TPoolAllocationMonoThread or
// TPoolAllocationThreadLocal).
#define QEL_DECLARE_POOL_ALLOCATION(Kind, Class)                                                   \
  QEL_POOL_ALLOCATION_MEMBERS(::Qelvane::PoolBlockSizeFor(sizeof(Class)), ::Qelvane::Kind<Class>)

// Objects of Class, derived from Base, come from the shared pool of Base for their size class
// (Kind: TPoolAllocationRegionSegregated or TPoolAllocationThreadLocalRegionSegregated).
#define QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(Kind, Base, Class)                           \
  QEL_POOL_ALLOCATION_MEMBERS(::Qelvane::PoolBlockSizeFor(sizeof(Class)),                          \
                              ::Qelvane::Kind<::Qelvane::PoolBlockSizeFor(sizeof(Class)), Base>)
