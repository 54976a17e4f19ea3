#include "core/runtime/CoreStartup.h"
#include "core/memory/Singleton.h"
#include "core/runtime/CFFlags.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/FileSystemConstants.h"
#include "core/runtime/GameModeReplay.h"
#include "core/runtime/GlobalTimeManager.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/QelString.h"
#include "core/runtime/ThreadHooks.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

// Which core services exist, one bit each, in the order the start-up brings them up.
unsigned ServiceMask() {
  unsigned mask = 0;
  mask |= StringPoolExists(false) && StringPoolExists(true) ? 1u : 0u;
  mask |= Meta::SingletonRegistryExists() ? 2u : 0u;
  mask |= FastTokenTablesExist() ? 4u : 0u;
  mask |= Detail::GetFileNameTable() != nullptr ? 8u : 0u;
  mask |= FileSystemConstantsExist() ? 16u : 0u;
  mask |= TThreadLocalStorageManager::GetInstance() != nullptr ? 32u : 0u;
  mask |= GetLiveThreadCount() > 0 ? 64u : 0u;
  mask |= TCFFlags::GetInstance() != nullptr ? 128u : 0u;
  mask |= TGlobalTimeManager::GetInstance() != nullptr ? 256u : 0u;
  mask |= TLoadingManager::GetInstance() != nullptr ? 512u : 0u;
  mask |= TGameModeReplay::GetInstance() != nullptr ? 1024u : 0u;
  return mask;
}

std::vector<std::pair<std::string, unsigned>> Recorded;

void Record(const char *step) {
  Recorded.push_back({step, ServiceMask()});
}

TEST(CoreStartup, BringsServicesUpAndDownInOrder) {
  auto exit = TestSupport::RunTestBodyInChild([] {
    ASSERT_EQ(ServiceMask(), 0u);
    SetCoreStepObserver(&Record);
    QelCoreStartup();
    EXPECT_TRUE(IsCoreStarted());
    const std::vector<std::pair<std::string, unsigned>> startup = {
        {"CreateWatcherTable", 0},
        {"CreateStringPools", 1},
        {"CreateSingletonRegistry", 3},
        {"CreateFastTokenTables", 7},
        {"CreateFileNameTable", 15},
        {"CreateFileExtensionTable", 15},
        {"CreateFileSystemConstants", 31},
        {"RegisterThreadLocalHeapSlot", 63},
        {"RegisterStackBasedAllocatorSlot", 63},
        {"QelCore_StartupThread", 127},
        {"CreateCFFlags", 255},
        {"CreateGlobalTimeManager", 511},
        {"CreateLoadingManager", 1023},
        {"CreateGameModeReplay", 2047},
    };
    EXPECT_EQ(Recorded, startup);
    QelCoreStartup();
    EXPECT_EQ(Recorded.size(), startup.size()) << "a second start-up does nothing";

    // The services work between the two calls.
    TMountAliasToken("Data");
    TMountAliasToken("Replays");
    EXPECT_EQ(TFileName("Data:a/b").ToString().ToStdString(), "Data:\\a\\b");
    EXPECT_EQ(TCFFlags::GetInstance()->FixedFrameDuration, 1.0f / 30.0f);
    EXPECT_TRUE(TCFFlags::GetInstance()->SkipPackedMeshReloads);
    EXPECT_FALSE(TGameModeReplay::GetInstance()->IsReplayMode());
    TGameModeReplay::GetInstance()->GetReplayFileName() = TFileName("Replays:last.rpl");
    EXPECT_TRUE(TGameModeReplay::GetInstance()->IsReplayMode());

    Recorded.clear();
    TestSupport::DebugOutputCapture out;
    QelCoreCleanup();
    EXPECT_FALSE(IsCoreStarted());
    const std::vector<std::pair<std::string, unsigned>> cleanup = {
        {"CheckThreadCount", 2047},
        {"DestroyGameModeReplay", 1023},
        {"DestroyLoadingManager", 511},
        {"DestroyGlobalTimeManager", 255},
        {"DestroyCFFlags", 127},
        {"ReleaseStackBasedRegions", 127},
        {"QelCore_CleanupThread", 63},
        {"DestroyThreadLocalStorageManager", 31},
        {"DestroyFileSystemConstants", 15},
        {"DestroyFileExtensionTable", 15},
        {"DestroyFileNameTable", 7},
        {"DestroyFastTokenTables", 3},
        {"DestroySingletonRegistry", 1},
        {"ReleaseStringPools", 0},
        {"DestroyWatcherTable", 0},
    };
    EXPECT_EQ(Recorded, cleanup);
    EXPECT_EQ(out.Text(), "") << "balanced threads, no leaked names";
    SetCoreStepObserver(nullptr);
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(CoreStartup, UnbalancedThreadsAreReportedAtCleanup) {
  auto exit = TestSupport::RunTestBodyInChild([] {
    QelCoreStartup();
    std::thread worker([] { QelCore_StartupThread(); });
    worker.join();
    TestSupport::DebugOutputCapture out;
    QelCoreCleanup();
    EXPECT_NE(out.Text().find("QelCore_StartupThread/QelCore_CleanupThread mismatch!"),
              std::string::npos)
        << out.Text();
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

// Counts its calls and, when asked, ticks again from inside.
class CountingListener : public TLoadingTickListener {
public:
  void OnLoadingTick() override {
    ++Calls;
    if (TickAgain) {
      TLoadingManager::GetInstance()->Tick();
    }
  }
  int Calls = 0;
  bool TickAgain = false;
};

class LoadingManagerTest : public testing::Test {
protected:
  void SetUp() override { CreateLoadingManager(); }
  void TearDown() override { DestroyLoadingManager(); }
  TLoadingManager &Manager() { return *TLoadingManager::GetInstance(); }
  static void WaitOneInterval() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }
};

TEST_F(LoadingManagerTest, TicksAtMostOncePerIntervalOnTheMainThread) {
  CountingListener first, second;
  Manager().AddListener(&first);
  Manager().AddListener(&second);
  Manager().Tick();
  EXPECT_EQ(first.Calls, 0) << "less than 0.033 s since construction";
  WaitOneInterval();
  Manager().Tick();
  Manager().Tick();
  EXPECT_EQ(first.Calls, 1);
  EXPECT_EQ(second.Calls, 1);

  WaitOneInterval();
  std::thread worker([this] { Manager().Tick(); });
  worker.join();
  EXPECT_EQ(first.Calls, 1) << "never on a worker thread";

  Manager().SetEnabled(false);
  Manager().Tick();
  EXPECT_EQ(first.Calls, 1) << "never while disabled";
  Manager().SetEnabled(true);
  Manager().Tick();
  EXPECT_EQ(first.Calls, 2);
}

TEST_F(LoadingManagerTest, ReentrantTickReturnsAtOnce) {
  CountingListener listener;
  listener.TickAgain = true;
  Manager().AddListener(&listener);
  WaitOneInterval();
  Manager().Tick();
  EXPECT_EQ(listener.Calls, 1);
}

TEST_F(LoadingManagerTest, ListenerRegistration) {
  CountingListener a, b, unknown;
  Manager().AddListener(&a);
  Manager().AddListener(&b);
  Manager().AddListener(&a);
  Manager().RemoveListener(&unknown);
  EXPECT_EQ(Manager().GetListeners().size(), 3u);
  Manager().RemoveListener(&a);
  ASSERT_EQ(Manager().GetListeners().size(), 2u);
  EXPECT_EQ(Manager().GetListeners()[0], &b);
  EXPECT_EQ(Manager().GetListeners()[1], &a);
}

} // namespace
} // namespace Qelvane
