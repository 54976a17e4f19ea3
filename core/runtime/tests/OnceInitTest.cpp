#include "core/runtime/OnceInit.h"

#include "core/platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

TEST(OnceInit, SixteenRacingThreadsInitialiseOnce) {
  TOnceState state;
  std::atomic<int> runs{0};
  std::atomic<int> value{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::atomic<int> sawValue{0};
  for (int i = 0; i < 16; ++i) {
    threads.emplace_back([&] {
      while (!go.load()) {
        Platform::SpinPause();
      }
      state.Run([&] {
        ++runs;
        Platform::Sleep(10);
        value.store(7);
      });
      // Every caller returns after the initialisation completed.
      if (value.load() == 7) {
        ++sawValue;
      }
    });
  }
  go.store(true);
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(sawValue.load(), 16);
  EXPECT_EQ(state.Value(), TOnceState::Done);
}

TEST(OnceInit, FailedInitialisationCanBeRetried) {
  TOnceState state;
  EXPECT_THROW(state.Run([] { throw std::runtime_error("not yet"); }), std::runtime_error);
  EXPECT_EQ(state.Value(), TOnceState::NotStarted);
  int runs = 0;
  state.Run([&] { ++runs; });
  state.Run([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(state.IsDone());
}

struct TCountedObject {
  static inline std::atomic<int> Constructions{0};
  TCountedObject() { ++Constructions; }
};

TEST(OnceInit, OnceCreatedObjectIsSharedByAllThreads) {
  static TOnceCreated<TCountedObject> holder;
  std::vector<TCountedObject *> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { seen[i] = &holder.Get(); });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(TCountedObject::Constructions.load(), 1);
  for (TCountedObject *object : seen) {
    EXPECT_EQ(object, seen[0]);
  }
}

} // namespace
} // namespace Qelvane
