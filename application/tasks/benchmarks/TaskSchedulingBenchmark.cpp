// The task tick against what a user would otherwise write: a std::priority_queue of (due turn,
// scheduling sequence, task) entries popped while due. Both schedule 100000 tasks over 64 turns
// in a fixed pseudo-random order and run every one of them, then the same with tasks that
// reschedule themselves a few turns later, as periodic work does.
#include "application/tasks/Task.h"
#include "application/tasks/TaskController.h"
#include "application/tasks/TaskLayer.h"
#include "core/runtime/CoreStartup.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

namespace {

using namespace Qelvane;

constexpr std::uint32_t TaskCount = 100000;
constexpr std::uint32_t TurnSpan = 64;

std::uint64_t BenchCounterNow = 0;
std::uint64_t BenchCounter() {
  return BenchCounterNow += 16000000;
}

// A fixed pseudo-random due turn per task (a linear congruential sequence).
std::vector<std::int32_t> BenchDueTurns() {
  std::vector<std::int32_t> turns(TaskCount);
  std::uint32_t x = 12345;
  for (std::int32_t &turn : turns) {
    x = x * 1664525u + 1013904223u;
    turn = static_cast<std::int32_t>((x >> 16) % TurnSpan);
  }
  return turns;
}

// Counts its runs; reschedules itself Period turns later while Repeats remain.
class TBenchTask final : public TTask {
public:
  void Run() override {
    ++Runs;
    if (Repeats > 0) {
      --Repeats;
      ScheduleIn(Period);
    }
  }
  std::uint32_t Runs = 0;
  std::int32_t Repeats = 0;
  std::int32_t Period = 1;
};

// The same work for the baseline scheduler.
struct TBaselineTask {
  virtual ~TBaselineTask() = default;
  virtual void Run() { ++Runs; }
  std::uint32_t Runs = 0;
  std::int32_t Repeats = 0;
  std::int32_t Period = 1;
};

struct TBaselineEntry {
  std::int32_t Due;
  std::uint64_t Sequence;
  TBaselineTask *Task;
  bool operator>(const TBaselineEntry &other) const {
    return Due != other.Due ? Due > other.Due : Sequence > other.Sequence;
  }
};

class TBaselineScheduler {
public:
  void Schedule(TBaselineTask *task, std::int32_t due) { Queue.push({due, Sequence++, task}); }
  void RunTurn(std::int32_t turn) {
    while (!Queue.empty() && Queue.top().Due <= turn) {
      TBaselineTask *task = Queue.top().Task;
      Queue.pop();
      task->Run();
      if (task->Repeats > 0) {
        --task->Repeats;
        Schedule(task, turn + task->Period);
      }
    }
  }

private:
  std::priority_queue<TBaselineEntry, std::vector<TBaselineEntry>, std::greater<>> Queue;
  std::uint64_t Sequence = 0;
};

void RunTaskTick(benchmark::State &state, std::int32_t repeats) {
  const std::vector<std::int32_t> turns = BenchDueTurns();
  TTaskControllerIA controller(&BenchCounter);
  TTaskLayer *layer = new TTaskLayer(TQelString<char>("Bench"), false, controller.GetRootLayer());
  std::vector<TBenchTask> tasks(TaskCount);
  for (TBenchTask &task : tasks) {
    task.AttachToLayer(layer, false);
  }
  for (auto _ : state) {
    const std::uint32_t first = controller.GetNonPausableClock().GetTurn();
    for (std::uint32_t i = 0; i < TaskCount; ++i) {
      tasks[i].Repeats = repeats;
      tasks[i].Period = 1 + turns[i] % 4;
      tasks[i].ScheduleIn(turns[i]);
    }
    while (controller.GetNonPausableClock().GetTurn() - first < TurnSpan + 4 * (repeats + 1)) {
      controller.Run();
    }
  }
  benchmark::DoNotOptimize(tasks[0].Runs);
  state.SetItemsProcessed(state.iterations() * TaskCount * (repeats + 1));
}

void RunBaseline(benchmark::State &state, std::int32_t repeats) {
  const std::vector<std::int32_t> turns = BenchDueTurns();
  std::vector<TBaselineTask> tasks(TaskCount);
  TBaselineScheduler scheduler;
  std::int32_t turn = 0;
  for (auto _ : state) {
    const std::int32_t first = turn;
    for (std::uint32_t i = 0; i < TaskCount; ++i) {
      tasks[i].Repeats = repeats;
      tasks[i].Period = 1 + turns[i] % 4;
      scheduler.Schedule(&tasks[i], turn + turns[i]);
    }
    while (turn - first < std::int32_t(TurnSpan + 4 * (repeats + 1))) {
      scheduler.RunTurn(turn++);
    }
  }
  benchmark::DoNotOptimize(tasks[0].Runs);
  state.SetItemsProcessed(state.iterations() * TaskCount * (repeats + 1));
}

void BM_TaskTickOnce(benchmark::State &state) {
  RunTaskTick(state, 0);
}
BENCHMARK(BM_TaskTickOnce)->Unit(benchmark::kMillisecond);

void BM_PriorityQueueOnce(benchmark::State &state) {
  RunBaseline(state, 0);
}
BENCHMARK(BM_PriorityQueueOnce)->Unit(benchmark::kMillisecond);

void BM_TaskTickPeriodic(benchmark::State &state) {
  RunTaskTick(state, 8);
}
BENCHMARK(BM_TaskTickPeriodic)->Unit(benchmark::kMillisecond);

void BM_PriorityQueuePeriodic(benchmark::State &state) {
  RunBaseline(state, 8);
}
BENCHMARK(BM_PriorityQueuePeriodic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  Qelvane::RTTI::RegisterReflectionModule();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::RTTI::UnregisterReflectionModule();
  Qelvane::QelCoreCleanup();
  return 0;
}
