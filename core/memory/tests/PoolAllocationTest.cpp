#include "core/memory/PoolAllocation.h"
#include "core/memory/StackBasedAllocator.h"
#include "core/memory/WeakAndRefCountable.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>

namespace Qelvane {
namespace {

using TestSupport::ThreadLocalServicesTest;

struct TSmallRecord {
  int Values[5];
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSmallRecord)
};

struct TLazyRecord {
  long Values[3];
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TLazyRecord)
};

struct TMonoRecord {
  double Value;
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocationMonoThread, TMonoRecord)
};

struct TThreadLocalRecord {
  char Bytes[40];
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocationThreadLocal, TThreadLocalRecord)
};

// A larger class that forgot to declare its own pool.
struct TLargerRecord : TSmallRecord {
  char More[64];
};

class TShapeBase {
public:
  virtual ~TShapeBase() = default;
};
class TShapeA : public TShapeBase {
public:
  char Bytes[28];
  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated, TShapeBase,
                                                TShapeA)
};
class TShapeB : public TShapeBase {
public:
  char Bytes[36];
  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated, TShapeBase,
                                                TShapeB)
};
class TShapeC : public TShapeBase {
public:
  char Bytes[50];
  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated, TShapeBase,
                                                TShapeC)
};

TEST(PoolAllocationSizes, ObjectSizesRoundUpToSixteenExceptSmallOnes) {
  const std::pair<std::size_t, std::uint32_t> cases[] = {
      {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {20, 32}, {33, 48}, {3248, 3248}};
  for (const auto &[size, block] : cases) {
    EXPECT_EQ(PoolBlockSizeFor(size), block) << size;
  }
  // The engine's own pooled records on this platform.
  EXPECT_EQ(PoolBlockSizeFor(sizeof(TAdditionalRefAndWeakCount)), 16u);
  // Two 32-bit counts and four pointers (owner, next, memory and the heap that gave it).
  EXPECT_EQ(PoolBlockSizeFor(sizeof(TStackBasedAllocator::TChunk)), 48u);
}

using PoolAllocation = ThreadLocalServicesTest;

TEST_F(PoolAllocation, ObjectsOfAClassComeFromItsPoolAndGoBack) {
  auto *pool = TPoolAllocation<TSmallRecord>::GetInstance();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetBlockPool().GetBlockSize(), 32u);
  const std::int32_t before = pool->GetLiveCount();
  auto *first = new TSmallRecord();
  auto *second = new TSmallRecord();
  EXPECT_EQ(pool->GetLiveCount(), before + 2);
  EXPECT_EQ(TPoolAllocation<TSmallRecord>::GetInstance(), pool);
  delete second;
  delete first;
  TSmallRecord *null = nullptr;
  delete null;
  EXPECT_EQ(pool->GetLiveCount(), before);
  // The block freed last comes back first.
  auto *again = new TSmallRecord();
  EXPECT_EQ(again, first);
  delete again;

  auto *mono = new TMonoRecord{2.5};
  EXPECT_EQ(TPoolAllocationMonoThread<TMonoRecord>::GetInstance()->GetLiveCount(), 1);
  delete mono;
  EXPECT_EQ(TPoolAllocationMonoThread<TMonoRecord>::GetInstance()->GetLiveCount(), 0);
}

TEST_F(PoolAllocation, OnlyTheFirstNewMakesThePool) {
  using TPool = TPoolAllocation<TLazyRecord>;
  TLazyRecord *null = nullptr;
  delete null;
  EXPECT_EQ(TLazyRecord::ReleaseFreePoolChunks(), 0u);
  TLazyRecord::ReleaseAllPoolChunks();
  EXPECT_EQ(TPool::GetExisting(), nullptr);
  auto *record = new TLazyRecord();
  TPool *pool = TPool::GetExisting();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(TPool::GetInstance(), pool);
  delete record;
  // Every block free again: the class's maintenance entry gives its chunk back.
  EXPECT_EQ(TLazyRecord::ReleaseFreePoolChunks(), 32u * 32u);
}

TEST_F(PoolAllocation, AClassTooLargeForTheInheritedPoolIsRefused) {
  EXPECT_THROW(new TLargerRecord(), std::bad_alloc);
}

TEST_F(PoolAllocation, RegionSegregatedClassesShareThePoolOfTheirSizeClass) {
  TShapeBase *a = new TShapeA();
  TShapeBase *b = new TShapeB();
  TShapeBase *c = new TShapeC();
  auto *pool48 = TPoolAllocationRegionSegregated<48, TShapeBase>::GetInstance();
  auto *pool64 = TPoolAllocationRegionSegregated<64, TShapeBase>::GetInstance();
  EXPECT_EQ(PoolBlockSizeFor(sizeof(TShapeA)), 48u);
  EXPECT_EQ(PoolBlockSizeFor(sizeof(TShapeB)), 48u);
  EXPECT_EQ(pool48->GetLiveCount(), 2);
  EXPECT_EQ(pool64->GetLiveCount(), 1);
  EXPECT_EQ(reinterpret_cast<char *>(b) - reinterpret_cast<char *>(a), 48);
  // Deleting through the base reaches each class's own release.
  delete a;
  delete b;
  delete c;
  EXPECT_EQ(pool48->GetLiveCount(), 0);
  EXPECT_EQ(pool64->GetLiveCount(), 0);
}

