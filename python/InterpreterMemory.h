// Routes the embedded interpreter's memory to the engine heap: the interpreter's three allocator
// domains (raw, general, objects) reach a heap through one adapter, so every interpreter object
// lives in the engine's default pool and shows in its accounting. The adapter gives the
// interpreter what it expects of its allocator and the engine heap does not promise: a resize to
// 0 bytes still yields a block (the adapter asks 1 byte), and a failure is a null block, never an
// exception crossing the interpreter's frames.
#pragma once

#include <cstddef>

namespace Qelvane::Python {

// The heap the adapter draws from.
class TInterpreterHeap {
public:
  virtual ~TInterpreterHeap() = default;
  // A block of at least size bytes (0 included), or null; may throw std::bad_alloc.
  virtual void *Allocate(std::size_t size) = 0;
  // A zero-filled block of count x size bytes, or null; may throw std::bad_alloc.
  virtual void *AllocateZeroed(std::size_t count, std::size_t size) = 0;
  // The block resized to size bytes (never 0), keeping its bytes; null or std::bad_alloc on
  // failure, the old block then still valid.
  virtual void *Resize(void *block, std::size_t size) = 0;
  // Frees a block of this heap; null does nothing.
  virtual void Free(void *block) = 0;
};

// The engine heap: the allocation front-end's default domain.
TInterpreterHeap &GetEngineInterpreterHeap();

// Makes the heap the interpreter's allocator in all three domains. Only before the interpreter
// first starts, or with a heap that shares the current one's blocks.
void InstallInterpreterHeap(TInterpreterHeap &heap);

// Makes the heap the allocator of the general domain alone (what containers resize through) and
// returns the heap it replaces; only with a heap that shares the current one's blocks.
TInterpreterHeap &ReplaceGeneralDomainHeap(TInterpreterHeap &heap);

// The adapter's entry points over a heap, as the interpreter calls them.
void *InterpreterAllocate(TInterpreterHeap &heap, std::size_t size) noexcept;
void *InterpreterAllocateZeroed(TInterpreterHeap &heap, std::size_t count,
                                std::size_t size) noexcept;
void *InterpreterResize(TInterpreterHeap &heap, void *block, std::size_t size) noexcept;
void InterpreterFree(TInterpreterHeap &heap, void *block) noexcept;

} // namespace Qelvane::Python
