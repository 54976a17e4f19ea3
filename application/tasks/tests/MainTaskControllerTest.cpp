#include "application/tasks/MainTaskController.h"
#include "application/tasks/Counter.h"
#include "application/tasks/LayerRunStack.h"
#include "application/tasks/UltraFastTaskController.h"
#include "application/tasks/Variabilities.h"
#include "application/tasks/tests/TaskTestSupport.h"
#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/platform/Thread.h"
#include "core/runtime/GlobalTimeManager.h"
#include "reflection/ndf/NdfName.h"

#include <atomic>
#include <memory>

namespace Qelvane::TasksTest {
namespace {

class MainTaskControllerTest : public TaskControllerFixture {
protected:
  void SetUp() override {
    TaskControllerFixture::SetUp();
    Controller = new TMainTaskController(&TaskTestCounter);
  }
  void TearDown() override {
    Tasks.clear();
    TMainTaskController::ReleaseInstance();
    TaskControllerFixture::TearDown();
  }

  TRecordingTask &NewTask(const char *name, TTaskLayer *layer) {
    Tasks.push_back(std::make_unique<TRecordingTask>(name, Log));
    Tasks.back()->AttachToLayer(layer, false);
    return *Tasks.back();
  }
  void RunFrame(double seconds = 0.1) { TaskControllerFixture::RunFrame(*Controller, seconds); }

