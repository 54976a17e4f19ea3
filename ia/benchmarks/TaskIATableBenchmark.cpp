// The deterministic task table against the schedulers a programmer would reach for instead, on
// the pattern of a battle: many timers that rearm themselves every few ticks.
//   TTaskIATable (a heap of due keys, intrusive lists per key, recycled lists) vs
//   std::priority_queue of (due, sequence, task) and std::multimap<due, task>.
// Each iteration runs one tick: every due timer fires and rearms 1 to 8 ticks later.
#include "core/runtime/CoreStartup.h"
#include "ia/data/TaskIATable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <queue>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

// The delay of timer i: spread over 1 to 8 ticks.
std::int32_t BenchDelay(std::size_t i) { return static_cast<std::int32_t>(1 + (i * 7) % 8); }

class BenchTimer final : public TTaskIAScheduled<std::int32_t> {
public:
  void Run() override {
    ++Fired;
    Table->Schedule(*this, Delay);
  }
  TTaskIATable<std::int32_t> *Table = nullptr;
  std::int32_t Delay = 1;
  std::uint64_t Fired = 0;
};

void BM_TaskIATable(benchmark::State &state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TTaskIATable<std::int32_t> table;
  std::vector<BenchTimer> timers(count);
  for (std::size_t i = 0; i < count; ++i) {
    timers[i].Table = &table;
    timers[i].Delay = BenchDelay(i);
    table.Schedule(timers[i], timers[i].Delay);
  }
  std::int32_t now = 0;
  for (auto _ : state) {
    table.SetNow(++now);
    table.RunUntil(now);
  }
  benchmark::DoNotOptimize(timers[0].Fired);
}
BENCHMARK(BM_TaskIATable)->Arg(1000)->Arg(20000);

struct BenchEntry {
  std::int32_t Due;
  std::uint64_t Sequence; // keeps scheduling order within a tick
  std::size_t Timer;
  bool operator>(const BenchEntry &other) const {
    return Due != other.Due ? Due > other.Due : Sequence > other.Sequence;
  }
};

void BM_StdPriorityQueue(benchmark::State &state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::priority_queue<BenchEntry, std::vector<BenchEntry>, std::greater<BenchEntry>> queue;
  std::vector<std::uint64_t> fired(count);
  std::uint64_t sequence = 0;
  for (std::size_t i = 0; i < count; ++i) {
    queue.push({BenchDelay(i), sequence++, i});
  }
  std::int32_t now = 0;
  for (auto _ : state) {
    ++now;
    while (!queue.empty() && queue.top().Due <= now) {
      const BenchEntry entry = queue.top();
      queue.pop();
      ++fired[entry.Timer];
      queue.push({now + BenchDelay(entry.Timer), sequence++, entry.Timer});
    }
  }
  benchmark::DoNotOptimize(fired[0]);
}
BENCHMARK(BM_StdPriorityQueue)->Arg(1000)->Arg(20000);

void BM_StdMultimap(benchmark::State &state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::multimap<std::int32_t, std::size_t> queue;
  std::vector<std::uint64_t> fired(count);
  for (std::size_t i = 0; i < count; ++i) {
    queue.emplace(BenchDelay(i), i);
  }
  std::int32_t now = 0;
  for (auto _ : state) {
    ++now;
    while (!queue.empty() && queue.begin()->first <= now) {
      const std::size_t timer = queue.begin()->second;
      queue.erase(queue.begin());
      ++fired[timer];
      queue.emplace(now + BenchDelay(timer), timer);
    }
  }
  benchmark::DoNotOptimize(fired[0]);
}
BENCHMARK(BM_StdMultimap)->Arg(1000)->Arg(20000);

} // namespace
int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::QelCoreCleanup();
  return 0;
}
