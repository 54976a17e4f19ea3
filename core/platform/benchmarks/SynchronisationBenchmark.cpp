// Costs of the platform layer's hot operations: every engine lock is a Mutex, thread wake-ups go
// through events, and profiling reads the clocks.
#include "core/platform/Clock.h"
#include "core/platform/Event.h"
#include "core/platform/Mutex.h"
#include "core/platform/Thread.h"
#include "core/platform/WaitMultiple.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Qelvane::Platform;

void MutexLockUnlock(benchmark::State &state) {
  Mutex mutex(4000);
  for (auto _ : state) {
    mutex.Lock();
    mutex.Unlock();
  }
}
BENCHMARK(MutexLockUnlock);

void MutexReentry(benchmark::State &state) {
  Mutex mutex(4000);
  mutex.Lock();
  for (auto _ : state) {
    mutex.Lock();
    mutex.Unlock();
  }
  mutex.Unlock();
}
BENCHMARK(MutexReentry);

void MutexContended(benchmark::State &state) {
  static Mutex mutex(4000);
  static long counter = 0;
  for (auto _ : state) {
    Mutex::Guard guard(mutex);
    benchmark::DoNotOptimize(++counter);
  }
}
BENCHMARK(MutexContended)->Threads(4);

void EventSetThenWait(benchmark::State &state) {
  Event event(true, false);
  for (auto _ : state) {
    event.Set();
    event.Wait(kInfiniteWait);
  }
}
BENCHMARK(EventSetThenWait);

void WaitAnyOfTwoSetThenWait(benchmark::State &state) {
  Event stop(false, false), wake(true, false);
  Waitable *pair[] = {&stop, &wake};
  for (auto _ : state) {
    wake.Set();
    benchmark::DoNotOptimize(WaitForAny(pair, 2, kInfiniteWait));
  }
}
BENCHMARK(WaitAnyOfTwoSetThenWait);

// One wake-up of another thread and its answer: the round trip of a worker hand-off.
void EventPingPong(benchmark::State &state) {
  struct Pair {
    Event ping{true, false};
    Event pong{true, false};
    bool stop = false;
  } pair;
  Thread thread;
  thread.Create(
      [](void *raw) -> std::uint32_t {
        auto *p = static_cast<Pair *>(raw);
        for (;;) {
          p->ping.Wait(kInfiniteWait);
          if (p->stop) {
            return 0;
          }
          p->pong.Set();
        }
      },
      &pair, 0);
  thread.Start();
  for (auto _ : state) {
    pair.ping.Set();
    pair.pong.Wait(kInfiniteWait);
  }
  pair.stop = true;
  pair.ping.Set();
  thread.Join();
}
BENCHMARK(EventPingPong)->UseRealTime();

void ReadPerformanceCounter(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(PerformanceCounter());
  }
}
BENCHMARK(ReadPerformanceCounter);

void ReadCurrentThreadId(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(CurrentThreadId());
  }
}
BENCHMARK(ReadCurrentThreadId);

} // namespace

BENCHMARK_MAIN();
