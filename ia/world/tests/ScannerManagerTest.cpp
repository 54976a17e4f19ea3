#include "core/commandbuffers/tests/ScopedCommandBufferWorkers.h"
#include "core/platform/Thread.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/world/ScannerManager.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Qelvane::IA::Scanner {
namespace {

// A scanner whose result mixes the launch seed, its unit and what it reads of the side lists and
// of the other units' committed levels; it checks the launch's phases and its context.
class FakeScanner final : public TModuleInstance, public IScannerModule {
public:
  void PrepareScan(float, const TModuleTableView &, const TModuleTableView &) override {
    Prepared = true;
  }
  void ScanReverse(const TScannerProcessAndLaunchScanReverse &job,
                   TKordaneScannerThreadLocalBatchContext &context) override {
    if (!Prepared || Completed || context.GetThreadId() != Platform::CurrentThreadId() ||
        (context.GetIndex() != TKordaneScannerThreadLocalBatchContext::kStrayIndex &&
         context.GetIndex() >= TScannerManager::GetInstance()->GetContextCount())) {
      Faults.fetch_add(1);
    }
    std::uint64_t value = std::uint64_t(std::uint32_t(job.Seed)) * 2654435761u + Unit;
    for (std::uint32_t side = 0; side < kSideCount; ++side) {
      for (TModularUnitId other : (*job.SideUnitLists)[side]) {
        if (side != Side && Levels != nullptr) {
          value = value * 31 + (*Levels)[other.GetSlot()] + other.GetSlot();
        }
      }
    }
    Result = value;
    ++Scans;
  }
  void CompleteScan(float) override { Completed = true; }

  std::uint32_t Unit = 0;
  std::uint32_t Side = 0;
  const std::vector<std::uint32_t> *Levels = nullptr;
  bool Prepared = false;
  bool Completed = false;
  std::uint64_t Result = 0;
  int Scans = 0;
  static inline std::atomic<int> Faults{0};
};

// Tables of n scanning units in two sides, units by slot.
class FakeTables final : public IScanTableSource {
public:
  explicit FakeTables(std::uint32_t n) : Scanners(n), Table(n, nullptr), Ids(n) {
    for (std::uint32_t i = 0; i < n; ++i) {
      Scanners[i].Unit = i;
      Scanners[i].Side = i % 2;
      Scanners[i].Levels = &Levels;
      Table[i] = &Scanners[i];
      Ids[i] = TModularUnitId(std::int32_t(i));
      Levels.push_back((i * 7) % 3);
    }
  }
  TModuleTableView GetScannerModules() const override {
    return {Table.data(), std::uint32_t(Table.size())};
  }
  evector<TModularUnitId> GetScannerUnits() const override {
    evector<TModularUnitId> ids;
    for (TModularUnitId id : Ids) {
      ids.push_back(id);
    }
    return ids;
  }
  TModuleTableView GetVisibilityModules() const override { return GetScannerModules(); }
  TModuleTableView GetPositionModules() const override { return {}; }
  TSideUnitLists Sides() const {
    TSideUnitLists sides;
    for (std::uint32_t i = 0; i < Ids.size(); ++i) {
      sides[i % 2].push_back(Ids[i]);
    }
    return sides;
  }

