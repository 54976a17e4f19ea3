// Fuzzes the load of the world's group order manager list, which reads saved games: any bytes
// load whole managers or fail, never reading past the bytes nor allocating from a saved count;
// what loaded relinks, steps and saves again to bytes that reload to the same bytes.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/groups/GroupOrderManager.h"
#include "ia/groups/GroupOrderManagerList.h"
#include "ia/save/SavedBytes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {

namespace {

struct TFuzzManagedUnit : TKillable {
  ~TFuzzManagedUnit() override {
    if (GetContainerCount() != 0) {
      Kill();
    }
  }
  IA::TGroupOrderManager<TFuzzManagedUnit> *GetGroupOrderManager() const { return Manager; }
  void SetGroupOrderManager(IA::TGroupOrderManager<TFuzzManagedUnit> *manager) { Manager = manager; }
  std::int32_t Id = 0;
  IA::TGroupOrderManager<TFuzzManagedUnit> *Manager = nullptr;
};

// Ids 1 to 4 name units; any other id names none.
struct TFuzzUnits : IA::IGroupOrderUnitReferences<TFuzzManagedUnit> {
  TFuzzUnits() {
    for (std::size_t i = 0; i < Units.size(); ++i) {
      Units[i].Id = static_cast<std::int32_t>(i + 1);
    }
  }
  std::int32_t IdOf(const TFuzzManagedUnit *unit) const override { return unit ? unit->Id : 0; }
  TFuzzManagedUnit *Resolve(std::int32_t id) const override {
    return id >= 1 && id <= static_cast<std::int32_t>(Units.size()) ? &Units[id - 1] : nullptr;
  }
  mutable std::array<TFuzzManagedUnit, 4> Units;
};

using TFuzzManagerList = IA::TGroupOrderManagerList<TFuzzManagedUnit>;

std::string ManagerListFuzzBytes(const TFuzzManagerList &list, const TFuzzUnits &units) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { list.FillState(writer, units); });
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TFuzzUnits units;
  TFuzzManagerList list;
  seeds.Add("empty", ManagerListFuzzBytes(list, units));
  auto *first = list.Add(std::make_unique<IA::TGroupOrderManager<TFuzzManagedUnit>>());
  first->AddUnit(&units.Units[0]);
  first->AddUnit(&units.Units[1]);
  first->AddTarget(&units.Units[3]);
  first->Destination = {100.0f, 200.0f, 0.0f};
  first->FlagA = true;
  auto *second = list.Add(std::make_unique<IA::TGroupOrderManager<TFuzzManagedUnit>>());
  second->AddUnit(&units.Units[1]);
  second->DispatchFlag = 3;
  seeds.Add("two managers sharing a unit", ManagerListFuzzBytes(list, units));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  Fuzz::CheckReloadIsStable(data, size, [](const std::uint8_t *bytes, std::size_t count, bool &loaded) {
    Fuzz::TFuzzUnits units;
    Fuzz::TFuzzManagerList list;
    IA::TBytesSaveReader reader(bytes, count);
    loaded = list.LoadState(reader.Get(), units);
    const std::string saved = Fuzz::ManagerListFuzzBytes(list, units);
    list.RelinkAll();
    list.StepManagers();
    return saved;
  });
  return 0;
}
