#include "core/runtime/GlobalTimeManager.h"
#include "core/runtime/ProfilerRecord.h"
#include "core/runtime/Stopwatch.h"
#include "core/runtime/TimeBase.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Qelvane {
namespace {

// Records every notification, tagged with its own name.
class RecordingListener : public TGameSpeedChangedListener {
public:
  RecordingListener(std::vector<std::pair<int, float>> &log, int tag) : Log(log), Tag(tag) {}
  void OnGameSpeedChanged(float factor) override { Log.push_back({Tag, factor}); }

private:
  std::vector<std::pair<int, float>> &Log;
  int Tag;
};

class GlobalTimeManagerTest : public testing::Test {
protected:
  void SetUp() override { CreateGlobalTimeManager(); }
  void TearDown() override { DestroyGlobalTimeManager(); }
  TGlobalTimeManager &Manager() { return *TGlobalTimeManager::GetInstance(); }
};

TEST_F(GlobalTimeManagerTest, StartsAtRest) {
  EXPECT_EQ(Manager().RenderFrameNumber, 1u);
  EXPECT_EQ(Manager().Frames, 0u);
  EXPECT_EQ(Manager().GetGameSpeed(), 1.0f);
  EXPECT_EQ(Manager().SpeedStep, 0);
  EXPECT_GE(Manager().GetTimeSinceStart(), 0.0);
  EXPECT_EQ(Manager().CountRenderFrame(), 2u);
  Manager().CountFrame(true);
  Manager().CountFrame(false);
  EXPECT_EQ(Manager().Frames, 2u);
  EXPECT_EQ(Manager().RunningFrames, 1u);
  Manager().SetFrameTimes(1.5, 2.0, 2.0);
  Manager().SetFrameTimes(1.7, 2.2, 2.2);
  EXPECT_EQ(Manager().PreviousGameTime, 1.5);
  EXPECT_EQ(Manager().GameTime, 1.7);
  EXPECT_EQ(Manager().ApplicationTimeCopy, 2.2);
  Manager().CountDisplayModeChange();
  EXPECT_EQ(Manager().DisplayModeChanges, 1u);
}

TEST_F(GlobalTimeManagerTest, PresentsKeepThePreviousTime) {
  Manager().OnPresent();
  const double first = Manager().PresentTime;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Manager().OnPresent();
  EXPECT_EQ(Manager().PreviousPresentTime, first);
  EXPECT_GT(Manager().PresentTime, first);
  EXPECT_EQ(Manager().Presents, 2u);
}

TEST_F(GlobalTimeManagerTest, SpeedStepsAndNotifications) {
  struct Case {
    int step;
    float factor;
  } cases[] = {{0, 1.0f}, {3, 4.0f}, {-1, 0.5f}, {-3, 0.25f}, {-2, 1.0f / 3.0f}};
  for (const Case &c : cases) {
    EXPECT_EQ(TGlobalTimeManager::SpeedFactorOfStep(c.step), c.factor) << c.step;
  }

  std::vector<std::pair<int, float>> log;
  refptr<TGameSpeedChangedListener> a(new RecordingListener(log, 1));
  refptr<TGameSpeedChangedListener> b(new RecordingListener(log, 2));
  Manager().AddGameSpeedListener(a);
  Manager().AddGameSpeedListener(b);
  Manager().AddGameSpeedListener(a);

  Manager().SetGameSpeedStep(3);
  EXPECT_EQ(Manager().GetGameSpeed(), 4.0f);
  EXPECT_EQ(Manager().SpeedStep, 0) << "the step is not stored";
  EXPECT_EQ(log, (std::vector<std::pair<int, float>>{{1, 4.0f}, {2, 4.0f}, {1, 4.0f}}));

  log.clear();
  Manager().SetGameSpeed(4.0f);
  EXPECT_TRUE(log.empty()) << "the same factor notifies nobody";

  Manager().RemoveGameSpeedListener(a.Get());
  EXPECT_EQ(Manager().Listeners.size(), 1u);
  EXPECT_EQ(a->GetStrongCount(), 1) << "both entries released";
  Manager().SetGameSpeed(0.5f);
  EXPECT_EQ(log, (std::vector<std::pair<int, float>>{{2, 0.5f}}));
}

TEST_F(GlobalTimeManagerTest, IncreaseAndDecreaseStopAtTheLimits) {
  Manager().IncreaseGameSpeed();
  EXPECT_EQ(Manager().SpeedStep, 1);
  EXPECT_EQ(Manager().GetGameSpeed(), 2.0f);
  Manager().ResetGameSpeed();
  EXPECT_EQ(Manager().SpeedStep, 0);
  EXPECT_EQ(Manager().GetGameSpeed(), 1.0f);

  Manager().SetGameSpeed(100.0f);
  Manager().IncreaseGameSpeed();
  EXPECT_EQ(Manager().GetGameSpeed(), 100.0f);
  EXPECT_EQ(Manager().SpeedStep, 0);
  Manager().SetGameSpeed(0.01f);
  Manager().DecreaseGameSpeed();
  EXPECT_EQ(Manager().GetGameSpeed(), 0.01f);
  Manager().SetGameSpeed(1.0f);
  Manager().DecreaseGameSpeed();
  EXPECT_EQ(Manager().GetGameSpeed(), 0.5f);
}

TEST_F(GlobalTimeManagerTest, ListenersAreReleasedAtDestruction) {
  std::vector<std::pair<int, float>> log;
  refptr<TGameSpeedChangedListener> a(new RecordingListener(log, 1));
  Manager().AddGameSpeedListener(a);
  EXPECT_EQ(a->GetStrongCount(), 2);
  DestroyGlobalTimeManager();
  EXPECT_EQ(TGlobalTimeManager::GetInstance(), nullptr);
  EXPECT_EQ(a->GetStrongCount(), 1);
  CreateGlobalTimeManager();
}

TEST(Stopwatch, AccumulatesRunningIntervals) {
  TStopwatch watch;
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.GetElapsedTicks(), 0);
  watch.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  watch.Stop();
  const std::int64_t first = watch.GetElapsedTicks();
  EXPECT_GE(watch.GetElapsedSeconds(), 0.005);
  EXPECT_EQ(watch.GetElapsedTicks(), first) << "a stopped watch does not move";
  watch.Start();
  EXPECT_GE(watch.GetElapsedTicks(), first);
  watch.Restart();
  EXPECT_LT(watch.GetElapsedTicks(), first);
  watch.Reset();
  EXPECT_EQ(watch.GetElapsedTicks(), 0);
}

TEST(ProfilerRecord, ScopesCountAndAccumulate) {
  TProfilerRecord &record = GetAllocatorProfilerRecord();
  EXPECT_STREQ(record.GetName(), "Profiler Allocator");
  EXPECT_STREQ(GetLocalAllocatorProfilerRecord().GetName(), "Profiler Local Allocator");
  EXPECT_EQ(&record, &GetAllocatorProfilerRecord());
  const std::uint32_t scopes = record.GetScopeCount();
  const std::uint32_t longScopes = record.GetLongScopeCount();
  const double total = record.GetTotalSeconds();
  { TProfilerScope quick(record); }
  {
    TProfilerScope slow(record);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(record.GetScopeCount(), scopes + 2);
  EXPECT_GE(record.GetLongScopeCount(), longScopes + 1);
  EXPECT_GE(record.GetTotalSeconds(), total + 0.002);
}

} // namespace
} // namespace Qelvane
