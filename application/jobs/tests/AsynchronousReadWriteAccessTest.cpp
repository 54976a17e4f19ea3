#include "application/jobs/AsynchronousReadWriteAccess.h"

#include "core/platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Qelvane {

namespace {

class TReadWriteAccessProbe : public TAsynchronousReadWriteAccess {
public:
  using TAsynchronousReadWriteAccess::TAsynchronousReadWriteAccess;
  void OnBeginWrite(std::uint32_t version) override { Began.push_back(version); }
  void OnEndWrite(std::uint32_t version) override { Ended.push_back(version); }
  std::vector<std::uint32_t> Began;
  std::vector<std::uint32_t> Ended;
};

} // namespace

TEST(AsynchronousReadWriteAccess, OwnerNestsWritesAndReadsWithoutWaiting) {
  TReadWriteAccessProbe access(Platform::CurrentThreadId());
  {
    TAsynchronousAccessScope_Write<TReadWriteAccessProbe> outer(&access);
    EXPECT_EQ(outer.GetVersion(), 1u);
    TAsynchronousAccessScope_Write<TReadWriteAccessProbe> inner(&access);
    EXPECT_EQ(inner.GetVersion(), 1u);
    TAsynchronousAccessScopePtr_Read<TReadWriteAccessProbe> read(&access);
    EXPECT_EQ(read.GetVersion(), 1u);
  }
  access.BeginWrite();
  access.EndWrite();
  EXPECT_EQ(access.GetVersion(), 2u);
  EXPECT_EQ(access.Began, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(access.Ended, (std::vector<std::uint32_t>{1, 2}));
}

TEST(AsynchronousReadWriteAccess, WriterWaitsForReadersOfOtherThreads) {
  TReadWriteAccessProbe access(Platform::CurrentThreadId());
  std::atomic<int> readerState{0};
  std::atomic<bool> leave{false};
  std::atomic<std::uint32_t> versionSeenAfterWrite{0};
  std::thread reader([&] {
    {
      TAsynchronousAccessScopePtr_Read<TReadWriteAccessProbe> read(&access);
      readerState.store(1);
      while (!leave.load()) {
        std::this_thread::yield();
      }
      readerState.store(2);
    }
    // A second reader arriving during the write waits for its end.
    while (readerState.load() != 3) {
      std::this_thread::yield();
    }
    TAsynchronousAccessScopePtr_Read<TReadWriteAccessProbe> read(&access);
    versionSeenAfterWrite.store(read.GetVersion());
  });
  while (readerState.load() != 1) {
    std::this_thread::yield();
  }
  std::thread releaser([&] {
    Platform::Sleep(20);
    leave.store(true);
  });
  access.BeginWrite();
  EXPECT_EQ(readerState.load(), 2);
  readerState.store(3);
  Platform::Sleep(20);
  EXPECT_EQ(versionSeenAfterWrite.load(), 0u);
  access.EndWrite();
  reader.join();
  releaser.join();
  EXPECT_EQ(versionSeenAfterWrite.load(), 1u);
}

} // namespace Qelvane
