#include "core/runtime/ThreadLocalStorageManager.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

using TestSupport::RunOnRegisteredThread;
using TestSupport::ThreadLocalServicesTest;

// Records its destruction in a shared log.
class TRecordingObject final : public TThreadLocalObject {
public:
  TRecordingObject(std::vector<int> &log, int id) : Log(log), Id(id) {}
  ~TRecordingObject() override { Log.push_back(Id); }

private:
  std::vector<int> &Log;
  int Id;
};

// A gate that holds threads until it is opened.
class TGate {
public:
  void Wait() {
    std::unique_lock lock(Mutex);
    Opened.wait(lock, [this] { return Open; });
  }
  void OpenAll() {
    std::lock_guard lock(Mutex);
    Open = true;
    Opened.notify_all();
  }

private:
  std::mutex Mutex;
  std::condition_variable Opened;
  bool Open = false;
};

using ThreadLocalStorage = ThreadLocalServicesTest;

TEST_F(ThreadLocalStorage, RegisteringTwiceAnswersTrueThenFalseAndKeepsTheFirstTable) {
  std::thread thread([] {
    TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
    EXPECT_EQ(TThreadLocalStorageManager::GetCurrentSlotTable(), nullptr);
    EXPECT_TRUE(manager.RegisterCurrentThread());
    TThreadSlotTable *table = TThreadLocalStorageManager::GetCurrentSlotTable();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(manager.RegisterCurrentThread());
    EXPECT_EQ(TThreadLocalStorageManager::GetCurrentSlotTable(), table);
    manager.UnregisterCurrentThread();
  });
  thread.join();
}

TEST_F(ThreadLocalStorage, SlotsAreNumberedInOrderAndFoundIgnoringCase) {
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  const std::uint32_t first = manager.RegisterSlot("TestSlotAlpha");
  const std::uint32_t second = manager.RegisterSlot("TestSlotBeta");
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(manager.GetSlotCount(), second + 1);
  EXPECT_EQ(manager.FindSlot("testslotALPHA"), std::int32_t(first));
  EXPECT_EQ(manager.FindSlot("TESTSLOTBETA"), std::int32_t(second));
  EXPECT_EQ(manager.FindSlot("TestSlotGamma"), -1);
  EXPECT_EQ(manager.FindSlot("ThreadLocalHeap"), 0);
}

TEST_F(ThreadLocalStorage, SlotRegisteredAfterAThreadStartedIsNullThenHoldsItsObject) {
  std::vector<int> log;
  RunOnRegisteredThread([&] {
    TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
    TThreadSlotTable *table = TThreadLocalStorageManager::GetCurrentSlotTable();
    const std::uint32_t before = table->InitialisedCount;
    const std::uint32_t slot = manager.RegisterSlot("LateSlot");
    EXPECT_LE(before, slot);
    EXPECT_EQ(TThreadLocalObject::Get<TRecordingObject>(slot), nullptr);
    EXPECT_GT(table->InitialisedCount, slot);
    auto *object = new TRecordingObject(log, 1);
    manager.SetThreadLocalObject(slot, object);
    EXPECT_EQ(TThreadLocalObject::Get<TRecordingObject>(slot), object);
  });
  // The thread's end destroyed it.
  EXPECT_EQ(log, std::vector<int>{1});
}

TEST_F(ThreadLocalStorage, ObjectsAreDestroyedFromTheHighestSlotDownAndTheTableIsCleared) {
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  const std::uint32_t a = manager.RegisterSlot("OrderA");
  const std::uint32_t b = manager.RegisterSlot("OrderB");
  const std::uint32_t c = manager.RegisterSlot("OrderC");
  std::vector<int> log;
  std::thread thread([&] {
    manager.RegisterCurrentThread();
    // Installed out of order: destruction follows the slot numbers, not the installation.
    manager.SetThreadLocalObject(b, new TRecordingObject(log, int(b)));
    manager.SetThreadLocalObject(c, new TRecordingObject(log, int(c)));
    manager.SetThreadLocalObject(a, new TRecordingObject(log, int(a)));
    manager.UnregisterCurrentThread();
    // Afterwards the thread has no table: getters answer null, installing fails loudly.
    EXPECT_EQ(TThreadLocalStorageManager::GetCurrentSlotTable(), nullptr);
    EXPECT_EQ(TThreadLocalObject::Get<TRecordingObject>(a), nullptr);
    EXPECT_THROW(manager.SetThreadLocalObject(a, nullptr), EException);
    EXPECT_THROW(GetThreadLocalHeap(), EException);
  });
  thread.join();
  EXPECT_EQ(log, (std::vector<int>{int(c), int(b), int(a)}));
}

