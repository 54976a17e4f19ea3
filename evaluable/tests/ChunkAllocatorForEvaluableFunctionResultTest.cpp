#include "evaluable/ChunkAllocatorForEvaluableFunctionResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using TChunkAllocator = TChunkAllocatorForEvaluableFunctionResult;

// Each test runs with a fresh allocator and checks it leaves nothing counted when destroyed.
class ChunkAllocator : public ::testing::Test {
protected:
  void SetUp() override {
    StartBytes = GetEvaluableMemoryBytes();
    Allocator = &TChunkAllocator::Create();
  }
  void TearDown() override {
    TChunkAllocator::Destroy();
    EXPECT_EQ(TChunkAllocator::GetInstance(), nullptr);
    EXPECT_EQ(GetEvaluableMemoryBytes(), StartBytes);
  }
  // Owners are only compared, never used.
  static TAbstractFunctionResult *Owner(std::uintptr_t n) {
    return reinterpret_cast<TAbstractFunctionResult *>(n * 64);
  }

  std::int64_t StartBytes = 0;
  TChunkAllocator *Allocator = nullptr;
};

TEST(ChunkAllocatorSizeClass, SmallestClassThatHoldsTheRequest) {
  struct Case {
    std::uint64_t Bytes;
    std::uint32_t Index;
    std::uint64_t Capacity;
  };
  const Case cases[] = {{0, 0, 0},   {1, 1, 1},   {2, 2, 2},   {3, 3, 3},   {4, 4, 4},
                        {5, 5, 6},   {6, 5, 6},   {7, 6, 8},   {8, 6, 8},   {9, 7, 12},
                        {12, 7, 12}, {13, 8, 16}, {16, 8, 16}, {17, 9, 24}, {24, 9, 24},
                        {25, 10, 32}, {40, 11, 48}, {48, 11, 48}, {49, 12, 64}, {96, 13, 96},
                        {3ull << 22, 47, 3ull << 22}, {(3ull << 22) + 1, 48, 1ull << 24}};
  for (const Case &c : cases) {
    const TChunkAllocator::TSizeClass sizeClass = TChunkAllocator::ComputeSizeClass(c.Bytes);
    EXPECT_EQ(sizeClass.Index, c.Index) << c.Bytes;
    EXPECT_EQ(sizeClass.Capacity, c.Capacity) << c.Bytes;
  }
}

TEST_F(ChunkAllocator, SameClassKeepsTheEntryAnotherClassSwapsIt) {
  TChunkAllocator::TEntry *entry = Allocator->Acquire(20, Owner(1), nullptr);
  EXPECT_EQ(entry->SizeClass, 9u);
  EXPECT_EQ(entry->Capacity, 24u);
  EXPECT_EQ(entry->Owner, Owner(1));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(entry->Block) % 16, 0u);
  EXPECT_EQ(Allocator->Acquire(24, Owner(1), entry), entry);
  EXPECT_EQ(Allocator->GetBytesInUse(), 24);

  TChunkAllocator::TEntry *bigger = Allocator->Acquire(40, Owner(1), entry);
  EXPECT_NE(bigger, entry);
  EXPECT_EQ(bigger->SizeClass, 11u);
  EXPECT_EQ(bigger->Capacity, 48u);
  EXPECT_EQ(entry->Owner, nullptr);
  EXPECT_EQ(Allocator->GetBytesInUse(), 48);
  EXPECT_EQ(Allocator->GetBytesFree(), 24);
  // The released class-9 entry serves the next class-9 request.
  EXPECT_EQ(Allocator->Acquire(17, Owner(2), nullptr), entry);
  Allocator->Release(Owner(2), entry);
  Allocator->Release(Owner(1), bigger);
  EXPECT_EQ(Allocator->GetBytesInUse(), 0);
  EXPECT_EQ(Allocator->GetBytesFree(), 72);
}

