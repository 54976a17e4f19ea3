// The byte count of the expression system's memory: every allocator that serves expressions (node
// and result pools, the chunk allocator of batch storage, the minicache pools, the heap storage of
// evaluation contexts) adds what it hands out and subtracts what it takes back, so the memory the
// expressions hold can be read at any time from any thread. Also the pool front-end that keeps the
// count for per-class pools of the expression classes.
#pragma once

#include "core/memory/PoolAllocation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane::Evaluable {

// The count itself; changed with atomic additions only.
std::atomic<std::int64_t> &EvaluableMemoryByteCount();

// Adds (or, negative, subtracts) bytes to the count.
inline void AddEvaluableMemoryBytes(std::int64_t bytes) {
  EvaluableMemoryByteCount().fetch_add(bytes, std::memory_order_relaxed);
}

// Bytes currently counted.
inline std::int64_t GetEvaluableMemoryBytes() {
  return EvaluableMemoryByteCount().load(std::memory_order_relaxed);
}

// Operator new of a counted pool: the block size is counted before the block is taken and taken
// back out when no block comes (std::bad_alloc then passes on).
template <class Pool> void *EvaluablePoolNew(std::size_t size, std::uint32_t blockSize) {
  AddEvaluableMemoryBytes(blockSize);
  try {
    return PoolOperatorNew<Pool>(size, blockSize);
  } catch (...) {
    AddEvaluableMemoryBytes(-std::int64_t(blockSize));
    throw;
  }
}

// Operator delete of a counted pool.
template <class Pool> void EvaluablePoolDelete(void *block, std::uint32_t blockSize) noexcept {
  if (block == nullptr) {
    return;
  }
  PoolOperatorDelete<Pool>(block);
  AddEvaluableMemoryBytes(-std::int64_t(blockSize));
}

} // namespace Qelvane::Evaluable

// Class members of a counted pooled expression class: blocks of BlockSize bytes from the pool type
// given last, counted in the expression memory.
#define QEL_EVALUABLE_POOL_ALLOCATION(BlockSize, ...)                                              \
  static void *operator new(std::size_t size) {                                                    \
    return ::Qelvane::Evaluable::EvaluablePoolNew<__VA_ARGS__>(size, BlockSize);                   \
  }                                                                                                \
  static void operator delete(void *block) noexcept {                                              \
    ::Qelvane::Evaluable::EvaluablePoolDelete<__VA_ARGS__>(block, BlockSize);                      \
  }                                                                                                \
  static void *operator new(std::size_t, void *where) noexcept { return where; }                   \
  static void operator delete(void *, void *) noexcept {}