  std::vector<FakeScanner> Scanners;
  std::vector<TModuleInstance *> Table;
  std::vector<TModularUnitId> Ids;
  std::vector<std::uint32_t> Levels;
};

TEST(ScannerManager, TwelveUnitsMakeThreeBatchesOfFiveAtMost) {
  using B = TScannerManager::TBatch;
  struct Case {
    std::uint32_t Count, Size;
    std::vector<B> Batches;
  };
  const Case cases[] = {
      {12, 5, {{0, 5}, {5, 5}, {10, 2}}},
      {10, 5, {{0, 5}, {5, 5}}},
      {3, 0, {{0, 3}}},
      {0, 5, {}},
  };
  for (const Case &c : cases) {
    const evector<B> batches = TScannerManager::CutIntoBatches(c.Count, c.Size);
    EXPECT_EQ(std::vector<B>(batches.begin(), batches.end()), c.Batches) << c.Count;
  }
}

TEST(ScannerManager, NoScanningUnitMakesNoPortButStillDrawsOnce) {
  TScopedCommandBufferWorkers system(2);
  WorldTest::WorldScope scope;
  TScannerManager *manager = TScannerManager::GetInstance();
  ASSERT_NE(manager, nullptr) << "the world's updater makes it";
  EXPECT_EQ(manager->GetContextCount(), 3u) << "the launcher's and one per worker";
  TRandomGenerator expected = scope.World->GetRandomGenerator();
  expected.NextUnit();
  FakeTables none(0);
  manager->VirtualLaunchScan(none, none.Sides());
  EXPECT_EQ(manager->GetPortCount(), 0u);
  const TRandomGenerator &after = scope.World->GetRandomGenerator();
  EXPECT_EQ(after.GetSeed1(), expected.GetSeed1());
  EXPECT_EQ(after.GetSeed2(), expected.GetSeed2());
  EXPECT_EQ(after.GetSeed3(), expected.GetSeed3());
}

TEST(ScannerManager, EveryScannerIsPreparedScannedOnceAndCompletedAndGoneOnesAreSkipped) {
  TScopedCommandBufferWorkers system(3);
  WorldTest::WorldScope scope;
  TScannerManager *manager = TScannerManager::GetInstance();
  FakeTables tables(12);
  tables.Table[4] = nullptr; // its module left before the launch
  FakeScanner::Faults = 0;
  manager->VirtualLaunchScan(tables, tables.Sides());
  EXPECT_EQ(manager->GetPortCount(), 1u);
  for (std::uint32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(tables.Scanners[i].Scans, i == 4 ? 0 : 1) << i;
    EXPECT_EQ(tables.Scanners[i].Completed, i != 4) << i;
  }
  EXPECT_EQ(FakeScanner::Faults.load(), 0);
  EXPECT_NE(manager->FindContext(Platform::CurrentThreadId()), nullptr)
      << "the launching thread has its own context";
}

TEST(ScannerManager, ABatchOnAThreadWithoutABoundContextStillGetsOne) {
  TScopedCommandBufferWorkers system(0);
  WorldTest::WorldScope scope;
  TScannerManager *manager = TScannerManager::GetInstance();
  ASSERT_EQ(manager->GetContextCount(), 1u);
  FakeTables tables(7);
  TSideUnitLists sides = tables.Sides();
  for (FakeScanner &scanner : tables.Scanners) {
    scanner.Prepared = true;
  }
  TScannerProcessAndLaunchScanReverse job;
  job.ScannerModules = tables.GetScannerModules();
  job.UnitIds = tables.Ids.data();
  job.UnitCount = 7;
  job.SideUnitLists = &sides;
  FakeScanner::Faults = 0;
  std::thread stranger([&] { manager->ProcessBatch(&job, 0, 7); });
  stranger.join();
  EXPECT_EQ(FakeScanner::Faults.load(), 0);
  EXPECT_EQ(tables.Scanners[6].Scans, 1);
}

// Results of a 100-unit scan over several launches, with the world's generator after them.
std::vector<std::uint64_t> ScanWithWorkers(std::uint32_t workers, std::uint32_t &seed1) {
  TScopedCommandBufferWorkers system(workers);
  WorldTest::WorldScope scope;
  scope.World->SetSeed(1234);
  TScannerManager *manager = TScannerManager::GetInstance();
  FakeTables tables(100);
  std::vector<std::uint64_t> results;
  for (int launch = 0; launch < 5; ++launch) {
    for (FakeScanner &scanner : tables.Scanners) {
      scanner.Prepared = scanner.Completed = false;
    }
    // What the scan reads is what the previous launch committed.
    for (std::uint32_t i = 0; i < tables.Levels.size(); ++i) {
      tables.Levels[i] = std::uint32_t(tables.Scanners[i].Result % 3);
    }
    manager->VirtualLaunchScan(tables, tables.Sides());
    for (const FakeScanner &scanner : tables.Scanners) {
      results.push_back(scanner.Result);
    }
  }
  seed1 = scope.World->GetRandomGenerator().GetSeed1();
  return results;
}

TEST(ScannerManagerDeterminism, OneTwoAndEightWorkersGiveTheSameResults) {
  FakeScanner::Faults = 0;
  std::uint32_t seedOne = 0, seedTwo = 0, seedEight = 0;
  const std::vector<std::uint64_t> one = ScanWithWorkers(1, seedOne);
  EXPECT_EQ(ScanWithWorkers(2, seedTwo), one);
  EXPECT_EQ(ScanWithWorkers(8, seedEight), one);
  EXPECT_EQ(seedTwo, seedOne);
  EXPECT_EQ(seedEight, seedOne);
  EXPECT_EQ(FakeScanner::Faults.load(), 0);
}

} // namespace
} // namespace Qelvane::IA::Scanner