TEST_F(ChunkAllocator, ReleasedEntriesComeBackLastInFirstOut) {
  TChunkAllocator::TEntry *a = Allocator->Acquire(100, Owner(1), nullptr);
  TChunkAllocator::TEntry *b = Allocator->Acquire(100, Owner(2), nullptr);
  TChunkAllocator::TEntry *c = Allocator->Acquire(100, Owner(3), nullptr);
  Allocator->Release(Owner(1), a);
  Allocator->Release(Owner(3), c);
  Allocator->Release(Owner(2), b);
  EXPECT_EQ(Allocator->Acquire(100, Owner(4), nullptr), b);
  EXPECT_EQ(Allocator->Acquire(100, Owner(5), nullptr), c);
  EXPECT_EQ(Allocator->Acquire(100, Owner(6), nullptr), a);
  for (TChunkAllocator::TEntry *entry : {a, b, c}) {
    Allocator->Release(entry->Owner, entry);
  }
}

TEST_F(ChunkAllocator, RequestBeyondTheLastClassThrowsAndKeepsTheHeldEntry) {
  TChunkAllocator::TEntry *entry = Allocator->Acquire(8, Owner(1), nullptr);
  EXPECT_THROW(Allocator->Acquire((3ull << 22) + 1, Owner(1), entry), std::bad_alloc);
  EXPECT_EQ(entry->Owner, Owner(1));
  EXPECT_EQ(Allocator->GetBytesInUse(), 8);
  Allocator->Release(Owner(1), entry);
}

TEST_F(ChunkAllocator, ShutdownGivesBackEveryBlockAndEntry) {
  std::vector<TChunkAllocator::TEntry *> entries;
  for (std::uint64_t bytes : {3ull, 50ull, 50ull, 4000ull, 3ull << 22}) {
    entries.push_back(Allocator->Acquire(bytes, Owner(bytes), nullptr));
  }
  EXPECT_GT(GetEvaluableMemoryBytes(), StartBytes + (3 << 22));
  for (TChunkAllocator::TEntry *entry : entries) {
    Allocator->Release(entry->Owner, entry);
  }
  // TearDown destroys the allocator and checks the count is back where it started.
}

TEST_F(ChunkAllocator, EntriesReleasedPastTheThreadCacheComeBackWithoutNewBlocks) {
  // Far more entries of one class than a thread keeps, so releasing them sends batches to the
  // shared list and acquiring them again fetches batches back.
  constexpr std::size_t EntryCount = 300;
  std::vector<TChunkAllocator::TEntry *> first;
  for (std::size_t i = 0; i < EntryCount; ++i) {
    first.push_back(Allocator->Acquire(64, Owner(i + 1), nullptr));
  }
  const std::int64_t counted = GetEvaluableMemoryBytes();
  for (TChunkAllocator::TEntry *entry : first) {
    Allocator->Release(entry->Owner, entry);
  }
  EXPECT_EQ(Allocator->GetBytesInUse(), 0);
  EXPECT_EQ(Allocator->GetBytesFree(), std::int64_t(EntryCount) * 64);
  // The entry released last is still the first to come back.
  EXPECT_EQ(Allocator->Acquire(64, Owner(1), nullptr), first.back());
  std::vector<TChunkAllocator::TEntry *> second{first.back()};
  for (std::size_t i = 1; i < EntryCount; ++i) {
    second.push_back(Allocator->Acquire(50, Owner(i + 1), nullptr));
    EXPECT_EQ(second.back()->Owner, Owner(i + 1));
  }
  EXPECT_EQ(GetEvaluableMemoryBytes(), counted);
  EXPECT_EQ(Allocator->GetBytesInUse(), std::int64_t(EntryCount) * 64);
  EXPECT_EQ(Allocator->GetBytesFree(), 0);
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  EXPECT_EQ(first, second);
  for (TChunkAllocator::TEntry *entry : second) {
    Allocator->Release(entry->Owner, entry);
  }
}

