// Batch storage of pooled results against the C library's allocator: each thread keeps a few
// blocks and replaces them with blocks of other sizes (mixed size classes), as results being
// resized and dropped do.
#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

using Qelvane::Evaluable::TChunkAllocatorForEvaluableFunctionResult;

// Blocks each thread keeps alive while it replaces them.
constexpr int HeldBlockCount = 8;

// The request of a round: 4 to 1027 bytes, spread over classes 4 to 20.
std::uint32_t NextRequest(std::uint32_t &state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return 4 + (state >> 8) % 1024;
}

void BM_ChunkAllocator(benchmark::State &state) {
  TChunkAllocatorForEvaluableFunctionResult &allocator =
      TChunkAllocatorForEvaluableFunctionResult::Create();
  TChunkAllocatorForEvaluableFunctionResult::TEntry *held[HeldBlockCount] = {};
  std::uint32_t random = 2463534242u + std::uint32_t(state.thread_index());
  int slot = 0;
  for (auto _ : state) {
    const std::uint32_t bytes = NextRequest(random);
    if (held[slot] != nullptr) {
      allocator.Release(nullptr, held[slot]);
    }
    held[slot] = allocator.Acquire(bytes, nullptr, nullptr);
    benchmark::DoNotOptimize(held[slot]->Block);
    slot = (slot + 1) % HeldBlockCount;
  }
  for (auto *entry : held) {
    if (entry != nullptr) {
      allocator.Release(nullptr, entry);
    }
  }
}
BENCHMARK(BM_ChunkAllocator)->Threads(1)->Threads(8)->UseRealTime();

void BM_Malloc(benchmark::State &state) {
  void *held[HeldBlockCount] = {};
  std::uint32_t random = 2463534242u + std::uint32_t(state.thread_index());
  int slot = 0;
  for (auto _ : state) {
    const std::uint32_t bytes = NextRequest(random);
    std::free(held[slot]);
    held[slot] = std::malloc(bytes);
    benchmark::DoNotOptimize(held[slot]);
    slot = (slot + 1) % HeldBlockCount;
  }
  for (void *block : held) {
    std::free(block);
  }
}
BENCHMARK(BM_Malloc)->Threads(1)->Threads(8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
