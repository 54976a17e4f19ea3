// Fuzzes the load of the computer opponent's order queue, which reads saved games: any bytes load
// whole orders or are refused, never reading past the bytes nor allocating from a saved count;
// what loaded joins the queue, saves to bytes that reload to the same bytes, and runs its ticks.
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/GameType.h"
#include "ia/orders/OrderProcessing.h"
#include "ia/orders/QueuedOrderService.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/world/World.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

// Every target is hostile; orders are counted, not given.
struct TOrderFuzzService final : IQueuedOrderService {
  bool IsHostileTarget(const TBaseUnite &, const TTeam *) const override { return true; }
  void GiveOrderToUnits(TBaseUniteList &, const Vector3 &, TBaseUniteList &, const TOrderParams &,
                        std::int32_t, const TQueuedOrderTrailing &) override {
    ++Given;
  }
  std::uint32_t Given = 0;
};

// A world of the tactical game with three units the saved ids may name, made once for the run.
struct TOrderFuzzWorld {
  TOrderFuzzWorld() {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(kGameTypeKordane);
    World = std::make_unique<TWorld>();
    TModularUnitIdAllocatorBank::Create(nullptr);
    Dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
    for (auto &unit : Units) {
      unit = std::make_unique<TBaseUnite>(true);
    }
  }
  std::unique_ptr<TWorld> World;
  std::unique_ptr<TMaskorrMessageDispatcher> Dispatcher;
  std::array<std::unique_ptr<TBaseUnite>, 3> Units;
  TOrderFuzzService Service;
};

TOrderFuzzWorld &OrderFuzzSetUp() {
  static TOrderFuzzWorld *world = new TOrderFuzzWorld();
  return *world;
}

std::string OrderFuzzBytes(TOrderProcessing &processing) {
  TMemoryStream stream;
  processing.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

TBaseUniteList OrderFuzzList(std::initializer_list<TBaseUnite *> units) {
  TBaseUniteList list;
  for (TBaseUnite *unit : units) {
    list.Add(unit);
  }
  return list;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TOrderFuzzWorld &world = OrderFuzzSetUp();
  TOrderProcessing processing(world.Service);
  seeds.Add("empty", OrderFuzzBytes(processing));
  TBaseUnite *a = world.Units[0].get();
  TBaseUnite *b = world.Units[1].get();
  TBaseUnite *c = world.Units[2].get();
  processing.GetTask().QueueOrder(6, OrderFuzzList({a, b}), {100, 200, 0}, c, 1, 0, 2);
  processing.GetTask().QueueOrder(6, OrderFuzzList({b}), {300, 400, 0}, OrderFuzzList({a, c}), 0,
                                  1, 5);
  seeds.Add("two orders", OrderFuzzBytes(processing));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  Fuzz::TOrderFuzzWorld &world = Fuzz::OrderFuzzSetUp();
  Fuzz::CheckReloadIsStable(data, size, [&](const std::uint8_t *bytes, std::size_t count,
                                            bool &loaded) {
    IA::TOrderProcessing processing(world.Service);
    TMemoryStream stream;
    stream.Write(bytes, static_cast<std::uint32_t>(count));
    stream.SetPosition(0);
    loaded = processing.LoadState(stream);
    processing.ApplyLoadedOrders();
    const std::string saved = Fuzz::OrderFuzzBytes(processing);
    for (int tick = 0; tick < 8; ++tick) {
      world.World->SetTimeDeterministe(world.World->GetTimeDeterministe() + 1);
      processing.GetTask().ProcessSlice(IA::TWorld::kTickSeconds);
    }
    return saved;
  });
  return 0;
}