// A worker thread that runs steps on request and stays alive between them.
class ChunkAllocatorWorker {
public:
  ChunkAllocatorWorker() : Thread([this] { Run(); }) {}
  ~ChunkAllocatorWorker() {
    Do(nullptr);
    Thread.join();
  }
  // Runs step on the worker and waits for it; a null step ends the worker.
  template <class F> void Do(F &&step) {
    std::function<void()> work(std::forward<F>(step));
    Step.store(&work, std::memory_order_release);
    while (Step.load(std::memory_order_acquire) != nullptr) {
      std::this_thread::yield();
    }
  }

private:
  void Run() {
    for (;;) {
      std::function<void()> *work;
      while ((work = Step.load(std::memory_order_acquire)) == nullptr) {
        std::this_thread::yield();
      }
      const bool end = !*work;
      if (!end) {
        (*work)();
      }
      Step.store(nullptr, std::memory_order_release);
      if (end) {
        return;
      }
    }
  }

  std::atomic<std::function<void()> *> Step{nullptr};
  std::thread Thread;
};

TEST_F(ChunkAllocator, TotalsCountWhatLiveThreadsAcquiredAndReleased) {
  ChunkAllocatorWorker worker;
  TChunkAllocator::TEntry *entries[3] = {};
  worker.Do([&] {
    entries[0] = Allocator->Acquire(20, Owner(1), nullptr);
    entries[1] = Allocator->Acquire(100, Owner(2), nullptr);
    entries[2] = Allocator->Acquire(1000, Owner(3), nullptr);
  });
  // 24 + 128 + 1024: the worker's acquisitions count while it lives on.
  EXPECT_EQ(Allocator->GetBytesInUse(), 1176);
  EXPECT_EQ(Allocator->GetBytesFree(), 0);
  // Released here, acquired there: the totals still add up.
  Allocator->Release(Owner(1), entries[0]);
  Allocator->Release(Owner(3), entries[2]);
  EXPECT_EQ(Allocator->GetBytesInUse(), 128);
  EXPECT_EQ(Allocator->GetBytesFree(), 1048);
  worker.Do([&] { Allocator->Release(Owner(2), entries[1]); });
  EXPECT_EQ(Allocator->GetBytesInUse(), 0);
  EXPECT_EQ(Allocator->GetBytesFree(), 1176);
}

TEST_F(ChunkAllocator, EndingThreadGivesItsFreeEntriesBack) {
  TChunkAllocator::TEntry *released = nullptr;
  std::thread([&] {
    released = Allocator->Acquire(300, Owner(1), nullptr);
    Allocator->Release(Owner(1), released);
  }).join();
  EXPECT_EQ(Allocator->GetBytesInUse(), 0);
  EXPECT_EQ(Allocator->GetBytesFree(), 384);
  // The ended thread's entry is on the shared list: this thread gets it, no new block.
  const std::int64_t counted = GetEvaluableMemoryBytes();
  TChunkAllocator::TEntry *entry = Allocator->Acquire(300, Owner(2), nullptr);
  EXPECT_EQ(entry, released);
  EXPECT_EQ(GetEvaluableMemoryBytes(), counted);
  Allocator->Release(Owner(2), entry);
}

// Holds an entry until its thread ends, when it releases it: made before the thread's first call
// to the allocator, it ends after the allocator's own end-of-thread clean-up.
struct ChunkAllocatorLateHolder {
  TChunkAllocator::TEntry *Entry = nullptr;
  ~ChunkAllocatorLateHolder() {
    if (Entry != nullptr) {
      TChunkAllocator::Get().Release(Entry->Owner, Entry);
    }
  }
};

TEST_F(ChunkAllocator, ReleaseAfterTheThreadsCleanUpStillReachesTheSharedList) {
  TChunkAllocator::TEntry *held = nullptr;
  std::thread([&] {
    static thread_local ChunkAllocatorLateHolder holder;
    holder.Entry = Allocator->Acquire(3000, Owner(1), nullptr);
    held = holder.Entry;
  }).join();
  EXPECT_EQ(Allocator->GetBytesInUse(), 0);
  EXPECT_EQ(Allocator->GetBytesFree(), 3072);
  TChunkAllocator::TEntry *entry = Allocator->Acquire(3000, Owner(2), nullptr);
  EXPECT_EQ(entry, held);
  Allocator->Release(Owner(2), entry);
}

