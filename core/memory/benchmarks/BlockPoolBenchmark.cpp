// The block pools against the general allocator on the pattern the engine gives them: many small
// objects of one size made and freed in bursts, on one thread and on several at once.
#include "core/memory/BlockPool.h"
#include "core/memory/LockFreeBlockPool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Qelvane;

// Objects made and freed per burst.
constexpr int Burst = 256;
constexpr std::uint32_t ObjectSize = 48;

template <class Allocate, class Free>
void RunBursts(benchmark::State &state, Allocate allocate, Free free) {
  std::vector<void *> blocks(Burst);
  for (auto _ : state) {
    for (int i = 0; i < Burst; ++i) {
      blocks[i] = allocate();
    }
    benchmark::DoNotOptimize(blocks.data());
    // Freed in an order unlike the allocation order, as objects die.
    for (int i = 0; i < Burst; ++i) {
      free(blocks[(i * 97) % Burst]);
    }
  }
  state.SetItemsProcessed(state.iterations() * Burst);
}

void BM_OperatorNew(benchmark::State &state) {
  RunBursts(
      state, [] { return ::operator new(ObjectSize); },
      [](void *block) { ::operator delete(block); });
}
BENCHMARK(BM_OperatorNew)->ThreadRange(1, 8)->UseRealTime();

void BM_BlockPool(benchmark::State &state) {
  TBlockPool pool(ObjectSize, Domain::DefaultDomain());
  RunBursts(
      state, [&] { return pool.Allocate(); }, [&](void *block) { pool.Free(block); });
}
BENCHMARK(BM_BlockPool);

TLockFreeBlockPool *SharedPool = nullptr;

void BM_LockFreeBlockPool(benchmark::State &state) {
  if (state.thread_index() == 0) {
    SharedPool = new TLockFreeBlockPool(ObjectSize, Domain::DefaultDomain());
  }
  // The fixture's threads start together after thread 0's set-up.
  RunBursts(
      state, [] { return SharedPool->Allocate(); }, [](void *block) { SharedPool->Free(block); });
  if (state.thread_index() == 0) {
    delete SharedPool;
    SharedPool = nullptr;
  }
}
BENCHMARK(BM_LockFreeBlockPool)->ThreadRange(1, 8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
