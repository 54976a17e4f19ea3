#include "application/tasks/LayerRunStack.h"
#include "application/tasks/TaskSortedContainer.h"
#include "application/tasks/tests/TaskTestSupport.h"

#include <memory>
#include <stdexcept>

namespace Qelvane::TasksTest {
namespace {

// A simulation-style controller (clocks not smoothed, so every run is one turn) with one
// non-pausable working layer under its root.
class TaskTest : public TaskControllerFixture {
protected:
  TaskTest() { Layer = new TTaskLayer(TQelString<char>("Work"), false, Controller.GetRootLayer()); }

  TRecordingTask &NewTask(const char *name) {
    Tasks.push_back(std::make_unique<TRecordingTask>(name, Log));
    Tasks.back()->AttachToLayer(Layer, false);
    return *Tasks.back();
  }
  void RunFrame(double seconds = 0.1) { TaskControllerFixture::RunFrame(Controller, seconds); }

  TTaskControllerIA Controller{&TaskTestCounter};
  TTaskLayer *Layer;
  // Destroyed before the controller and its layers.
  std::vector<std::unique_ptr<TRecordingTask>> Tasks;
};

using Names = std::vector<std::string>;

TEST_F(TaskTest, DueTasksRunByKeyThenInSchedulingOrder) {
  TRecordingTask &c = NewTask("c");
  TRecordingTask &a = NewTask("a");
  TRecordingTask &b = NewTask("b");
  c.ScheduleIn(1);
  a.ScheduleIn(0);
  b.ScheduleIn(0);
  EXPECT_EQ(a.GetState(), TTask::StateDueByTurn);
  RunFrame();
  EXPECT_EQ(Log, (Names{"a", "b"}));
  EXPECT_EQ(a.GetState(), TTask::StateTakenOut);
  EXPECT_EQ(a.GetContainer(), nullptr);
  RunFrame();
  EXPECT_EQ(Log, (Names{"a", "b", "c"}));
  EXPECT_EQ(c.GetLastClock().Turn, 1u);
}

TEST_F(TaskTest, TurnsCompareSigned) {
  RunFrame();
  RunFrame();
  // Keys -1, 0, -1, relative to turn 2 then signed: the earliest key first.
  TRecordingTask &p = NewTask("p");
  TRecordingTask &q = NewTask("q");
  TRecordingTask &r = NewTask("r");
  p.ScheduleIn(-1);
  q.ScheduleIn(-3);
  r.ScheduleIn(-1);
  EXPECT_EQ(q.NextRunEnTour, -1);
  RunFrame();
  EXPECT_EQ(Log, (Names{"q", "p", "r"}));
}

TEST_F(TaskTest, AttachWithScheduleNowRunsInTheNextPass) {
  auto task = std::make_unique<TRecordingTask>("now", Log);
  task->AttachToLayer(Layer, true);
  EXPECT_EQ(task->GetLayer(), Layer);
  EXPECT_EQ(task->GetContainer(), &Layer->GetTurnTasks());
  // Attached again without scheduling: it stays due.
  task->AttachToLayer(Layer, false);
  EXPECT_EQ(task->GetState(), TTask::StateDueByTurn);
  RunFrame();
  EXPECT_EQ(Log, (Names{"now"}));
  // Scheduled in one layer, then moved to another: it leaves the first one.
  auto *other = new TTaskLayer(TQelString<char>("Other"), false, Controller.GetRootLayer());
  task->ScheduleIn(5);
  task->AttachToLayer(other, false);
  EXPECT_EQ(task->GetState(), TTask::StateIdle);
  EXPECT_EQ(task->GetContainer(), nullptr);
  EXPECT_EQ(Layer->GetTurnTasks().GetTaskCount(), 0u);
}

TEST_F(TaskTest, ReschedulingDuringThePass) {
  TRecordingTask &again = NewTask("again");
  TRecordingTask &other = NewTask("other");
  TRecordingTask &next = NewTask("next");
  // Bounded: the task stops rescheduling itself for the current turn after three runs.
  again.OnRun = [](TRecordingTask &task) {
    if (task.Runs < 3) {
      task.ScheduleAtCurrentTurn();
    }
  };
  next.OnRun = [](TRecordingTask &task) { task.ScheduleIn(1); };
  again.ScheduleIn(0);
  other.ScheduleIn(0);
  next.ScheduleIn(0);
  RunFrame();
  EXPECT_EQ(Log, (Names{"again", "other", "next", "again", "again"}));
  Log.clear();
  RunFrame();
  RunFrame();
  EXPECT_EQ(Log, (Names{"next", "next"}));
}

TEST_F(TaskTest, SecondsTasksRunByTheSameRule) {
  TRecordingTask &late = NewTask("late");
  TRecordingTask &first = NewTask("first");
  TRecordingTask &second = NewTask("second");
  late.ScheduleInSeconds(0.25f);
  first.ScheduleInSeconds(0);
  second.ScheduleInSeconds(0);
  EXPECT_EQ(late.GetState(), TTask::StateDueBySeconds);
  EXPECT_EQ(late.GetContainer(), &Layer->GetSecondTasks());
  RunFrame(); // seconds 0
  EXPECT_EQ(Log, (Names{"first", "second"}));
  RunFrame(); // 0.1
  RunFrame(); // 0.2
  EXPECT_EQ(Log.size(), 2u);
  RunFrame(); // 0.3
  EXPECT_EQ(Log, (Names{"first", "second", "late"}));
}

TEST_F(TaskTest, UnscheduleLeavesTheTaskIdle) {
  TRecordingTask &turn = NewTask("turn");
  TRecordingTask &seconds = NewTask("seconds");
  turn.ScheduleIn(0);
  seconds.ScheduleInSeconds(0);
  turn.Unschedule();
  seconds.Unschedule();
  EXPECT_EQ(turn.GetState(), TTask::StateIdle);
  EXPECT_EQ(turn.GetContainer(), nullptr);
  RunFrame();
  EXPECT_TRUE(Log.empty());
  // Rescheduling moves a task between containers instead of keeping it in both.
  turn.ScheduleInSeconds(0);
  turn.ScheduleIn(1);
  EXPECT_EQ(Layer->GetSecondTasks().GetTaskCount(), 0u);
  EXPECT_EQ(Layer->GetTurnTasks().GetTaskCount(), 1u);
}

TEST_F(TaskTest, DeletingAScheduledTaskLeavesItsGroup) {
  TRecordingTask &kept = NewTask("kept");
  auto gone = std::make_unique<TRecordingTask>("gone", Log);
  gone->AttachToLayer(Layer, false);
  gone->ScheduleIn(0);
  kept.ScheduleIn(0);
  gone.reset();
  RunFrame();
  EXPECT_EQ(Log, (Names{"kept"}));
}

TEST_F(TaskTest, ScheduleWithoutLayerIsRefused) {
  TRecordingTask loose("loose", Log);
  EXPECT_THROW(loose.ScheduleIn(1), std::logic_error);
  EXPECT_EQ(loose.GetState(), TTask::StateIdle);
}

TEST_F(TaskTest, FinishedTaskIsNotScheduledAnyMore) {
  TRecordingTask &task = NewTask("done");
  task.ScheduleIn(0);
  task.Finish();
  EXPECT_EQ(task.GetState(), TTask::StateFinished);
  RunFrame();
  EXPECT_TRUE(Log.empty());
}

TEST_F(TaskTest, DestroyedLayerLeavesItsTasksIdle) {
  auto *doomed = new TTaskLayer(TQelString<char>("Doomed"), false, &Controller);
  auto byTurn = std::make_unique<TRecordingTask>("turn", Log);
  auto bySeconds = std::make_unique<TRecordingTask>("seconds", Log);
  byTurn->AttachToLayer(doomed, false);
  bySeconds->AttachToLayer(doomed, false);
  byTurn->ScheduleIn(3);
  bySeconds->ScheduleInSeconds(2.0f);
  delete doomed;
  EXPECT_EQ(byTurn->GetState(), TTask::StateIdle);
  EXPECT_EQ(byTurn->GetContainer(), nullptr);
  EXPECT_EQ(bySeconds->GetState(), TTask::StateIdle);
  EXPECT_EQ(bySeconds->GetContainer(), nullptr);
  // Deleting the tasks now touches no freed container (AddressSanitizer watches).
  byTurn.reset();
  bySeconds.reset();
}

TEST_F(TaskTest, ThrowingTaskLeavesTheLayerRunStackAsItWas) {
  TRecordingTask &thrower = NewTask("thrower");
  thrower.OnRun = [](TRecordingTask &) {
    ASSERT_NE(GetCurrentLayerCompletionPort(), nullptr);
    throw std::runtime_error("task failed");
  };
  thrower.ScheduleIn(0);
  ASSERT_EQ(GetLayerRunDepth(), 0u);
  EXPECT_THROW(RunFrame(), std::runtime_error);
  EXPECT_EQ(GetLayerRunDepth(), 0u);
  EXPECT_EQ(GetCurrentRunningLayer(), nullptr);
  EXPECT_EQ(GetCurrentLayerCompletionPort(), nullptr);
  // The next frame finds its own layer on the stack.
  TRecordingTask &probe = NewTask("probe");
  TTaskLayer *seen = nullptr;
  std::uint32_t depth = 0;
  probe.OnRun = [&](TRecordingTask &) {
    seen = GetCurrentRunningLayer();
    depth = GetLayerRunDepth();
  };
  probe.ScheduleIn(0);
  RunFrame();
  EXPECT_EQ(seen, Layer);
  EXPECT_EQ(depth, 2u);
}

TEST_F(TaskTest, LayerDumpAndClock) {
  auto *pausable = new TTaskLayer(TQelString<char>("Paused"), true, Layer);
  (void)pausable;
  EXPECT_STREQ(Layer->Dump().c_str(), "TTaskLayer : Work son count : 1");
  EXPECT_EQ(Layer->GetController(), &Controller);
  EXPECT_EQ(pausable->GetController(), &Controller);
  RunFrame();
  TPauseLock lock(1);
  lock.SetPause(true);
  RunFrame();
  EXPECT_EQ(Layer->GetCurrentClock().Turn, 2u);
  EXPECT_EQ(pausable->GetCurrentClock().Turn, 1u);
}

TEST_F(TaskTest, WhilePausedPausableLayersRunOnlyTheirChildren) {
  auto *pausable = new TTaskLayer(TQelString<char>("Pausable"), true, Controller.GetRootLayer());
  auto *child = new TTaskLayer(TQelString<char>("Child"), false, pausable);
  struct Placement {
    const char *Name;
    TTaskLayer *Layer;
  };
  for (const Placement &place :
       {Placement{"pausable", pausable}, Placement{"child", child}, Placement{"free", Layer}}) {
    Tasks.push_back(std::make_unique<TRecordingTask>(place.Name, Log));
    Tasks.back()->AttachToLayer(place.Layer, false);
    Tasks.back()->OnRun = [](TRecordingTask &task) { task.ScheduleIn(1); };
    Tasks.back()->ScheduleIn(0);
  }
  RunFrame(0.1);
  TPauseLock lock(2);
  lock.SetPause(true);
  const TTaskClockValue pausableBefore = Controller.GetPausableClock().GetValue();
  const TTaskClockValue freeBefore = Controller.GetNonPausableClock().GetValue();
  Log.clear();
  RunFrame(0.1);
  EXPECT_EQ(Log, (Names{"free", "child"}));
  EXPECT_EQ(Controller.GetPausableClock().GetTurn(), pausableBefore.Turn);
  EXPECT_EQ(Controller.GetPausableClock().GetSeconds(), pausableBefore.Seconds);
  EXPECT_EQ(Controller.GetNonPausableClock().GetTurn(), freeBefore.Turn + 1);
  EXPECT_GT(Controller.GetNonPausableClock().GetSeconds(), freeBefore.Seconds);
  lock.Release();
  Log.clear();
  RunFrame(0.1);
  EXPECT_EQ(Log, (Names{"free", "child", "pausable"}));
}

} // namespace
} // namespace Qelvane::TasksTest
