// The hand-over between the main thread and the simulation thread is paid every frame and every
// tick: a round trip of two empty hand-overs (each side waiting for its turn) against the same
// alternation written with std::mutex and std::condition_variable. Items per second are
// hand-overs per second.
#include "application/sync/SynchronisationQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace Qelvane;

void BM_SynchronisationQueueHandOvers(benchmark::State &state) {
  TSynchronisationQueue *queue = TSynchronisationQueue::CreateQueue(0.2f);
  std::atomic<bool> stop{false};
  std::thread simulation([&] {
    for (;;) {
      queue->SynchroniseFromIA(true);
      if (stop.load(std::memory_order_acquire)) {
        break;
      }
    }
  });
  const TSynchronisationClock clock;
  for (auto _ : state) {
    queue->SynchroniseFrom3D(clock, true);
  }
  stop.store(true, std::memory_order_release);
  queue->SynchroniseFrom3D(clock, true);
  simulation.join();
  delete queue;
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SynchronisationQueueHandOvers)->UseRealTime();

void BM_MutexConditionVariablePingPong(benchmark::State &state) {
  std::mutex mutex;
  std::condition_variable changed;
  int turn = 0; // 0: the main thread's, 1: the simulation's
  bool stop = false;
  std::thread simulation([&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return turn == 1 || stop; });
      if (stop) {
        break;
      }
      turn = 0;
      changed.notify_one();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return turn == 0; });
    turn = 1;
    changed.notify_one();
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return turn == 0; });
    stop = true;
    changed.notify_one();
  }
  simulation.join();
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MutexConditionVariablePingPong)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
