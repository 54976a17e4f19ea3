#include "application/tasks/PauseLock.h"
#include "application/tasks/SharablePauseLock.h"
#include "application/tasks/tests/TasksTestFixture.h"
#include "reflection/rtti/MetaClass.h"

#include <memory>
#include <thread>
#include <vector>

namespace Qelvane::TasksTest {
namespace {

using PauseLockTest = TasksFixture;

TEST_F(PauseLockTest, HighestPriorityDecidesAndRunWinsTies) {
  struct Case {
    const char *Name;
    std::vector<std::pair<int, TPauseLock::EState>> Locks; // (priority, state)
    bool Paused;
  };
  const std::vector<Case> cases = {
      {"no engaged lock", {{1, TPauseLock::Released}}, false},
      {"one pausing", {{1, TPauseLock::PauseRequested}}, true},
      {"equal priority, run wins",
       {{1, TPauseLock::PauseRequested}, {1, TPauseLock::RunRequested}},
       false},
      {"higher pause beats lower run",
       {{2, TPauseLock::PauseRequested}, {1, TPauseLock::RunRequested}},
       true},
      {"higher run beats lower pause",
       {{1, TPauseLock::PauseRequested}, {3, TPauseLock::RunRequested}},
       false},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.Name);
    std::vector<std::unique_ptr<TPauseLock>> locks;
    for (const auto &[priority, state] : test.Locks) {
      locks.push_back(std::make_unique<TPauseLock>(priority));
      locks.back()->SetState(state);
    }
    TPauseLock::Refresh();
    EXPECT_EQ(TPauseLock::IsPaused(), test.Paused);
    locks.clear();
    TPauseLock::Refresh();
    EXPECT_FALSE(TPauseLock::IsPaused());
  }
}

TEST_F(PauseLockTest, ChangesTakeEffectAtTheNextRefreshOnly) {
  TPauseLock lock(1);
  lock.SetPause(true);
  EXPECT_TRUE(lock.IsPausing());
  EXPECT_TRUE(IsPauseManagerDirty());
  EXPECT_FALSE(TPauseLock::IsPaused());
  TPauseLock::Refresh();
  EXPECT_TRUE(TPauseLock::IsPaused());
  EXPECT_FALSE(IsPauseManagerDirty());
  lock.SetPause(true);
  EXPECT_FALSE(IsPauseManagerDirty());
  lock.Release();
  EXPECT_TRUE(IsPauseManagerDirty());
  EXPECT_TRUE(TPauseLock::IsPaused());
  TPauseLock::Refresh();
  EXPECT_FALSE(TPauseLock::IsPaused());
  lock.Release();
  EXPECT_FALSE(IsPauseManagerDirty());
}

TEST_F(PauseLockTest, WindowSwitchPausesAtTheNextRefresh) {
  EXPECT_FALSE(TPauseLock::IsAnyGlobalPauseSet());
  TPauseLock::SetWindowPause(true);
  EXPECT_TRUE(TPauseLock::IsAnyGlobalPauseSet());
  EXPECT_FALSE(TPauseLock::IsPaused());
  TPauseLock::Refresh();
  EXPECT_TRUE(TPauseLock::IsPaused());
  TPauseLock runner(1);
  runner.SetState(TPauseLock::RunRequested);
  TPauseLock::Refresh();
  EXPECT_FALSE(TPauseLock::IsPaused());
  runner.Release();
  TPauseLock::SetWindowPause(false);
  EXPECT_FALSE(TPauseLock::IsAnyGlobalPauseSet());
  TPauseLock::Refresh();
  EXPECT_FALSE(TPauseLock::IsPaused());
}

TEST_F(PauseLockTest, DestroyingTheManagerClearsTheWindowSwitch) {
  TPauseLock::SetWindowPause(true);
  DestroyPauseManager();
  EXPECT_FALSE(TPauseLock::IsAnyGlobalPauseSet());
  EXPECT_FALSE(TPauseLock::IsPaused());
  CreatePauseManager();
}

TEST_F(PauseLockTest, SharableLockIsCreatableFromDataAndReleasesWhenDestroyed) {
  RTTI::TMetaClass *meta = TSharablePauseLock::StaticMetaClass();
  EXPECT_STREQ(meta->GetName().c_str(), "TSharablePauseLock");
  refptr<RTTI::TBaseClass> object(meta->CreateInstance());
  ASSERT_NE(object.Get(), nullptr);
  auto *lock = static_cast<TSharablePauseLock *>(object.Get());
  EXPECT_EQ(lock->GetPriority(), 1);
  EXPECT_EQ(lock->GetState(), TPauseLock::Released);
  lock->SetPause(true);
  TPauseLock::Refresh();
  EXPECT_TRUE(TPauseLock::IsPaused());
  object = nullptr;
  TPauseLock::Refresh();
  EXPECT_FALSE(TPauseLock::IsPaused());
}

TEST_F(PauseLockTest, LocksChangeFromManyThreadsWhileRefreshing) {
  constexpr int threadCount = 4;
  constexpr int changesPerThread = 2000;
  std::vector<std::unique_ptr<TPauseLock>> locks;
  for (int i = 0; i < threadCount; ++i) {
    locks.push_back(std::make_unique<TPauseLock>(i + 1));
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i) {
    threads.emplace_back([lock = locks[i].get(), i] {
      for (int change = 0; change < changesPerThread; ++change) {
        lock->SetState(change % 2 == 0 ? TPauseLock::EState(1 + i % 2) : TPauseLock::Released);
      }
    });
  }
  for (int refresh = 0; refresh < changesPerThread; ++refresh) {
    TPauseLock::Refresh();
    (void)TPauseLock::IsPaused();
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  // Every thread ends with its lock released.
  TPauseLock::Refresh();
  EXPECT_FALSE(TPauseLock::IsPaused());
  // The highest priority (4, asking run) decides over the pausing ones.
  for (int i = 0; i < threadCount; ++i) {
    locks[i]->SetState(TPauseLock::EState(1 + i % 2));
  }
  TPauseLock::Refresh();
  EXPECT_FALSE(TPauseLock::IsPaused());
}

} // namespace
} // namespace Qelvane::TasksTest
