// The engine's allocation pattern against the C runtime's malloc: many small blocks of mixed
// sizes (small objects, strings, container storage), on one thread and on eight, with blocks
// freed by another thread than the one that allocated them.
#include "core/memory/PoolAllocator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct PooledAllocator {
  static void *Allocate(std::size_t size) { return Qelvane::PoolMalloc(nullptr, size); }
  static void Free(void *block) { Qelvane::PoolFree(nullptr, block); }
};

struct RuntimeAllocator {
  static void *Allocate(std::size_t size) { return std::malloc(size); }
  static void Free(void *block) { std::free(block); }
};

// Request sizes drawn once: mostly small objects and strings, some container storage, a few
// larger buffers.
class SizeTable {
public:
  static constexpr std::size_t Count = 1 << 14;

  SizeTable() {
    std::uint32_t state = 12345;
    for (std::size_t &size : sizes_) {
      state = state * 1664525u + 1013904223u;
      std::uint32_t draw = state >> 8;
      std::uint32_t kind = draw % 100;
      if (kind < 40) {
        size = 16 + draw % 49;
      } else if (kind < 70) {
        size = 65 + draw % 192;
      } else if (kind < 90) {
        size = 257 + draw % 768;
      } else if (kind < 98) {
        size = 1025 + draw % 3072;
      } else {
        size = 4097 + draw % 12288;
      }
    }
  }
  std::size_t operator[](std::size_t index) const { return sizes_[index & (Count - 1)]; }

private:
  std::array<std::size_t, Count> sizes_{};
};

const SizeTable Sizes;

// Each thread keeps a window of live blocks and replaces one at a time: steady-state churn.
template <class Allocator> void Churn(benchmark::State &state) {
  constexpr std::size_t Live = 4096;
  std::vector<void *> blocks(Live);
  std::size_t next = std::size_t(state.thread_index()) * 977;
  for (void *&block : blocks) {
    block = Allocator::Allocate(Sizes[next++]);
  }
  std::size_t slot = 0;
  for (auto _ : state) {
    slot = (slot + 2654435761u) & (Live - 1);
    Allocator::Free(blocks[slot]);
    void *block = Allocator::Allocate(Sizes[next++]);
    *static_cast<char *>(block) = 1;
    blocks[slot] = block;
  }
  for (void *block : blocks) {
    Allocator::Free(block);
  }
  state.SetItemsProcessed(state.iterations());
}

// A frame's worth of temporary blocks allocated, then all freed.
template <class Allocator> void Burst(benchmark::State &state) {
  constexpr std::size_t Count = 2048;
  std::vector<void *> blocks(Count);
  std::size_t next = std::size_t(state.thread_index()) * 1231;
  for (auto _ : state) {
    for (void *&block : blocks) {
      block = Allocator::Allocate(Sizes[next++]);
      *static_cast<char *>(block) = 1;
    }
    for (void *block : blocks) {
      Allocator::Free(block);
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(Count));
}

// Blocks pass through shared mailboxes: nearly every block is freed by another thread than its
// allocator.
template <class Allocator> struct Mailboxes {
  static constexpr std::size_t Count = 1024;
  static inline std::array<std::atomic<void *>, Count> slots{};

  static void Drain() {
    for (std::atomic<void *> &slot : slots) {
      if (void *block = slot.exchange(nullptr)) {
        Allocator::Free(block);
      }
    }
  }
};

template <class Allocator> void CrossThread(benchmark::State &state) {
  using Boxes = Mailboxes<Allocator>;
  std::size_t next = std::size_t(state.thread_index()) * 3571;
  std::size_t slot = std::size_t(state.thread_index()) * 131;
  for (auto _ : state) {
    void *block = Allocator::Allocate(Sizes[next++]);
    *static_cast<char *>(block) = 1;
    slot = (slot + 7919) & (Boxes::Count - 1);
    if (void *previous = Boxes::slots[slot].exchange(block, std::memory_order_acq_rel)) {
      Allocator::Free(previous);
    }
  }
  if (state.thread_index() == 0) {
    Boxes::Drain();
  }
  state.SetItemsProcessed(state.iterations());
}

void Pool_Churn(benchmark::State &state) {
  Churn<PooledAllocator>(state);
}
void Malloc_Churn(benchmark::State &state) {
  Churn<RuntimeAllocator>(state);
}
void Pool_Burst(benchmark::State &state) {
  Burst<PooledAllocator>(state);
}
void Malloc_Burst(benchmark::State &state) {
  Burst<RuntimeAllocator>(state);
}
void Pool_CrossThread(benchmark::State &state) {
  CrossThread<PooledAllocator>(state);
}
void Malloc_CrossThread(benchmark::State &state) {
  CrossThread<RuntimeAllocator>(state);
}

BENCHMARK(Pool_Churn)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Malloc_Churn)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Pool_Burst)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Malloc_Burst)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Pool_CrossThread)->Threads(2)->Threads(8)->UseRealTime();
BENCHMARK(Malloc_CrossThread)->Threads(2)->Threads(8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
