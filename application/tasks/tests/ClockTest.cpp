#include "application/tasks/Counter.h"
#include "application/tasks/MainTaskController.h"
#include "application/tasks/tests/TaskTestSupport.h"
#include "core/runtime/CFFlags.h"
#include "core/runtime/GlobalTimeManager.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/MetaClass.h"

#include <cmath>

namespace Qelvane::TasksTest {
namespace {

TEST(TaskControllerClockTest, SmoothedClockAdvancesByTheMeanOfItsLastSteps) {
  TTaskControllerClock clock(true);
  clock.Advance(0.1);
  EXPECT_EQ(clock.GetTurn(), 0u);
  EXPECT_EQ(clock.GetSeconds(), 0.0);
  clock.Advance(0.2); // raw times 0.1 0.3: mean step 0.2
  EXPECT_EQ(clock.GetTurn(), 1u);
  EXPECT_NEAR(clock.GetSeconds(), 0.2, 1e-12);
  clock.Advance(0.3); // raw times 0.1 0.3 0.6: (0.6 - 0.1) / 2
  EXPECT_EQ(clock.GetTurn(), 2u);
  EXPECT_NEAR(clock.GetSeconds(), 0.45, 1e-12);
  // Steps 0.4 ... 1.2: once the ten raw times are full, the oldest ones are overwritten.
  double seconds = 0.45;
  double raw[13] = {0, 0.1, 0.3, 0.6};
  for (int i = 4; i <= 12; ++i) {
    raw[i] = raw[i - 1] + 0.1 * i;
    clock.Advance(0.1 * i);
    const int oldest = i < 10 ? 1 : i - 9;
    const int held = i < 10 ? i : 10;
    seconds += (raw[i] - raw[oldest]) / (held - 1);
    EXPECT_NEAR(clock.GetSeconds(), seconds, 1e-9) << "advance " << i;
  }
  EXPECT_EQ(clock.GetTurn(), 11u);
}

TEST(TaskControllerClockTest, PlainClockAdvancesByEachStep) {
  TTaskControllerClock clock(false);
  clock.Advance(0.5);
  clock.Advance(0.25);
  EXPECT_EQ(clock.GetTurn(), 2u);
  EXPECT_EQ(clock.GetSeconds(), 0.75);
}

class ControllerClockTest : public TaskControllerFixture {
protected:
  void TearDown() override {
    TGlobalTimeManager::GetInstance()->ResetGameSpeed();
    TCFFlags::GetInstance()->UseFixedFrameDuration = false;
    TaskControllerFixture::TearDown();
  }
};

TEST_F(ControllerClockTest, LongFramesCountAtMostAQuarterSecondTimesTheSpeed) {
  TTaskControllerIA controller(&TaskTestCounter);
  TGlobalTimeManager::GetInstance()->SetGameSpeed(2.0f);
  struct Case {
    double Frame;
    float Step;
  };
  for (const Case &test : {Case{0.4, 0.5f}, Case{0.1, 0.2f}, Case{0.25, 0.5f}}) {
    RunFrame(controller, test.Frame);
    EXPECT_FLOAT_EQ(controller.GetFrameTime(), std::min(test.Frame, 0.25));
    EXPECT_FLOAT_EQ(controller.GetStep(), test.Step) << test.Frame;
  }
  EXPECT_NEAR(controller.GetNonPausableClock().GetSeconds(), 1.2, 1e-6);
}

TEST_F(ControllerClockTest, SmoothedFrameTimeFollowsTheFrames) {
  TTaskControllerIA controller(&TaskTestCounter);
  RunFrame(controller, 0.1);
  // e^(-0.2) (0 - 0.1) + 0.1
  EXPECT_NEAR(controller.GetSmoothedFrameTime(), 0.1 - 0.1 * std::exp(-0.2), 1e-6);
}

TEST_F(ControllerClockTest, FixedStepSwitchMakesEveryStepAThirtieth) {
  TCFFlags::GetInstance()->UseFixedFrameDuration = true;
  TTaskControllerIA controller(&TaskTestCounter);
  for (double frame : {0.4, 0.001, 0.1}) {
    RunFrame(controller, frame);
    EXPECT_FLOAT_EQ(controller.GetStep(), 1.0f / 30.0f);
  }
  EXPECT_EQ(controller.GetPausableClock().GetTurn(), 3u);
}

TEST_F(ControllerClockTest, SecondsCopyFollowsThePausableClock) {
  auto *main = new TMainTaskController(&TaskTestCounter);
  TTaskControllerIA simulation(&TaskTestCounter);
  TPauseLock lock(1);
  for (int frame = 0; frame < 6; ++frame) {
    lock.SetPause(frame == 3);
    TaskTestElapse(0.05 * (frame + 1));
    main->Run();
    simulation.Run();
    EXPECT_EQ(main->GetTimeEnSecondesNonPausable(),
              static_cast<float>(main->GetPausableClock().GetSeconds()));
  }
  EXPECT_GT(main->GetNonPausableClock().GetSeconds(), main->GetPausableClock().GetSeconds());
  // The simulation controller never copies its seconds.
  EXPECT_EQ(simulation.GetTimeEnSecondesNonPausable(), 0.0f);
  EXPECT_GT(simulation.GetPausableClock().GetSeconds(), 0.0);
  // Its clocks are not smoothed: every run is a turn.
  EXPECT_EQ(simulation.GetNonPausableClock().GetTurn(), 6u);
  EXPECT_EQ(main->GetNonPausableClock().GetTurn(), 5u);
  EXPECT_EQ(simulation.GetMetaClass(), TTaskController::StaticMetaClass());
  TMainTaskController::ReleaseInstance();
}

TEST(TaskReflectionTest, ReflectedPropertiesOfCountersAndControllers) {
  struct Case {
    RTTI::TMetaClass *Meta;
    const char *Property;
    std::int32_t TypeCode; // 0 bool, 5 float
  };
  for (const Case &test : {Case{TTaskController::StaticMetaClass(), "TimeEnSecondesNonPausable", 5},
                           Case{TCounter::StaticMetaClass(), "LiveUpdate", 0},
                           Case{TObjectCounter::StaticMetaClass(), "LiveUpdate", 0}}) {
    SCOPED_TRACE(test.Property);
    const RTTI::IAbstractProperty *property = test.Meta->FindProperty(test.Property);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetTypeCode(), test.TypeCode);
  }
  // Counters and controllers are made in code only.
  EXPECT_EQ(TCounter::StaticMetaClass()->CreateInstance(), nullptr);
  EXPECT_EQ(TTaskController::StaticMetaClass()->CreateInstance(), nullptr);
  EXPECT_EQ(TMainTaskController::StaticMetaClass()->CreateInstance(), nullptr);
  EXPECT_TRUE(
      TMainTaskController::StaticMetaClass()->InheritsFrom(TTaskController::StaticMetaClass()));
}

} // namespace
} // namespace Qelvane::TasksTest
