// The timed task tables: due order, rescheduling, tasks scheduled or destroyed while a pass runs,
// group recycling, and the float keys of the real-time table.
#include "ia/data/TaskIATable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

template <class Key> class TaskTableProbe final : public TTaskIAScheduled<Key> {
public:
  TaskTableProbe(std::string name, std::vector<std::string> &log) : Name(std::move(name)), Log(log) {}
  void Run() override {
    Log.push_back(Name);
    if (OnRun) {
      OnRun();
    }
  }
  std::string Name;
  std::vector<std::string> &Log;
  std::function<void()> OnRun;
};

using TickProbe = TaskTableProbe<std::int32_t>;

TEST(TaskIATable, TasksOfOneTickRunInSchedulingOrderAndKeysInIncreasingOrder) {
  std::vector<std::string> log;
  TTaskIATable<std::int32_t> table;
  TickProbe a("A", log), b("B", log), c("C", log), early("early", log);
  table.Schedule(a, 10);
  table.Schedule(b, 10);
  table.Schedule(early, 4);
  table.Schedule(c, 10);
  table.RunUntil(9);
  EXPECT_EQ(log, (std::vector<std::string>{"early"}));
  table.RunUntil(10);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "A", "B", "C"}));
  EXPECT_FALSE(a.IsScheduled());
}

TEST(TaskIATable, RescheduleFromRunWithDelayZeroRunsInTheSamePassAndOneRunsNextTick) {
  std::vector<std::string> log;
  TTaskIATable<std::int32_t> table;
  TickProbe first("first", log), second("second", log), again("again", log), later("later", log);
  table.SetNow(10);
  first.OnRun = [&] {
    table.Schedule(again, 0);
    table.Schedule(later, 1);
  };
  table.Schedule(first, 0);
  table.Schedule(second, 0);
  table.RunUntil(10);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "again"}));
  table.SetNow(11);
  table.RunUntil(11);
  EXPECT_EQ(log.back(), "later");
}

TEST(TaskIATable, SameDueKeepsThePlaceAndAwayAndBackGoesToTheTail) {
  std::vector<std::string> log;
  TTaskIATable<std::int32_t> table;
  TickProbe a("A", log), b("B", log), c("C", log);
  table.Schedule(a, 50);
  table.Schedule(b, 50);
  table.Schedule(c, 50);
  table.Schedule(a, 50); // unchanged
  table.Schedule(b, 51);
  table.Schedule(b, 50); // back: tail
  table.RunUntil(50);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "B"}));
}

TEST(TaskIATable, DestroyedTaskNeverRunsAndItsGroupIsReusedWithoutAllocating) {
  std::vector<std::string> log;
  TTaskIATable<std::int32_t> table;
  TickProbe keeper("keeper", log);
  {
    TickProbe doomed("doomed", log);
    table.Schedule(doomed, 3);
  }
  EXPECT_EQ(table.GetKeyCount(), 1u);
  table.RunUntil(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(table.GetFreeGroupCount(), 1u);
  const std::uint32_t allocated = table.GetAllocatedGroupCount();
  table.Schedule(keeper, 7);
  EXPECT_EQ(table.GetAllocatedGroupCount(), allocated);
  EXPECT_EQ(table.GetFreeGroupCount(), 0u);
}

TEST(TaskIATable, TaskDeletingItselfInRunIsNotTouchedAfterwards) {
  std::vector<std::string> log;
  TTaskIATable<std::int32_t> table;
  auto *self = new TickProbe("self", log);
  TickProbe next("next", log);
  self->OnRun = [self] { delete self; };
  table.Schedule(*self, 1);
  table.Schedule(next, 1);
  table.RunUntil(1);
  EXPECT_EQ(log, (std::vector<std::string>{"self", "next"}));
}

TEST(TaskIATable, PastDueAndRealTimeKeys) {
  std::vector<std::string> log;
  TTaskIATable<std::int32_t> ticks;
  ticks.SetNow(5);
  TickProbe past("past", log);
  ticks.Schedule(past, -3);
  ticks.RunUntil(5);
  EXPECT_EQ(log, (std::vector<std::string>{"past"}));

  TTaskIATable<float> seconds;
  TaskTableProbe<float> fade("fade", log), zero("zero", log);
  seconds.Schedule(fade, 1.0f);
  seconds.Schedule(zero, -0.0f);
  seconds.RunUntil(0.0f);
  EXPECT_EQ(log.back(), "zero") << "-0 and +0 share one key";
  seconds.RunUntil(0.99f);
  EXPECT_EQ(log.back(), "zero");
  seconds.RunUntil(1.0f);
  EXPECT_EQ(log.back(), "fade");
}

TEST(TaskIATable, TableDestroyedFirstUnschedulesItsTasks) {
  std::vector<std::string> log;
  TickProbe task("task", log);
  {
    TTaskIATable<std::int32_t> table;
    table.Schedule(task, 2);
  }
  EXPECT_FALSE(task.IsScheduled());
}

} // namespace
} // namespace Qelvane::IA
