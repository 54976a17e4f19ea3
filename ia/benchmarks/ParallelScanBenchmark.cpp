// The visibility scan's parallel loop against the plain loop a programmer would write instead: a
// battle's worth of scanners, each counting the enemies inside its sight over every unit's
// position (the reverse scan's candidate gathering without terrain), run by the scanner manager
// in batches on 1 and 8 workers, and by a serial for loop over the same scanners.
#include "core/commandbuffers/tests/ScopedCommandBufferWorkers.h"
#include "core/math/QelVector.h"
#include "core/runtime/ThreadLocalStorageManager.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/world/ScannerManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

// Units of a large battle, two sides mixed, on a square of 20000 units with a sight of 3000.
constexpr std::uint32_t kScanBenchUnits = 2000;
constexpr float kScanBenchField = 20000.0f;
constexpr float kScanBenchSight = 3000.0f;

struct ScanBenchField {
  std::vector<Vector3> Positions;
  std::vector<std::uint32_t> Sides;
};

class ScanBenchScanner final : public TModuleInstance, public Scanner::IScannerModule {
public:
  void PrepareScan(float, const TModuleTableView &, const TModuleTableView &) override {}
  void ScanReverse(const Scanner::TScannerProcessAndLaunchScanReverse &,
                   Scanner::TKordaneScannerThreadLocalBatchContext &) override {
    Count();
  }
  void CompleteScan(float) override {}
  void Count() {
    const Vector3 own = Field->Positions[Unit];
    std::uint32_t seen = 0;
    for (std::uint32_t i = 0; i < Field->Positions.size(); ++i) {
      const float dx = Field->Positions[i].x - own.x;
      const float dy = Field->Positions[i].y - own.y;
      seen += Field->Sides[i] != Field->Sides[Unit] &&
              dx * dx + dy * dy <= kScanBenchSight * kScanBenchSight;
    }
    Seen = seen;
  }
  const ScanBenchField *Field = nullptr;
  std::uint32_t Unit = 0;
  std::uint32_t Seen = 0;
};

struct ScanBenchBattle {
  ScanBenchBattle() : Scanners(kScanBenchUnits), Table(kScanBenchUnits), Ids(kScanBenchUnits) {
    std::uint32_t state = 12345;
    const auto next = [&] {
      state = state * 1664525u + 1013904223u;
      return float(state >> 8) / float(1u << 24) * kScanBenchField;
    };
    for (std::uint32_t i = 0; i < kScanBenchUnits; ++i) {
      Field.Positions.push_back(Vector3{next(), next(), 0.0f});
      Field.Sides.push_back(i % 2);
    }
    for (std::uint32_t i = 0; i < kScanBenchUnits; ++i) {
      Scanners[i].Field = &Field;
      Scanners[i].Unit = i;
      Table[i] = &Scanners[i];
      Ids[i] = TModularUnitId(std::int32_t(i));
    }
    Job.ScannerModules = {Table.data(), kScanBenchUnits};
    Job.UnitIds = Ids.data();
    Job.UnitCount = kScanBenchUnits;
  }
  ScanBenchField Field;
  std::vector<ScanBenchScanner> Scanners;
  std::vector<TModuleInstance *> Table;
  std::vector<TModularUnitId> Ids;
  Scanner::TScannerProcessAndLaunchScanReverse Job;
};

void BM_ScanPlainLoop(benchmark::State &state) {
  ScanBenchBattle battle;
  for (auto _ : state) {
    for (ScanBenchScanner &scanner : battle.Scanners) {
      scanner.Count();
    }
    benchmark::DoNotOptimize(battle.Scanners.back().Seen);
  }
}
BENCHMARK(BM_ScanPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_ScanManagerWorkers(benchmark::State &state) {
  // The command-buffer workers keep their data in thread-local slots; the manager lives for the
  // whole program.
  if (TThreadLocalStorageManager::GetInstance() == nullptr) {
    new TThreadLocalStorageManager();
  }
  TScopedCommandBufferWorkers workers(std::uint32_t(state.range(0)));
  auto manager = std::make_unique<Scanner::TScannerManager>();
  ScanBenchBattle battle;
  for (auto _ : state) {
    manager->RunParallelLoop(Scanner::TScannerManager::kLoopLabel, battle.Job,
                             Scanner::TScannerManager::kBatchSize, kScanBenchUnits);
    benchmark::DoNotOptimize(battle.Scanners.back().Seen);
  }
}
BENCHMARK(BM_ScanManagerWorkers)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
