// The units' per-tick passes against what a programmer would write instead: the state-machine
// service's run of a row of unit states (whose registrations made during the run wait for its
// end) against a loop over a std::vector of std::unique_ptr states, plain and over a snapshot of
// the vector (the plain way to get the same rule), and the walk of a unit list that survives
// deaths (TBaseUniteList) against a std::vector of unit pointers, testing one flag of each unit.
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteList.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/ModularUnitState.h"
#include "ia/unit/StateMachineService.h"
#include "ia/world/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

// A state's tick that does a unit's worth of nothing: counting keeps the call alive.
class TickPassState final : public TModularUnitState {
public:
  explicit TickPassState(IUnitStateStack *module, std::uint64_t *ticks)
      : TModularUnitState(module), Ticks(ticks) {}
  void OnTick() override { ++*Ticks; }

private:
  std::uint64_t *Ticks;
};

class TickPassStack final : public IUnitStateStack {
public:
  TModularUnitId GetUnitId() const override { return {}; }
  evector<TModularUnitState *> &GetStates() override { return States; }
  TModularUnitState *CreateState(std::uint16_t) override { return nullptr; }
  evector<TModularUnitState *> States;
};

void BM_StateServiceRunRow(benchmark::State &state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  StateMachine::TStateMachineService service(1);
  TickPassStack stack;
  std::uint64_t ticks = 0;
  std::vector<std::unique_ptr<TickPassState>> owned;
  for (std::uint32_t i = 0; i < count; ++i) {
    owned.push_back(std::make_unique<TickPassState>(&stack, &ticks));
    service.RegisterState(owned.back().get(), 0);
  }
  for (auto _ : state) {
    service.RunRow(0);
  }
  benchmark::DoNotOptimize(ticks);
  service.ClearRows();
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_VectorOfUniquePtrLoop(benchmark::State &state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  TickPassStack stack;
  std::uint64_t ticks = 0;
  std::vector<std::unique_ptr<TModularUnitState>> states;
  for (std::uint32_t i = 0; i < count; ++i) {
    states.push_back(std::make_unique<TickPassState>(&stack, &ticks));
  }
  for (auto _ : state) {
    for (const std::unique_ptr<TModularUnitState> &s : states) {
      s->OnTick();
    }
  }
  benchmark::DoNotOptimize(ticks);
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_VectorSnapshotLoop(benchmark::State &state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  TickPassStack stack;
  std::uint64_t ticks = 0;
  std::vector<std::unique_ptr<TModularUnitState>> owned;
  std::vector<TModularUnitState *> states;
  for (std::uint32_t i = 0; i < count; ++i) {
    owned.push_back(std::make_unique<TickPassState>(&stack, &ticks));
    states.push_back(owned.back().get());
  }
  for (auto _ : state) {
    const std::vector<TModularUnitState *> snapshot = states;
    for (TModularUnitState *s : snapshot) {
      s->OnTick();
    }
  }
  benchmark::DoNotOptimize(ticks);
  state.SetItemsProcessed(state.iterations() * count);
}

// A world of the tactical game with `count` units, one in three carrying flag 94.
struct TickPassUnits {
  explicit TickPassUnits(std::uint32_t count) {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(kGameTypeKordane);
    World = std::make_unique<TWorld>();
    TModularUnitIdAllocatorBank::Create(nullptr);
    for (std::uint32_t i = 0; i < count; ++i) {
      Units.push_back(std::make_unique<TBaseUnite>(true));
      if (i % 3 == 0) {
        Units.back()->SetStatusFlag(94);
      }
    }
  }
  ~TickPassUnits() {
    Units.clear();
    TModularUnitIdAllocatorBank::Destroy();
    World.reset();
    SetGameType(0);
    SetSimulationThreadId(0);
  }
  std::unique_ptr<TWorld> World;
  std::vector<std::unique_ptr<TBaseUnite>> Units;
};

void BM_UnitListWalk(benchmark::State &state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  TickPassUnits units(count);
  TBaseUniteList list;
  for (const std::unique_ptr<TBaseUnite> &unit : units.Units) {
    list.Add(unit.get());
  }
  for (auto _ : state) {
    std::uint32_t marked = 0;
    TBaseUniteList::TIterator it(list);
    while (it.Next()) {
      marked += it.Get()->HasStatusFlag(94) ? 1 : 0;
    }
    benchmark::DoNotOptimize(marked);
  }
  list.Clear();
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_VectorOfUnitPointersWalk(benchmark::State &state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  TickPassUnits units(count);
  std::vector<TBaseUnite *> list;
  for (const std::unique_ptr<TBaseUnite> &unit : units.Units) {
    list.push_back(unit.get());
  }
  for (auto _ : state) {
    std::uint32_t marked = 0;
    for (TBaseUnite *unit : list) {
      marked += unit->HasStatusFlag(94) ? 1 : 0;
    }
    benchmark::DoNotOptimize(marked);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_StateServiceRunRow)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_VectorOfUniquePtrLoop)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_VectorSnapshotLoop)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_UnitListWalk)->Arg(64)->Arg(1024)->Arg(4096);
BENCHMARK(BM_VectorOfUnitPointersWalk)->Arg(64)->Arg(1024)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
