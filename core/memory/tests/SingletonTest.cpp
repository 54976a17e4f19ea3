#include "core/memory/Singleton.h"
#include "core/memory/SingletonRefCountable.h"

#include "core/platform/Thread.h"
#include "core/testsupport/ChildProcessRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

using Meta::TSingleton;

// Destructions of the test singletons, in order.
std::string DestructionLog;

class TOwnerMadeManager : public TSingleton<TOwnerMadeManager, 0> {
public:
  TOwnerMadeManager() : TSingleton(this) {}
  ~TOwnerMadeManager() override { DestructionLog += "D"; }
  int Value = 42;
};

template <char Name> class TOnDemand : public TSingleton<TOnDemand<Name>, 1> {
public:
  TOnDemand() : TSingleton<TOnDemand<Name>, 1>(this) {}
  ~TOnDemand() override { DestructionLog += Name; }
};

// Reaches another on-demand singleton while being built: that one registers after this one.
class TOnDemandWithInner : public TSingleton<TOnDemandWithInner, 1> {
public:
  TOnDemandWithInner() : TSingleton(this) { TOnDemand<'I'>::GetInstance(); }
  ~TOnDemandWithInner() override { DestructionLog += "B"; }
};

TEST(Singleton, OwnerMadeSingletonIsPublishedAndRegisteredWhileItLives) {
  Meta::CreateSingletonRegistry();
  EXPECT_EQ(TOwnerMadeManager::GetInstance(), nullptr);
  TOwnerMadeManager *manager = new TOwnerMadeManager();
  EXPECT_EQ(TOwnerMadeManager::GetInstance(), manager);
  EXPECT_FALSE(manager->OwnedByRegistry);
  EXPECT_TRUE(Meta::IsSingletonRegistered(manager));
  delete manager;
  EXPECT_EQ(TOwnerMadeManager::GetInstance(), nullptr);
  EXPECT_FALSE(Meta::IsSingletonRegistered(manager));
}

TEST(Singleton, DestroyingAReplacedInstanceLeavesTheNewerOnePublished) {
  Meta::CreateSingletonRegistry();
  TOwnerMadeManager *older = new TOwnerMadeManager();
  TOwnerMadeManager *newer = new TOwnerMadeManager();
  EXPECT_EQ(TOwnerMadeManager::GetInstance(), newer);
  delete older;
  EXPECT_EQ(TOwnerMadeManager::GetInstance(), newer);
  EXPECT_TRUE(Meta::IsSingletonRegistered(newer));
  delete newer;
  EXPECT_EQ(TOwnerMadeManager::GetInstance(), nullptr);
}

// What the registry listener was told, in order; addresses as numbers, since the singletons are
// gone when the log is read.
std::vector<std::pair<std::uintptr_t, bool>> SingletonListenerLog;

void SingletonListenerRecord(Meta::TSingletonBase *singleton, bool registered) {
  SingletonListenerLog.emplace_back(reinterpret_cast<std::uintptr_t>(singleton), registered);
}

TEST(Singleton, TheListenerIsToldOfEachRegistrationAndUnregistration) {
  Meta::CreateSingletonRegistry();
  SingletonListenerLog.clear();
  ASSERT_EQ(Meta::SetSingletonRegistryListener(&SingletonListenerRecord), nullptr);
  TOwnerMadeManager *manager = new TOwnerMadeManager();
  const auto managerBase =
      reinterpret_cast<std::uintptr_t>(static_cast<const Meta::TSingletonBase *>(manager));
  int unknown = 0;
  Meta::UnregisterSingleton(reinterpret_cast<Meta::TSingletonBase *>(&unknown)); // no news
  delete manager;
  EXPECT_EQ(Meta::SetSingletonRegistryListener(nullptr), &SingletonListenerRecord);
  delete new TOwnerMadeManager(); // nobody listens any more
  using TEvent = std::pair<std::uintptr_t, bool>;
  EXPECT_EQ(SingletonListenerLog,
            (std::vector<TEvent>{{managerBase, true}, {managerBase, false}}));
}

class TRacedSingleton : public TSingleton<TRacedSingleton, 1> {
public:
  static inline std::atomic<int> Constructions{0};
  TRacedSingleton() : TSingleton(this) {
    ++Constructions;
    // Long enough for the other threads to arrive while the instance is being built.
    Platform::Sleep(20);
  }
};

