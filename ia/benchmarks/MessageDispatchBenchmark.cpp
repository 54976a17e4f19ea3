// The simulation's two message systems against what a programmer would reach for instead, on the
// pattern of a tick: many subscribers each following one unit, a burst of messages about some of
// them, delivered at the end of the tick.
//   token dispatcher (unit filter alone, or with a shared type filter) vs std::unordered_multimap<unit, std::function> and a std::function list
//   that tests every subscriber against every message;
//   typed dispatcher vs std::unordered_map<kind, std::vector<record>>.
#include "core/runtime/FastToken.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;
using namespace Qelvane::IA::Message;

// Subscribers (units followed) and messages per tick.
constexpr int kSubscribers = 256;
constexpr int kMessagesPerTick = 128;

struct BenchCounter {
  std::uint64_t Received = 0;
  void On(const TMessage &) { ++Received; }
};

TModularUnitId BenchUnit(int i) {
  return TModularUnitId::FromPageAndSlot(static_cast<std::uint16_t>(i % 3),
                                         static_cast<std::uint16_t>(i));
}

// Subscriptions on the unit alone (the multimap's case) when state.range(0) is 0; on the unit and
// the presence of a damage token, a type filter every subscription shares, when it is 1.
void BM_TokenDispatcher(benchmark::State &state) {
  const bool withTypeFilter = state.range(0) != 0;
  TMessageDispatcher dispatcher;
  BenchCounter counter;
  std::vector<TModularUnitId> values(kSubscribers);
  std::vector<std::unique_ptr<TTokenValueFilterConstructor<THiddenIdentifierFor_UniteCible,
                                                           TokenComparator_Equal>>>
      filters;
  const TTokenTypeFilterConstructor<THiddenIdentifierFor_Damages> damages;
  for (int i = 0; i < kSubscribers; ++i) {
    values[i] = BenchUnit(i);
    filters.push_back(std::make_unique<TTokenValueFilterConstructor<THiddenIdentifierFor_UniteCible,
                                                                    TokenComparator_Equal>>(values[i]));
    if (withTypeFilter) {
      dispatcher.Subscribe(*filters.back() && damages, &BenchCounter::On, &counter, 1);
    } else {
      dispatcher.Subscribe(*filters.back(), &BenchCounter::On, &counter, 1);
    }
  }
  for (auto _ : state) {
    for (int m = 0; m < kMessagesPerTick; ++m) {
      const TModularUnitId unit = BenchUnit((m * 7) % kSubscribers);
      const float amount = 1.0f;
      TTokenConstructor<THiddenIdentifierFor_UniteCible> a(unit);
      TTokenConstructor<THiddenIdentifierFor_Damages> b(amount);
      dispatcher.Post(TCompositionConstructor(a, b));
    }
    dispatcher.DispatchAll();
  }
  benchmark::DoNotOptimize(counter.Received);
  state.SetItemsProcessed(state.iterations() * kMessagesPerTick);
}
BENCHMARK(BM_TokenDispatcher)->Arg(0)->Arg(1);

struct BenchStdMessage {
  std::int32_t Unit;
  float Damages;
};

void BM_StdUnorderedMultimapDispatcher(benchmark::State &state) {
  std::uint64_t received = 0;
  std::unordered_multimap<std::int32_t, std::function<void(const BenchStdMessage &)>> table;
  for (int i = 0; i < kSubscribers; ++i) {
    table.emplace(BenchUnit(i).GetHandle(), [&received](const BenchStdMessage &) { ++received; });
  }
  std::vector<BenchStdMessage> queue;
  for (auto _ : state) {
    for (int m = 0; m < kMessagesPerTick; ++m) {
      queue.push_back({BenchUnit((m * 7) % kSubscribers).GetHandle(), 1.0f});
    }
    for (const BenchStdMessage &message : queue) {
      auto range = table.equal_range(message.Unit);
      for (auto it = range.first; it != range.second; ++it) {
        it->second(message);
      }
    }
    queue.clear();
  }
  benchmark::DoNotOptimize(received);
  state.SetItemsProcessed(state.iterations() * kMessagesPerTick);
}
BENCHMARK(BM_StdUnorderedMultimapDispatcher);

void BM_StdFunctionListDispatcher(benchmark::State &state) {
  std::uint64_t received = 0;
  std::vector<std::function<void(const BenchStdMessage &)>> subscribers;
  for (int i = 0; i < kSubscribers; ++i) {
    const std::int32_t wanted = BenchUnit(i).GetHandle();
    subscribers.emplace_back([wanted, &received](const BenchStdMessage &message) {
      if (message.Unit == wanted) {
        ++received;
      }
    });
  }
  std::vector<BenchStdMessage> queue;
  for (auto _ : state) {
    for (int m = 0; m < kMessagesPerTick; ++m) {
      queue.push_back({BenchUnit((m * 7) % kSubscribers).GetHandle(), 1.0f});
    }
    for (const BenchStdMessage &message : queue) {
      for (const auto &subscriber : subscribers) {
        subscriber(message);
      }
    }
    queue.clear();
  }
  benchmark::DoNotOptimize(received);
  state.SetItemsProcessed(state.iterations() * kMessagesPerTick);
}
BENCHMARK(BM_StdFunctionListDispatcher);

void BM_TypedDispatcher(benchmark::State &state) {
  TMaskorrMessageDispatcher dispatcher;
  double total = 0;
  for (auto _ : state) {
    for (int m = 0; m < kMessagesPerTick; ++m) {
      TIATakeDamageMessage message;
      message.Target = BenchUnit(m);
      message.Amount = 1.0f;
      dispatcher.Post(message, false);
    }
    TMessageBufferImpl<TIATakeDamageMessage> local;
    dispatcher.TakeBuffer(local);
    for (std::uint32_t i = 0; i < local.GetCount(); ++i) {
      total += local[i].Amount;
    }
    dispatcher.DeleteCurrentBuffers();
    dispatcher.Flip();
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kMessagesPerTick);
}
BENCHMARK(BM_TypedDispatcher);

void BM_StdUnorderedMapOfVectors(benchmark::State &state) {
  std::unordered_map<std::uint32_t, std::vector<BenchStdMessage>> sets[2];
  int current = 0;
  const std::uint32_t kind = 27;
  double total = 0;
  for (auto _ : state) {
    for (int m = 0; m < kMessagesPerTick; ++m) {
      sets[current][kind].push_back({BenchUnit(m).GetHandle(), 1.0f});
    }
    std::vector<BenchStdMessage> local;
    auto found = sets[current].find(kind);
    if (found != sets[current].end()) {
      local.swap(found->second);
    }
    for (const BenchStdMessage &message : local) {
      total += message.Damages;
    }
    sets[current].clear();
    current = 1 - current;
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kMessagesPerTick);
}
BENCHMARK(BM_StdUnorderedMapOfVectors);

} // namespace

int main(int argc, char **argv) {
  CreateFastTokenTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DestroyFastTokenTables();
  return 0;
}