TEST(PoolLeakReport, APoolDestroyedWithLiveBlocksWritesOneLine) {
  TestSupport::StartThreadLocalServices();
  struct TCase {
    const char *kind;
    std::function<void(int live)> run;
  };
  const TCase cases[] = {
      {"TUntypedPoolAllocation",
       [](int live) {
         TUntypedPoolAllocation<> pool(32);
         for (int i = 0; i < live; ++i) {
           pool.Allocate();
         }
       }},
      {"TUntypedPoolAllocationMonoThread",
       [](int live) {
         TUntypedPoolAllocationMonoThread<> pool(32);
         for (int i = 0; i < live; ++i) {
           pool.Allocate();
         }
       }},
      {"TUntypedPoolAllocationThreadLocal",
       [](int live) {
         TUntypedPoolAllocationThreadLocal<> pool(32);
         for (int i = 0; i < live; ++i) {
           pool.Allocate();
         }
       }},
  };
  for (const TCase &c : cases) {
    TestSupport::DebugOutputCapture capture;
    c.run(3);
    // The pool is named by its untyped kind's run-time type name, as the platform spells it:
    // the kind and its domain tag are in it.
    const std::string text = capture.Text();
    const std::string prefix = "le pool ";
    const std::string suffix = " contient encore 3 blocs lors de sa destruction!\n";
    ASSERT_GT(text.size(), prefix.size() + suffix.size()) << text;
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << text;
    const std::string type =
        text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    EXPECT_NE(type.find(std::string(c.kind) + "<"), std::string::npos) << type;
    EXPECT_NE(type.find("TMemoryDomainTag"), std::string::npos) << type;
    capture.Clear();
    c.run(0);
    EXPECT_EQ(capture.Text(), "");
  }
}

TEST(PoolLifecycle, TheRegistryDeletesAClassPoolAtShutdownAndItIsNotMadeAgain) {
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild([] {
    Meta::CreateSingletonRegistry();
    TestSupport::StartThreadLocalServices();
    const std::size_t before = Meta::RegisteredSingletonCount();
    auto *kept = new TSmallRecord();
    auto *pool = TPoolAllocation<TSmallRecord>::GetInstance();
    EXPECT_TRUE(Meta::IsSingletonRegistered(pool));
    EXPECT_EQ(Meta::RegisteredSingletonCount(), before + 1);
    // As the core clean-up does before the registry goes: the spare chunk's record is pooled too.
    TStackBasedChunkManager::GetInstance().ReleaseSpareChunk();
    TestSupport::DebugOutputCapture capture;
    Meta::DestroySingletonRegistry();
    EXPECT_EQ(capture.Count("contient encore 1 blocs lors de sa destruction!"), 1u);
    EXPECT_EQ(TPoolAllocation<TSmallRecord>::GetInstance(), nullptr);
    // A late delete finds no pool and does nothing; a late new fails.
    delete kept;
    EXPECT_THROW(new TSmallRecord(), std::bad_alloc);
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

using PoolAllocationThreadLocal = ThreadLocalServicesTest;

TEST_F(PoolAllocationThreadLocal, EachThreadHasItsOwnPool) {
  auto *pool = TPoolAllocationThreadLocal<TThreadLocalRecord>::GetInstance();
  TBlockPool *mainPool = &pool->GetThreadPool();
  TBlockPool *otherPool = nullptr;
  TestSupport::RunOnRegisteredThread([&] {
    otherPool = &pool->GetThreadPool();
    EXPECT_EQ(&pool->GetThreadPool(), otherPool);
  });
  EXPECT_NE(mainPool, otherPool);
  EXPECT_EQ(&pool->GetThreadPool(), mainPool);
  EXPECT_EQ(pool->GetBlockSize(), 48u);
}

TEST_F(PoolAllocationThreadLocal, ABlockFreedOnAnotherThreadOutlivesItsAllocatingThread) {
  auto *pool = TPoolAllocationThreadLocal<TThreadLocalRecord>::GetInstance();
  const std::int32_t before = pool->GetLiveCount();
  TThreadLocalRecord *record = nullptr;
  TestSupport::RunOnRegisteredThread([&] {
    record = new TThreadLocalRecord();
    std::memset(record->Bytes, 'A', sizeof(record->Bytes));
  });
  // Its thread has ended: the block's chunk must still be there.
  EXPECT_EQ(pool->GetLiveCount(), before + 1);
  EXPECT_EQ(record->Bytes[0], 'A');
  TestSupport::RunOnRegisteredThread([&] {
    delete record;
    EXPECT_EQ(pool->GetLiveCount(), before);
    // The freeing thread reuses the block.
    auto *again = new TThreadLocalRecord();
    EXPECT_EQ(again, record);
    std::memset(again->Bytes, 'B', sizeof(again->Bytes));
    delete again;
  });
  EXPECT_EQ(pool->GetLiveCount(), before);
}

TEST_F(PoolAllocationThreadLocal, APoolLeftByAnEndedThreadGoesToTheNextThread) {
  TUntypedPoolAllocationThreadLocal<> pool(24);
  TBlockPool *first = nullptr;
  TestSupport::RunOnRegisteredThread([&] { first = &pool.GetThreadPool(); });
  EXPECT_EQ(pool.GetRetiredPoolCount(), 1u);
  TestSupport::RunOnRegisteredThread([&] {
    EXPECT_EQ(&pool.GetThreadPool(), first);
    EXPECT_EQ(pool.GetRetiredPoolCount(), 0u);
  });
  EXPECT_EQ(pool.GetRetiredPoolCount(), 1u);
}

TEST_F(PoolAllocationThreadLocal, AnUnregisteredThreadFailsLoudly) {
  TUntypedPoolAllocationThreadLocal<> pool(24);
  bool refused = false;
  std::thread thread([&] {
    try {
      pool.Allocate();
    } catch (const EException &) {
      refused = true;
    }
  });
  thread.join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(pool.GetLiveCount(), 0);
}

} // namespace
} // namespace Qelvane
