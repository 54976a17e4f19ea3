#include "python/InterpreterMemory.h"

#include "core/memory/Allocation.h"
#include "python/PythonApi.h"

namespace Qelvane::Python {

namespace {

// The smallest block a resize asks for: the interpreter expects a live block from a resize to 0
// bytes, which the engine heap answers by freeing.
constexpr std::size_t kSmallestResize = 1;

class TEngineInterpreterHeap final : public TInterpreterHeap {
public:
  void *Allocate(std::size_t size) override { return Qelvane_malloc(AllocationKindStandard, size); }
  void *AllocateZeroed(std::size_t count, std::size_t size) override {
    return Qelvane_calloc(count, size);
  }
  void *Resize(void *block, std::size_t size) override { return Qelvane_realloc(block, size); }
  void Free(void *block) override { Qelvane_free(AllocationKindStandard, block); }
};

TInterpreterHeap &HeapOf(void *context) {
  return *static_cast<TInterpreterHeap *>(context);
}

void *AdapterMalloc(void *context, std::size_t size) {
  return InterpreterAllocate(HeapOf(context), size);
}
void *AdapterCalloc(void *context, std::size_t count, std::size_t size) {
  return InterpreterAllocateZeroed(HeapOf(context), count, size);
}
void *AdapterRealloc(void *context, void *block, std::size_t size) {
  return InterpreterResize(HeapOf(context), block, size);
}
void AdapterFree(void *context, void *block) {
  InterpreterFree(HeapOf(context), block);
}

PyMemAllocatorEx AdapterFor(TInterpreterHeap &heap) {
  return PyMemAllocatorEx{&heap, &AdapterMalloc, &AdapterCalloc, &AdapterRealloc, &AdapterFree};
}

TInterpreterHeap *g_GeneralDomainHeap = nullptr;

} // namespace

TInterpreterHeap &GetEngineInterpreterHeap() {
  static TEngineInterpreterHeap heap;
  return heap;
}

void *InterpreterAllocate(TInterpreterHeap &heap, std::size_t size) noexcept {
  try {
    return heap.Allocate(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void *InterpreterAllocateZeroed(TInterpreterHeap &heap, std::size_t count,
                                std::size_t size) noexcept {
  try {
    return heap.AllocateZeroed(count, size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void *InterpreterResize(TInterpreterHeap &heap, void *block, std::size_t size) noexcept {
  try {
    return heap.Resize(block, size < kSmallestResize ? kSmallestResize : size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void InterpreterFree(TInterpreterHeap &heap, void *block) noexcept {
  heap.Free(block);
}

void InstallInterpreterHeap(TInterpreterHeap &heap) {
  PyMemAllocatorEx allocator = AdapterFor(heap);
  PyMem_SetAllocator(PYMEM_DOMAIN_RAW, &allocator);
  PyMem_SetAllocator(PYMEM_DOMAIN_MEM, &allocator);
  PyMem_SetAllocator(PYMEM_DOMAIN_OBJ, &allocator);
  g_GeneralDomainHeap = &heap;
}

TInterpreterHeap &ReplaceGeneralDomainHeap(TInterpreterHeap &heap) {
  TInterpreterHeap &previous =
      g_GeneralDomainHeap != nullptr ? *g_GeneralDomainHeap : GetEngineInterpreterHeap();
  PyMemAllocatorEx allocator = AdapterFor(heap);
  PyMem_SetAllocator(PYMEM_DOMAIN_MEM, &allocator);
  g_GeneralDomainHeap = &heap;
  return previous;
}

} // namespace Qelvane::Python