TEST_F(ThreadLocalStorage, UnregisteringAnUnknownThreadOnlyWritesTheMessage) {
  TestSupport::DebugOutputCapture capture;
  const std::uint32_t registered = TThreadLocalStorageManager::Get().GetRegisteredThreadCount();
  std::thread thread([] { TThreadLocalStorageManager::Get().UnregisterCurrentThread(); });
  thread.join();
  EXPECT_EQ(capture.Text(),
            "TThreadLocalStorageManager::UnregisterCurrentThread sur une thread non enregistrée\n");
  EXPECT_EQ(TThreadLocalStorageManager::Get().GetRegisteredThreadCount(), registered);
}

TEST_F(ThreadLocalStorage, AThreadEndingWithoutItsCleanUpIsCleanedUpAtItsEnd) {
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  const std::uint32_t slot = manager.RegisterSlot("ForgottenCleanUp");
  const std::uint32_t registered = manager.GetRegisteredThreadCount();
  std::vector<int> log;
  std::thread thread([&] {
    manager.RegisterCurrentThread();
    manager.SetThreadLocalObject(slot, new TRecordingObject(log, 7));
  });
  thread.join();
  EXPECT_EQ(log, std::vector<int>{7});
  EXPECT_EQ(manager.GetRegisteredThreadCount(), registered);
}

TEST_F(ThreadLocalStorage, The129thThreadIsRefusedUntilAnotherLeaves) {
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  const std::uint32_t room =
      TThreadLocalStorageManager::MaxThreads - manager.GetRegisteredThreadCount();
  ASSERT_GT(room, 1u);
  // One holder can be let go on its own; the others leave together at the end.
  TGate firstRelease;
  TGate release;
  std::atomic<std::uint32_t> registeredHolders{0};
  std::vector<std::thread> holders;
  for (std::uint32_t i = 0; i < room; ++i) {
    TGate &gate = i == 0 ? firstRelease : release;
    holders.emplace_back([&manager, &registeredHolders, &gate] {
      if (manager.RegisterCurrentThread()) {
        ++registeredHolders;
      }
      gate.Wait();
      manager.UnregisterCurrentThread();
    });
  }
  while (registeredHolders.load() < room) {
    std::this_thread::yield();
  }
  EXPECT_EQ(manager.GetRegisteredThreadCount(), TThreadLocalStorageManager::MaxThreads);

  std::string refusal;
  std::thread extra([&] {
    try {
      manager.RegisterCurrentThread();
    } catch (const EException &failure) {
      refusal = failure.what();
    }
  });
  extra.join();
  EXPECT_EQ(refusal, "Too many threads!");

  firstRelease.OpenAll();
  holders[0].join();
  bool admitted = false;
  std::thread replacement([&] {
    admitted = manager.RegisterCurrentThread();
    manager.UnregisterCurrentThread();
  });
  replacement.join();
  EXPECT_TRUE(admitted);

  release.OpenAll();
  for (std::size_t i = 1; i < holders.size(); ++i) {
    holders[i].join();
  }
}

TEST(ThreadLocalStorageLimits, The65thSlotIsRefused) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    TestSupport::StartThreadLocalServices();
    TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
    while (manager.GetSlotCount() < TThreadLocalStorageManager::MaxSlots) {
      manager.RegisterSlot("Filler");
    }
    std::string refusal;
    try {
      manager.RegisterSlot("OneTooMany");
    } catch (const EException &failure) {
      refusal = failure.what();
    }
    EXPECT_EQ(refusal, "Too many thread-local slots!");
    EXPECT_EQ(manager.GetSlotCount(), TThreadLocalStorageManager::MaxSlots);
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

} // namespace
} // namespace Qelvane