TEST_F(ChunkAllocator, DestroyingTakesTheEntriesOfLiveThreadsAndTheyServeTheNextAllocator) {
  ChunkAllocatorWorker worker;
  worker.Do([&] {
    for (std::uint64_t bytes : {10ull, 10ull, 700ull, 5000ull}) {
      TChunkAllocator::TEntry *entry = Allocator->Acquire(bytes, Owner(1), nullptr);
      Allocator->Release(Owner(1), entry);
    }
  });
  TChunkAllocator::Destroy();
  // Every block and entry the worker kept has been given back with the allocator.
  EXPECT_EQ(GetEvaluableMemoryBytes(), StartBytes);
  Allocator = &TChunkAllocator::Create();
  TChunkAllocator::TEntry *entry = nullptr;
  worker.Do([&] { entry = Allocator->Acquire(10, Owner(2), nullptr); });
  EXPECT_EQ(entry->Capacity, 12u);
  EXPECT_EQ(Allocator->GetBytesInUse(), 12);
  worker.Do([&] { Allocator->Release(Owner(2), entry); });
  EXPECT_EQ(Allocator->GetBytesFree(), 12);
}

constexpr std::uint32_t ChunkStressMarkPrefix = 0xC0DE0000u;

// Eight threads acquire, resize and release entries of mixed classes. A holder claims the first
// word of its block atomically (0 to its mark) and clears it before giving the block up, so an
// entry handed to two holders at once finds a foreign mark (fresh blocks hold whatever the heap
// left there, which never carries the marks' prefix).
TEST_F(ChunkAllocator, ThreadsNeverShareAnEntryAndTotalsComeBack) {
  constexpr int ThreadCount = 8;
  constexpr int Rounds = 1000000;
  std::atomic<int> sharedEntries{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < ThreadCount; ++t) {
    threads.emplace_back([this, t, &sharedEntries] {
      TAbstractFunctionResult *owner = Owner(std::uintptr_t(t) + 1);
      const std::uint32_t mark = ChunkStressMarkPrefix | std::uint32_t(t);
      TChunkAllocator::TEntry *held[4] = {};
      std::uint32_t state = 2463534242u + std::uint32_t(t);
      for (int round = 0; round < Rounds; ++round) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        TChunkAllocator::TEntry *&slot = held[state & 3];
        if (slot != nullptr) {
          __atomic_store_n(static_cast<std::uint32_t *>(slot->Block), 0u, __ATOMIC_RELEASE);
          if ((state & 16) != 0) {
            Allocator->Release(owner, slot);
            slot = nullptr;
            continue;
          }
        }
        slot = Allocator->Acquire(4 + (state >> 8) % 200, owner, slot);
        const std::uint32_t before =
            __atomic_exchange_n(static_cast<std::uint32_t *>(slot->Block), mark, __ATOMIC_ACQ_REL);
        if (slot->Owner != owner || (before & 0xFFFF0000u) == ChunkStressMarkPrefix) {
          sharedEntries.fetch_add(1);
        }
      }
      for (TChunkAllocator::TEntry *entry : held) {
        if (entry != nullptr) {
          __atomic_store_n(static_cast<std::uint32_t *>(entry->Block), 0u, __ATOMIC_RELEASE);
          Allocator->Release(owner, entry);
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(sharedEntries.load(), 0);
  EXPECT_EQ(Allocator->GetBytesInUse(), 0);
  EXPECT_GT(Allocator->GetBytesFree(), 0);
  // TearDown checks that destroying the allocator brings the memory count back to its start.
}

} // namespace
} // namespace Qelvane::Evaluable