TEST(Singleton, ThreadsRacingTheFirstAccessConstructOnce) {
  std::atomic<bool> go{false};
  std::vector<TRacedSingleton *> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      while (!go.load()) {
        Platform::SpinPause();
      }
      seen[i] = TRacedSingleton::GetInstance();
    });
  }
  go.store(true);
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(TRacedSingleton::Constructions.load(), 1);
  for (TRacedSingleton *instance : seen) {
    EXPECT_EQ(instance, seen[0]);
  }
  EXPECT_NE(seen[0], nullptr);
  EXPECT_TRUE(seen[0]->OwnedByRegistry);
}

class TFailingOnce : public TSingleton<TFailingOnce, 1> {
public:
  static inline int Attempts = 0;
  TFailingOnce() : TSingleton(this) {
    if (++Attempts == 1) {
      throw std::runtime_error("first creation fails");
    }
  }
};

TEST(Singleton, FailedCreationPropagatesAndALaterCallRetries) {
  EXPECT_THROW(TFailingOnce::GetInstance(), std::runtime_error);
  TFailingOnce *instance = TFailingOnce::GetInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(TFailingOnce::Attempts, 2);
  EXPECT_EQ(TFailingOnce::GetInstance(), instance);
}

// Destroying the registry deletes every owned singleton of the process, so it runs in a child.
TEST(Singleton, RegistryDestroysOwnedSingletonsInReverseOrderAndForgetsTheOthers) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    Meta::CreateSingletonRegistry();
    TOnDemand<'A'>::GetInstance();
    TOwnerMadeManager *manager = new TOwnerMadeManager();
    TOnDemandWithInner::GetInstance();
    TOnDemand<'C'>::GetInstance();
    EXPECT_EQ(Meta::RegisteredSingletonCount(), 5u);

    Meta::DestroySingletonRegistry();
    EXPECT_EQ(DestructionLog, "CIBA");
    EXPECT_FALSE(Meta::SingletonRegistryExists());
    // The owner-made singleton was neither destroyed nor freed: it is still usable.
    EXPECT_EQ(TOwnerMadeManager::GetInstance(), manager);
    EXPECT_EQ(manager->Value, 42);
    // Deleted on-demand singletons are not made again.
    EXPECT_EQ(TOnDemand<'A'>::GetInstance(), nullptr);
    delete manager;
    EXPECT_EQ(DestructionLog, "CIBAD");
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(Singleton, RegistryIgnoresUnknownPointersAndCallsWithoutRegistry) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    TOwnerMadeManager unregistered; // made before any registry: not registered
    Meta::CreateSingletonRegistry();
    EXPECT_FALSE(Meta::IsSingletonRegistered(&unregistered));
    Meta::UnregisterSingleton(&unregistered);
    Meta::RegisterSingleton(nullptr);
    Meta::DestroySingletonRegistry();
    Meta::UnregisterSingleton(&unregistered);
    Meta::DestroySingletonRegistry();
    EXPECT_EQ(Meta::RegisteredSingletonCount(), 0u);
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

class TCountedController : public TWeakAndRefCountable,
                           public Meta::TSingletonRefCountable<TCountedController> {
public:
  static inline int Destructions = 0;
  TCountedController() : TSingletonRefCountable(this) {}
  ~TCountedController() override { ++Destructions; }
};

TEST(Singleton, CountedSingletonLivesWhileReferenced) {
  Meta::CreateSingletonRegistry();
  TCountedController *first = new TCountedController();
  EXPECT_EQ(TCountedController::GetInstance(), first);
  EXPECT_EQ(first->GetStrongCount(), 1);
  EXPECT_TRUE(Meta::IsSingletonRegistered(first));

  refptr<TCountedController> holder(first);
  TCountedController::ReleaseInstance();
  EXPECT_EQ(TCountedController::GetInstance(), nullptr);
  EXPECT_EQ(TCountedController::Destructions, 0);
  EXPECT_TRUE(Meta::IsSingletonRegistered(first));
  holder = nullptr;
  EXPECT_EQ(TCountedController::Destructions, 1);
  EXPECT_FALSE(Meta::IsSingletonRegistered(first));

  // A new instance replaces the published one, which dies with its last reference.
  new TCountedController();
  TCountedController *second = new TCountedController();
  EXPECT_EQ(TCountedController::Destructions, 2);
  EXPECT_EQ(TCountedController::GetInstance(), second);
  TCountedController::ReleaseInstance();
  EXPECT_EQ(TCountedController::Destructions, 3);
}

} // namespace
} // namespace Qelvane