  TMainTaskController *Controller = nullptr;
  std::vector<std::unique_ptr<TRecordingTask>> Tasks;
};

TEST_F(MainTaskControllerTest, LayersInTheirOrderWithAfterRenderApart) {
  struct Expected {
    const char *Name;
    bool Pausable;
    TTaskLayer *Member;
  };
  const Expected expected[] = {
      {"AI", true, Controller->AI},
      {"Centroids", false, Controller->Centroids},
      {"TimeServer", false, Controller->TimeServer},
      {"Actions", true, Controller->Actions},
      {"ParticleMediums", true, Controller->ParticleMediums},
      {"NoPausable", false, Controller->NoPausable},
  };
  TTaskLayer *root = Controller->GetRootLayer();
  EXPECT_STREQ(root->GetName().c_str(), "RootTaskLayer");
  EXPECT_TRUE(root->IsPausable());
  ASSERT_EQ(root->GetChildCount(), 6u);
  for (std::uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_STREQ(root->GetChild(i)->GetName().c_str(), expected[i].Name);
    EXPECT_EQ(root->GetChild(i)->IsPausable(), expected[i].Pausable);
    EXPECT_EQ(root->GetChild(i), expected[i].Member);
  }
  EXPECT_STREQ(Controller->AfterRender->GetName().c_str(), "AfterRender");
  EXPECT_FALSE(Controller->AfterRender->IsPausable());
  EXPECT_EQ(Controller->AfterRender->GetController(), Controller);
  EXPECT_EQ(TMainTaskController::GetInstance(), Controller);
  EXPECT_STREQ(Controller->GetMetaClass()->GetName().c_str(), "TMainTaskController");
  EXPECT_EQ(TUltraFastTaskController::GetInstance(), Controller->GetUltraFast());
}

TEST_F(MainTaskControllerTest, ExportedAsTheSystemTaskController) {
  refptr<RTTI::TBaseClass> object;
  ASSERT_TRUE(Database->GetObjectAtPath(TNdfName("System/TaskController"), object));
  EXPECT_EQ(object.Get(), Controller);
}

TEST_F(MainTaskControllerTest, EachFrameBumpsFrameClosesCountersAndPublishesTimes) {
  Evaluable::TVariabilities levels;
  refptr<TCounter> counter(new TCounter("Draws"));
  // The smoothed clocks' first advance measures only; turns move from the second frame on.
  RunFrame();
  const std::uint32_t generation = levels.Get(Evaluable::TVariabilities::Frame)->GetGeneration();
  TGlobalTimeManager *time = TGlobalTimeManager::GetInstance();
  const std::uint32_t frames = time->Frames;
  const std::uint32_t running = time->RunningFrames;
  TRecordingTask &drawer = NewTask("drawer", Controller->NoPausable);
  drawer.OnRun = [&counter](TRecordingTask &task) {
    counter->Increment();
    counter->Increment();
    task.ScheduleIn(1);
  };
  drawer.ScheduleIn(0);
  TPauseLock lock(1);
  for (int frame = 1; frame <= 4; ++frame) {
    lock.SetPause(frame == 3);
    const double previousGameTime = time->GameTime;
    RunFrame(0.02 * frame);
    EXPECT_EQ(levels.Get(Evaluable::TVariabilities::Frame)->GetGeneration(), generation + frame);
    EXPECT_EQ(levels.Get(Evaluable::TVariabilities::GameMap)->GetGeneration(), 1u);
    EXPECT_EQ(counter->GetLast(), 2);
    EXPECT_EQ(counter->GetTotal(), 2 * frame);
    EXPECT_EQ(time->Frames, frames + frame);
    EXPECT_EQ(time->GameTime, Controller->GetPausableClock().GetSeconds());
    EXPECT_EQ(time->PreviousGameTime, previousGameTime);
    EXPECT_EQ(time->ApplicationTime, Controller->GetNonPausableClock().GetSeconds());
    EXPECT_EQ(time->ApplicationTimeCopy, Controller->GetNonPausableClock().GetSeconds());
  }
  // The paused frame is not a running frame.
  EXPECT_EQ(time->RunningFrames, running + 3);
}

TEST_F(MainTaskControllerTest, StatisticsPublishTheirExtremesAfter101Frames) {
  for (int frame = 1; frame <= 100; ++frame) {
    RunFrame(frame == 40 ? 0.2 : frame == 70 ? 0.005 : 0.01);
  }
  EXPECT_EQ(Controller->GetFrameCount(), 100u);
  EXPECT_EQ(Controller->GetLastMaxFrame(), 0.0);
  EXPECT_NEAR(Controller->GetMaxFrame(), 0.2, 1e-9);
  RunFrame(0.01);
  EXPECT_EQ(Controller->GetFrameCount(), 0u);
  EXPECT_NEAR(Controller->GetLastMaxFrame(), 0.2, 1e-9);
  EXPECT_NEAR(Controller->GetLastMinFrame(), 0.005, 1e-9);
  EXPECT_EQ(Controller->GetMaxFrame(), 0.0);
  EXPECT_EQ(Controller->GetMinFrame(), TMainTaskController::MinFrameStart);
}

TEST_F(MainTaskControllerTest, UltraFastPollFollowsEveryLayerRunEvenWhilePaused) {
  TUltraFastTaskController *ultraFast = Controller->GetUltraFast();
  // The root and its six layers.
  const std::uint32_t layersPerFrame = 7;
  RunFrame();
  EXPECT_EQ(ultraFast->GetPollCount(), layersPerFrame);
  TPauseLock lock(1);
  lock.SetPause(true);
  TRecordingTask &waiting = NewTask("waiting", Controller->AI);
  TRecordingTask &free = NewTask("free", Controller->Centroids);
  waiting.ScheduleIn(0);
  free.ScheduleIn(0);
  RunFrame();
  EXPECT_EQ(ultraFast->GetPollCount(), 2 * layersPerFrame);
  EXPECT_EQ(Log, (std::vector<std::string>{"free"}));
}

std::atomic<int> MainTaskControllerTestDone{0};

void MainTaskControllerTestSlowWork(int value) {
  // Long enough that the layer's end must really wait for it.
  Platform::Sleep(20);
  MainTaskControllerTestDone.store(value);
}

TEST_F(MainTaskControllerTest, LayerCompletionPortIsClosedWhenTheLayerEnds) {
  EXPECT_EQ(TTaskController::GetCurrentLayerCompletionPort(), nullptr);
  MainTaskControllerTestDone.store(0);
  TSoftwareCommandBufferWritePort *actionsPort = nullptr;
  std::string innerPortName;
  auto *inner = new TTaskLayer(TQelString<char>("Inner"), false, Controller->Actions);
  TRecordingTask &outerTask = NewTask("outer", Controller->Actions);
  TRecordingTask &innerTask = NewTask("inner", inner);
  innerTask.OnRun = [&](TRecordingTask &) {
    innerPortName =
        TTaskController::GetCurrentLayerCompletionPort()->GetCompletionPort()->GetName();
  };
  outerTask.OnRun = [&](TRecordingTask &) {
    actionsPort = TTaskController::GetCurrentLayerCompletionPort();
    ASSERT_NE(actionsPort, nullptr);
    EXPECT_EQ(TTaskController::GetCurrentLayerCompletionPort(), actionsPort);
    EXPECT_STREQ(actionsPort->GetCompletionPort()->GetName(), "Actions");
    actionsPort->PushCall(CreateDeferredCall("SlowWork", &MainTaskControllerTestSlowWork, 7));
  };
  innerTask.ScheduleIn(0);
  outerTask.ScheduleIn(0);
  RunFrame();
  // The sub-layer, run first, had a port of its own.
  EXPECT_EQ(innerPortName, "Inner");
  // The port's work was finished before the run returned.
  EXPECT_EQ(MainTaskControllerTestDone.load(), 7);
  EXPECT_EQ(GetLayerRunDepth(), 0u);
}

} // namespace
} // namespace Qelvane::TasksTest
