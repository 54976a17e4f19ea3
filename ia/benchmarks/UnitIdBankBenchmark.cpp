// Unit handles and movement events against what a programmer would reach for instead.
//   Resolving handles: the bank's page tables vs std::unordered_map and absl::flat_hash_map from
//   handle to unit, over a battle's worth of units looked up in a scattered order.
//   Handle churn: AllocateId + RegisterUnit + UnregisterUnit + ReleaseId vs an unordered_map
//   insert/erase with a counter for new keys.
//   Movement events: a tick's few events in TMovementEventList (four in place) vs std::vector
//   and absl::InlinedVector<.., 4>, cleared every tick.
#include "core/runtime/CoreStartup.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/MovementEventList.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

// A page of units and the handles to look up, in a scattered but fixed order.
struct BankBenchUnits {
  explicit BankBenchUnits(std::size_t count) {
    TModularUnitIdAllocatorBank::Create(nullptr);
    for (std::size_t i = 0; i < count; ++i) {
      const TModularUnitId id = TModularUnitIdAllocatorBank::GetInstance()->AllocateId(0);
      Units.push_back(std::make_unique<TModularUnitInstance>(id, false));
      TModularUnitIdAllocatorBank::GetInstance()->RegisterUnit(id, Units.back().get());
    }
    for (std::size_t i = 0; i < count; ++i) {
      Lookups.push_back(Units[(i * 7919) % count]->GetModularUnitId());
    }
  }
  ~BankBenchUnits() { TModularUnitIdAllocatorBank::Destroy(); }
  std::vector<std::unique_ptr<TModularUnitInstance>> Units;
  std::vector<TModularUnitId> Lookups;
};

void BM_UnitBankResolve(benchmark::State &state) {
  BankBenchUnits units(static_cast<std::size_t>(state.range(0)));
  const TModularUnitIdAllocatorBank &bank = *TModularUnitIdAllocatorBank::GetInstance();
  for (auto _ : state) {
    for (TModularUnitId id : units.Lookups) {
      benchmark::DoNotOptimize(bank.Resolve(id));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnitBankResolve)->Arg(2000)->Arg(20000);

template <class Map> void BankBenchMapResolve(benchmark::State &state) {
  BankBenchUnits units(static_cast<std::size_t>(state.range(0)));
  Map map;
  for (const auto &unit : units.Units) {
    map.emplace(unit->GetModularUnitId().GetHandle(), unit.get());
  }
  for (auto _ : state) {
    for (TModularUnitId id : units.Lookups) {
      auto found = map.find(id.GetHandle());
      benchmark::DoNotOptimize(found != map.end() ? found->second : nullptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_StdUnorderedMapResolve(benchmark::State &state) {
  BankBenchMapResolve<std::unordered_map<std::int32_t, TModularUnitInstance *>>(state);
}
void BM_AbslFlatHashMapResolve(benchmark::State &state) {
  BankBenchMapResolve<absl::flat_hash_map<std::int32_t, TModularUnitInstance *>>(state);
}
BENCHMARK(BM_StdUnorderedMapResolve)->Arg(2000)->Arg(20000);
BENCHMARK(BM_AbslFlatHashMapResolve)->Arg(2000)->Arg(20000);

// One unit dies and one is born per iteration, on a page of 2000 live units.
void BM_UnitBankChurn(benchmark::State &state) {
  BankBenchUnits units(2000);
  TModularUnitIdAllocatorBank &bank = *TModularUnitIdAllocatorBank::GetInstance();
  TModularUnitInstance *unit = units.Units[1000].get();
  TModularUnitId id = unit->GetModularUnitId();
  for (auto _ : state) {
    bank.UnregisterUnit(id, unit);
    bank.ReleaseId(id);
    id = bank.AllocateId(0);
    bank.RegisterUnit(id, unit);
  }
}
BENCHMARK(BM_UnitBankChurn);

void BM_StdUnorderedMapChurn(benchmark::State &state) {
  BankBenchUnits units(2000);
  std::unordered_map<std::int32_t, TModularUnitInstance *> map;
  for (const auto &unit : units.Units) {
    map.emplace(unit->GetModularUnitId().GetHandle(), unit.get());
  }
  std::int32_t next = 2000;
  std::int32_t id = 1000;
  for (auto _ : state) {
    map.erase(id);
    id = next++;
    map.emplace(id, units.Units[1000].get());
  }
}
BENCHMARK(BM_StdUnorderedMapChurn);

// A tick of a moving unit: three events, read back, cleared.
void BM_MovementEventList(benchmark::State &state) {
  TMovementEventList list;
  for (auto _ : state) {
    list.AddEvent(TMovementEvent::kVitesseNonNulle, 0);
    list.AddEvent(TMovementEvent::kStarted, -1);
    list.AddEvent(TMovementEvent::kFinished, 7);
    benchmark::DoNotOptimize(list.HasStarted());
    list.ClearEvents();
  }
}
BENCHMARK(BM_MovementEventList);

template <class Vector> void MovementBenchVector(benchmark::State &state) {
  Vector list;
  for (auto _ : state) {
    list.push_back(TMovementEvent{TMovementEvent::kVitesseNonNulle, 0});
    list.push_back(TMovementEvent{TMovementEvent::kStarted, -1});
    list.push_back(TMovementEvent{TMovementEvent::kFinished, 7});
    bool started = false;
    for (const TMovementEvent &event : list) {
      started |= event.Code == TMovementEvent::kStarted;
    }
    benchmark::DoNotOptimize(started);
    list.clear();
  }
}
void BM_StdVectorMovementEvents(benchmark::State &state) {
  MovementBenchVector<std::vector<TMovementEvent>>(state);
}
void BM_AbslInlinedVectorMovementEvents(benchmark::State &state) {
  MovementBenchVector<absl::InlinedVector<TMovementEvent, 4>>(state);
}
BENCHMARK(BM_StdVectorMovementEvents);
BENCHMARK(BM_AbslInlinedVectorMovementEvents);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::QelCoreCleanup();
  return 0;
}
