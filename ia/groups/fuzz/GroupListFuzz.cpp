// Fuzzes the load of the world's group list, which reads saved games: any bytes load whole groups
// (with their path computers) or fail, never reading past the bytes nor allocating from a saved
// count; what loaded saves to bytes that reload to the same bytes, and relinks and tears down
// without leaving a unit pointing at a destroyed group.
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/GameType.h"
#include "ia/groups/Group.h"
#include "ia/groups/GroupActionPathComputer.h"
#include "ia/groups/GroupList.h"
#include "ia/save/SavedBytes.h"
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

// A world and four units listening to nobody, made once for the whole run; ids 1 to 4 name them.
struct GroupListFuzzWorld final : TGroup::TReferences {
  GroupListFuzzWorld() {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(kGameTypeKordane);
    World = std::make_unique<TWorld>();
    TModularUnitIdAllocatorBank::Create(nullptr);
    Dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
    for (auto &unit : Units) {
      unit = std::make_unique<TBaseUnite>(true);
      unit->Set_PackSignaux_BaseUnite(new TPackSignaux_BaseUnite_Manager_CPP());
    }
  }
  std::int32_t IdOf(const TBaseUnite *unit) const override {
    for (std::size_t i = 0; i < Units.size(); ++i) {
      if (Units[i].get() == unit) {
        return static_cast<std::int32_t>(i + 1);
      }
    }
    return 0;
  }
  TBaseUnite *Resolve(std::int32_t id) const override {
    return id >= 1 && id <= static_cast<std::int32_t>(Units.size()) ? Units[id - 1].get() : nullptr;
  }
  std::unique_ptr<TWorld> World;
  std::unique_ptr<TMaskorrMessageDispatcher> Dispatcher;
  std::array<std::unique_ptr<TBaseUnite>, 4> Units;
};

GroupListFuzzWorld &GroupListFuzzSetUp() {
  static GroupListFuzzWorld *world = new GroupListFuzzWorld();
  return *world;
}

std::string GroupListFuzzBytes(const TGroupList &list) {
  return SaveToBytes([&](TSaveWriter &writer) { list.FillState(writer, GroupListFuzzSetUp()); });
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  GroupListFuzzWorld &world = GroupListFuzzSetUp();
  TGroupList list;
  seeds.Add("empty", GroupListFuzzBytes(list));
  evector<TBaseUnite *> members;
  members.push_back(world.Units[0].get());
  members.push_back(world.Units[1].get());
  TGroup *ordered = new TGroup(list, members);
  TUnitOffsetTable offsets;
  offsets.Set(world.Units[1].get(), {1.0f, 2.0f, 3.0f});
  offsets.Set(world.Units[0].get(), {4.0f, 5.0f, 6.0f});
  TPath route;
  route.AddSegmentRaw(TSegmentPath({0.0f, 0.0f}, {100.0f, 200.0f}));
  const std::uint8_t options[2] = {0, 0};
  auto computer = std::make_unique<TGroupActionPathComputer>(
      TOrderType::FollowUnit, Vector3{10.0f, 20.0f, 0.0f}, members, offsets, TUnitOffsetTable(),
      route, world.Units[3].get(), options, false, Vector2{0.0f, 1.0f});
  computer->AddReadyUnit(world.Units[0].get(), 3);
  ordered->SetPathAction(std::move(computer));
  TGroup *produced = new TGroup(list, 2);
  produced->AddUnit(world.Units[2].get());
  seeds.Add("a path computer group and a production group", GroupListFuzzBytes(list));
  list.DeleteAll();
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  Fuzz::GroupListFuzzWorld &world = Fuzz::GroupListFuzzSetUp();
  Fuzz::CheckReloadIsStable(data, size, [](const std::uint8_t *bytes, std::size_t count, bool &loaded) {
    IA::TGroupList list;
    IA::TBytesSaveReader reader(bytes, count);
    loaded = list.LoadState(reader.Get(), Fuzz::GroupListFuzzSetUp());
    const std::string saved = Fuzz::GroupListFuzzBytes(list);
    list.RelinkAll();
    list.DeleteAll();
    return saved;
  });
  for (const auto &unit : world.Units) {
    QEL_FUZZ_CHECK(unit->GetGroup() == nullptr);
  }
  return 0;
}
