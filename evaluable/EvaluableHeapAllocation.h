// Typed nodes whose size no node pool class fits (nodes with tables or child lists of their own)
// come from the general heap; their bytes still count in the expression memory so the memory
// report sees every node. Operator new throws std::bad_alloc on failure, so a factory never hands
// out a half-built node.
#pragma once

#include "evaluable/EvaluableMemory.h"

#include <cstddef>
#include <cstdint>
#include <new>

// Declares the counted heap operators inside a node class.
#define QEL_EVALUABLE_HEAP_ALLOCATION                                                              \
  static void *operator new(std::size_t size) {                                                    \
    void *block = ::operator new(size);                                                            \
    ::Qelvane::Evaluable::AddEvaluableMemoryBytes(std::int64_t(size));                             \
    return block;                                                                                  \
  }                                                                                                \
  static void operator delete(void *block, std::size_t size) noexcept {                            \
    ::Qelvane::Evaluable::AddEvaluableMemoryBytes(-std::int64_t(size));                            \
    ::operator delete(block);                                                                      \
  }
