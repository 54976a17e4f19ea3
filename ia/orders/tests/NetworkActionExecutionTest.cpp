// Executing player commands against a recording world: id resolution and the desynchronisation
// flag, kills, altitude orders, Stop, the option value, deployment readiness and counted execution.
#include "core/runtime/ProjectType.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/Team.h"
#include "ia/data/Networkable.h"
#include "ia/orders/ItemFinishedHook.h"
#include "ia/orders/tests/NetworkActionSamples.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/modular/tests/RegisteredKind.h"
#include "network/NetworkPacketReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// What the recording world saw.
struct NetworkActionDispatchCall {
  std::vector<TModularUnitId> Units;
  std::vector<TModularUnitId> Targets;
  Vector3 Position;
  TOrderParams Params;
  std::int32_t RequestKind = -1;
  bool HasGroup = false;
  TGroupOrderRecord Group;
};
struct NetworkActionOrderCall {
  TModularUnitInstance *Unit;
  std::int32_t OrderType;
  Vector3 Position;
  TModularUnitInstance *Target;
  TOrderParams Params;
  std::int32_t Last;
};

class NetworkActionRecordingWorld final : public INetworkActionWorld, public INetworkActionReceivers {
public:
  // World.
  const TSaveableDatabase *GetNetworkableDatabase() const override { return &Database; }
  std::int32_t GetCurrentPhaseKind() const override { return PhaseKind; }
  void PlayerSurrender(TTeam *side, std::uint8_t flag) override {
    Surrenders.push_back({side, flag});
  }
  void SetOptionPlayer(TTeam &side, std::int32_t value) override {
    Options.push_back({&side, value});
  }
  void CountUnitCommand(TTeam &side) override { Counted.push_back(&side); }
  void PostKillGameplayMessage(const TIAKillGameplayMessage &message) override {
    Kills.push_back(message);
  }
  INetworkActionReceivers *GetReceivers() override { return this; }

  // Receivers.
  void DispatchUnitOrder(std::span<const TModularUnitId> units,
                         std::span<const TModularUnitId> targets, const Vector3 &position,
                         const TOrderParams &params, std::int32_t requestKind,
                         const TGroupOrderRecord *group) override {
    NetworkActionDispatchCall call{{units.begin(), units.end()},
                                   {targets.begin(), targets.end()},
                                   position,
                                   params,
                                   requestKind,
                                   group != nullptr,
                                   group != nullptr ? *group : TGroupOrderRecord()};
    Dispatches.push_back(call);
  }
  void DispatchOrderByIds(std::span<const std::int32_t> unitIds,
                          std::span<const std::int32_t> targetIds, const Vector3 &,
                          const TOrderParams &, std::int32_t requestKind) override {
    ById.push_back({{unitIds.begin(), unitIds.end()}, {targetIds.begin(), targetIds.end()}});
    ByIdKinds.push_back(requestKind);
  }
  void SetCurrentOrderAt(TModularUnitInstance &unit, std::int32_t orderType,
                         const Vector3 &position, TModularUnitInstance *target,
                         const TOrderParams &params, std::int32_t last) override {
    Orders.push_back({&unit, orderType, position, target, params, last});
  }
  Vector3 GetUnitPosition(const TModularUnitInstance &unit) override {
    const float id = static_cast<float>(unit.GetObjectId());
    return {id, id * 2.0f, id * 3.0f};
  }
  void PlayerReadyDuringDeploiement(TTeam &side) override { Ready.push_back(&side); }
  void PlayerReturningDeploiement(TTeam &side) override { Returning.push_back(&side); }
  void Recv_AnnuleProduction(TTeam *side, std::int32_t id, std::int32_t line) override {
    Log.push_back("AnnuleProduction " + Name(side) + " " + std::to_string(id) + " " +
                  std::to_string(line));
  }
  void Recv_ChangeProduction(TTeam *side, const TCommandInt32List &ids,
                             const TCommandInt32List &lines, const TPlacementRequestList &first,
                             const TPlacementRequestList &second, const TCommandFloatList &values,
                             TModularUnitInstance *unit) override {
    Log.push_back("ChangeProduction " + Name(side) + " ids" + Join(ids) + " lines" + Join(lines) +
                  " first" + std::to_string(first.size()) + ":" + std::to_string(first[0].Kind) +
                  " second" + std::to_string(second.size()) + " values" +
                  std::to_string(values.size()) + " " + Name(unit));
  }
  void Recv_ProductionUnite(TTeam *side, const TModularUnitDescriptor *kind,
                            std::int32_t reservation, std::int32_t count,
                            const TPlacementRequestList &placements, std::uint8_t flag,
                            TModularUnitInstance *producer, std::int32_t value,
                            const TModularUnitDescriptor *second, const TCommandInt32List &values,
                            std::int32_t phaseType) override {
    Log.push_back("ProductionUnite " + Name(side) + " " + Name(kind) + " " +
                  std::to_string(reservation) + " " + std::to_string(count) + " placements" +
                  std::to_string(placements.size()) + " " + std::to_string(flag) + " " +
                  Name(producer) + " " + std::to_string(value) + " " + Name(second) + " values" +
                  Join(values) + " " + std::to_string(phaseType));
  }
  void Recv_ProductionBatiment(TTeam *side, const TModularUnitDescriptor *kind,
                               std::int32_t reservation, const Vector3 &position, float angle,
                               TModularUnitInstance *unit, std::uint8_t flag,
                               std::int32_t value) override {
    Log.push_back("ProductionBatiment " + Name(side) + " " + Name(kind) + " " +
                  std::to_string(reservation) + " " + std::to_string(int(position.x)) + " " +
                  std::to_string(angle) + " " + Name(unit) + " " + std::to_string(flag) + " " +
                  std::to_string(value));
  }
  void Recv_ProductionTechno(TTeam *side, const TModularUnitDescriptor *technology,
                             std::int32_t reservation) override {
    Log.push_back("ProductionTechno " + Name(side) + " " + Name(technology) + " " +
                  std::to_string(reservation));
  }
  void Recv_LaunchFumigene(TTeam *side, const Vector3 &position, std::int32_t kind,
                           const TQelStringWide &text) override {
    Log.push_back("LaunchFumigene " + Name(side) + " " + std::to_string(int(position.z)) + " " +
                  std::to_string(kind) + " text" + std::to_string(text.length()));
  }
  void Recv_CancelFumigene(TTeam *side, std::int32_t number) override {
    Log.push_back("CancelFumigene " + Name(side) + " " + std::to_string(number));
  }
  void Recv_DeactivateWeapon(std::int32_t objectId, const TWeaponIndexList &weapons,
                             std::uint8_t deactivate) override {
    std::string text = "DeactivateWeapon " + std::to_string(objectId);
    for (const TWeaponIndex &weapon : weapons) {
      text += " " + std::to_string(weapon.first) + "/" + std::to_string(weapon.second);
    }
    Log.push_back(text + " " + std::to_string(deactivate));
  }
  void Recv_ItemFinished(std::int32_t item, TAbstractSaveable *object) override {
    Log.push_back("ItemFinished " + std::to_string(item) + " " +
                  (object != nullptr ? "object#" + std::to_string(object->GetObjectId()) : "none"));
  }
  void PostConnectionMessage(TModularUnitInstance *from, TModularUnitInstance *to) override {
    Connections.push_back({from, to});
  }
  void PostRegroupementMessage(TModularUnitInstance *from, TModularUnitInstance *to) override {
    Log.push_back("Regroupement " + Name(from) + " " + Name(to));
  }
  void PostResourceCollectionMessage(TModularUnitInstance *collector,
                                     TModularUnitInstance *resource) override {
    Log.push_back("ResourceCollection " + Name(collector) + " " + Name(resource));
  }

  static std::string Name(const TTeam *side) {
    return side != nullptr ? "side#" + std::to_string(side->GetTeamNumber()) : "none";
  }
  static std::string Name(const TModularUnitInstance *unit) {
    return unit != nullptr ? "unit@" + std::to_string(unit->GetModularUnitId().GetSlot()) : "none";
  }
  static std::string Name(const TModularUnitDescriptor *descriptor) {
    return descriptor != nullptr ? "kind#" + std::to_string(descriptor->GetId()) : "none";
  }
  static std::string Join(const TCommandInt32List &values) {
    std::string text;
    for (std::int32_t value : values) {
      text += ":" + std::to_string(value);
    }
    return text;
  }

  TNetworkableDatabase Database;
  std::int32_t PhaseKind = 3;
  std::vector<std::pair<TTeam *, std::uint8_t>> Surrenders;
  std::vector<std::pair<TTeam *, std::int32_t>> Options;
  std::vector<TTeam *> Counted;
  std::vector<TIAKillGameplayMessage> Kills;
  std::vector<NetworkActionDispatchCall> Dispatches;
  std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> ById;
  std::vector<std::int32_t> ByIdKinds;
  std::vector<NetworkActionOrderCall> Orders;
  std::vector<TTeam *> Ready;
  std::vector<TTeam *> Returning;
  std::vector<std::pair<TModularUnitInstance *, TModularUnitInstance *>> Connections;
  std::vector<std::string> Log;
};

class NetworkActionExecutionTest : public ::testing::Test {
protected:
  NetworkActionExecutionTest() {
    SetDebugDumpState(false);
    World.Database.Register(&Side);
    for (int i = 0; i < 4; ++i) {
      Units.push_back(std::make_unique<TModularUnitInstance>(
          TModularUnitId::FromPageAndSlot(1, static_cast<std::uint16_t>(10 + i)), false));
      Units.back()->SetDescriptor(&Tank);
      World.Database.Register(Units.back().get());
    }
  }
  ~NetworkActionExecutionTest() override {
    for (const auto &unit : Units) {
      World.Database.Unregister(unit.get());
    }
    Units.clear();
    World.Database.Unregister(&Side);
    SetDebugDumpState(false);
  }

  // The command after a trip through the wire, as every machine executes it.
  template <class A> std::unique_ptr<TNetworkAction> OverTheWire(const A &action) {
    const std::vector<std::uint8_t> bytes = NetworkActionSamples::BytesOf(action);
    Network::TNetworkPacketReader reader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return TNetworkAction::Read(reader);
  }
  TResolvedUnitList ListOf(std::initializer_list<int> indices) {
    TResolvedUnitList list;
    for (int i : indices) {
      list.Add(Units[i].get());
    }
    return list;
  }

  ModularTest::RegisteredKind Tank{9101};
  ModularTest::RegisteredKind Truck{9102};
  TTeam Side{1};
  std::vector<std::unique_ptr<TModularUnitInstance>> Units;
  NetworkActionRecordingWorld World;
};

TEST_F(NetworkActionExecutionTest, KillPostsOneGameplayKillForTheFirstResolvedUnit) {
  TResolvedUnitList three = ListOf({0, 1, 2});
  OverTheWire(TNetworkActionKill(three, 5))->Execute(World);
  ASSERT_EQ(World.Kills.size(), 1u);
  EXPECT_EQ(World.Kills[0].UnitObject, Units[0].get());
  EXPECT_EQ(World.Kills[0].Unit, Units[0]->GetModularUnitId());
  EXPECT_EQ(World.Kills[0].Reason, 5);

  // The first reference no longer resolves: the kill goes to the next one.
  TNetworkActionKill skipping;
  skipping.Units = {{999, 9101}, TNetworkUnitReference::Of(Units[2].get())};
  skipping.Execute(World);
  ASSERT_EQ(World.Kills.size(), 2u);
  EXPECT_EQ(World.Kills[1].UnitObject, Units[2].get());

  TResolvedUnitList none;
  OverTheWire(TNetworkActionKill(none, 1))->Execute(World);
  TNetworkActionKill unresolved;
  unresolved.Units = {{999, 9101}, {0, 0}};
  unresolved.Execute(World);
  EXPECT_EQ(World.Kills.size(), 2u);
}

TEST_F(NetworkActionExecutionTest, AltitudeRequestTwoGoesDownAndTheOthersGoUpAtEachUnitsPosition) {
  const int previous = GetCurrentGameId();
  SetProjectType(ProjectTypeKordane);
  for (std::int32_t request : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(request);
    World.Orders.clear();
    TResolvedUnitList two = ListOf({1, 3});
    OverTheWire(TNetworkActionChangeAltitude(two, request))->Execute(World);
    ASSERT_EQ(World.Orders.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const NetworkActionOrderCall &order = World.Orders[i];
      TModularUnitInstance *unit = Units[i == 0 ? 1 : 3].get();
      EXPECT_EQ(order.Unit, unit);
      EXPECT_EQ(order.OrderType, request == 2 ? 19 : 18);
      const float id = static_cast<float>(unit->GetObjectId());
      EXPECT_EQ(order.Position, (Vector3{id, id * 2.0f, id * 3.0f}));
      EXPECT_EQ(order.Target, nullptr);
      EXPECT_EQ(order.Params, TOrderParams());
      EXPECT_EQ(order.Last, 1);
    }
  }
  SetProjectType(previous);
}

TEST_F(NetworkActionExecutionTest, ReferencesResolveOnlyToUnitsOfTheirKind) {
  const TNetworkUnitReference reference = TNetworkUnitReference::Of(Units[0].get());
  EXPECT_EQ(reference.DescriptorId, 9101);
  EXPECT_EQ(TNetworkAction::ResolveUnit(World, reference), Units[0].get());
  EXPECT_FALSE(GetDebugDumpState());

  // Never registered, none, or naming a side (not a unit): none, flag untouched.
  EXPECT_EQ(TNetworkAction::ResolveUnit(World, {123456, 9101}), nullptr);
  EXPECT_EQ(TNetworkAction::ResolveUnit(World, {0, 0}), nullptr);
  EXPECT_EQ(TNetworkAction::ResolveUnit(World, {Side.GetObjectId(), 0}), nullptr);
  EXPECT_FALSE(GetDebugDumpState());

  // The id now names a unit of another kind: none, and the turn asks for a dump.
  Units[0]->SetDescriptor(&Truck);
  EXPECT_EQ(TNetworkAction::ResolveUnit(World, reference), nullptr);
  EXPECT_TRUE(GetDebugDumpState());
}

TEST_F(NetworkActionExecutionTest, IdOnlyCommandsWriteKindZeroAndNeverAskForADump) {
  const std::int32_t ids[] = {Units[0]->GetObjectId(), Units[1]->GetObjectId()};
  const std::int32_t targets[] = {Units[2]->GetObjectId()};
  TNetworkActionGiveOrderStandard order(ids, targets, {1.0f, 2.0f, 3.0f}, TOrderParams(), 2);
  TResolvedUnitList army = ListOf({0, 3});
  TNetworkActionCreateArmy createArmy(&Side, army);
  for (const auto &reference : order.Units) {
    EXPECT_EQ(reference.DescriptorId, 0);
  }
  EXPECT_EQ(createArmy.Units[0], (TNetworkUnitReference{Units[0]->GetObjectId(), 0}));
  EXPECT_EQ(createArmy.Units[1], (TNetworkUnitReference{Units[3]->GetObjectId(), 0}));

  OverTheWire(order)->Execute(World);
  OverTheWire(createArmy)->Execute(World);
  EXPECT_FALSE(GetDebugDumpState());
  ASSERT_EQ(World.ById.size(), 1u);
  EXPECT_EQ(World.ById[0].first, (std::vector<std::int32_t>{ids[0], ids[1]}));
  EXPECT_EQ(World.ById[0].second, (std::vector<std::int32_t>{targets[0]}));
  EXPECT_EQ(World.ByIdKinds[0], 2);
}

TEST_F(NetworkActionExecutionTest, StopWithNoUnitsStillDispatchesTheStopOrder) {
  TResolvedUnitList none;
  OverTheWire(TNetworkActionStop(none))->Execute(World);
  TResolvedUnitList two = ListOf({2, 0});
  OverTheWire(TNetworkActionStop(two))->Execute(World);
  ASSERT_EQ(World.Dispatches.size(), 2u);
  EXPECT_TRUE(World.Dispatches[0].Units.empty());
  EXPECT_EQ(World.Dispatches[1].Units, (std::vector<TModularUnitId>{Units[2]->GetModularUnitId(),
                                                                     Units[0]->GetModularUnitId()}));
  for (const NetworkActionDispatchCall &call : World.Dispatches) {
    EXPECT_TRUE(call.Targets.empty());
    EXPECT_EQ(call.Params.OrderType, 10);
    EXPECT_EQ(call.Params.Count, 3);
    EXPECT_EQ(call.RequestKind, 0);
    EXPECT_EQ(call.Position, (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(call.HasGroup);
  }
}

TEST_F(NetworkActionExecutionTest, GroupOrdersNameEachUnitOnceAndOnlyInKordane) {
  const int previous = GetCurrentGameId();
  SetProjectType(ProjectTypeKordane);
  TResolvedUnitList units = ListOf({1, 0, 1});
  TResolvedUnitList targets = ListOf({3});
  const TOrderParams params(0, 1, 0, 0, 1, 6, 0, 3, 0, 0, 0);
  OverTheWire(TNetworkActionCreateGroup({5.0f, 6.0f, 7.0f}, units, targets, params, 1))
      ->Execute(World);
  ASSERT_EQ(World.Dispatches.size(), 1u);
  const NetworkActionDispatchCall &call = World.Dispatches[0];
  EXPECT_EQ(call.Units, (std::vector<TModularUnitId>{Units[1]->GetModularUnitId(),
                                                      Units[0]->GetModularUnitId()}));
  EXPECT_EQ(call.Targets, (std::vector<TModularUnitId>{Units[3]->GetModularUnitId()}));
  EXPECT_EQ(call.Params, params);
  EXPECT_EQ(call.RequestKind, 4);
  ASSERT_TRUE(call.HasGroup);
  EXPECT_EQ(call.Group.Mode, 1);
  EXPECT_EQ(call.Group.Flags[0], 0);
  EXPECT_EQ(call.Group.Flags[1], 1);
  EXPECT_EQ(call.Group.Flags[2], 0);
  EXPECT_EQ(call.Group.Flags[3], 0);

  SetProjectType(ProjectTypeMaskorr);
  OverTheWire(TNetworkActionCreateGroup({5.0f, 6.0f, 7.0f}, units, targets, params, 1))
      ->Execute(World);
  EXPECT_EQ(World.Dispatches.size(), 1u);
  SetProjectType(previous);
}

TEST_F(NetworkActionExecutionTest, SideCommandsActOnTheResolvedSideOnly) {
  OverTheWire(TNetworkActionCommitOptionPlayer(&Side, 1))->Execute(World);
  ASSERT_EQ(World.Options.size(), 1u);
  EXPECT_EQ(World.Options[0], (std::pair<TTeam *, std::int32_t>{&Side, 1}));
  TNetworkActionCommitOptionPlayer unknown;
  unknown.SideId = 424242;
  unknown.OptionValue = 1;
  unknown.Execute(World);
  unknown.SideId = Units[0]->GetObjectId(); // a unit, not a side
  unknown.Execute(World);
  EXPECT_EQ(World.Options.size(), 1u);

  OverTheWire(TNetworkActionSurrender(&Side, 1))->Execute(World);
  OverTheWire(TNetworkActionSurrender(nullptr, 0))->Execute(World);
  ASSERT_EQ(World.Surrenders.size(), 2u);
  EXPECT_EQ(World.Surrenders[0], (std::pair<TTeam *, std::uint8_t>{&Side, 1}));
  EXPECT_EQ(World.Surrenders[1].first, nullptr);

  // Readiness changes only during the deployment phase.
  OverTheWire(TNetworkActionPlayerReadyDuringDeploiement(&Side))->Execute(World);
  World.PhaseKind = kDeploymentPhaseKind;
  OverTheWire(TNetworkActionPlayerReadyDuringDeploiement(&Side))->Execute(World);
  OverTheWire(TNetworkActionPlayerReturningDeploiement(&Side))->Execute(World);
  EXPECT_EQ(World.Ready, std::vector<TTeam *>{&Side});
  EXPECT_EQ(World.Returning, std::vector<TTeam *>{&Side});
}

TEST_F(NetworkActionExecutionTest, SettlementPairsResolveBothUnits) {
  TNetworkActionConnectAgglos connect(Units[0].get(), Units[1].get());
  OverTheWire(connect)->Execute(World);
  Units[0]->Kill();
  // A unit dead when the command is built is stored as none.
  EXPECT_EQ(TNetworkUnitReference::Of(Units[0].get()), (TNetworkUnitReference{0, 0}));
  ASSERT_EQ(World.Connections.size(), 1u);
  EXPECT_EQ(World.Connections[0].first, Units[0].get());
  EXPECT_EQ(World.Connections[0].second, Units[1].get());
}

TEST_F(NetworkActionExecutionTest, OwnersReceiversGetTheResolvedArguments) {
  TModularUnitInstance *a = Units[0].get(); // slot 10
  TModularUnitInstance *b = Units[1].get(); // slot 11
  const std::int32_t ids[] = {5, 6};
  const std::int32_t lines[] = {0, 22};
  const TPlacementRequest first[] = {{{1.0f, 2.0f, 3.0f}, 4}};
  const TPlacementRequest second[] = {{{4.0f, 5.0f, 6.0f}, 1}, {{7.0f, 8.0f, 9.0f}, 2}};
  const float values[] = {0.5f};
  const std::int32_t uniteValues[] = {7};
  const TWeaponIndex weapons[] = {{1, 2}, {0, 3}};
  std::vector<std::unique_ptr<TNetworkAction>> actions;
  actions.push_back(std::make_unique<TNetworkActionAnnuleProduction>(&Side, 44, 3));
  actions.push_back(std::make_unique<TNetworkActionChangeProduction>(&Side, ids, lines, first,
                                                                     second, values, a));
  actions.push_back(std::make_unique<TNetworkActionProductionUnite>(
      &Side, &Tank, 12, 2, first, 1, b, -3, &Truck, uniteValues, 3));
  actions.push_back(std::make_unique<TNetworkActionProductionBatiment>(
      &Side, &Truck, 9, Vector3{8.0f, 0.0f, 0.0f}, 0.5f, nullptr, 1, 4));
  actions.push_back(std::make_unique<TNetworkActionProductionTechno>(nullptr, &Tank, 1));
  actions.push_back(std::make_unique<TNetworkActionLaunchFumigene>(
      &Side, Vector3{0.0f, 0.0f, 6.0f}, 2, TQelStringWide(u"abc")));
  actions.push_back(std::make_unique<TNetworkActionCancelFumigene>(&Side, 8));
  actions.push_back(std::make_unique<TNetworkActionDeactivateWeapon>(77, weapons, 1));
  actions.push_back(std::make_unique<TNetworkActionItemFinished>(5, b));
  actions.push_back(std::make_unique<TNetworkActionItemFinished>(6, nullptr));
  actions.push_back(std::make_unique<TNetworkActionRegroupAgglos>(a, b));
  actions.push_back(std::make_unique<TNetworkActionCollectResource>(b, nullptr));
  for (const auto &action : actions) {
    OverTheWire(*action)->Execute(World);
  }
  const std::vector<std::string> expected = {
      "AnnuleProduction side#1 44 3",
      "ChangeProduction side#1 ids:5:6 lines:0:22 first1:4 second2 values1 unit@10",
      "ProductionUnite side#1 kind#9101 12 2 placements1 1 unit@11 -3 kind#9102 values:7 3",
      "ProductionBatiment side#1 kind#9102 9 8 0.500000 none 1 4",
      "ProductionTechno none kind#9101 1",
      "LaunchFumigene side#1 6 2 text3",
      "CancelFumigene side#1 8",
      "DeactivateWeapon 77 1/2 0/3 1",
      "ItemFinished 5 object#" + std::to_string(b->GetObjectId()),
      "ItemFinished 6 none",
      "Regroupement unit@10 unit@11",
      "ResourceCollection unit@11 none"};
  EXPECT_EQ(World.Log, expected);
  EXPECT_FALSE(GetDebugDumpState());
}

// Records what the item-finished hook receives.
std::vector<std::pair<std::int32_t, TAbstractSaveable *>> g_HookedItems;
void RecordFinishedItem(std::int32_t itemValue, TAbstractSaveable *object) {
  g_HookedItems.emplace_back(itemValue, object);
}

TEST_F(NetworkActionExecutionTest, AnInstalledItemFinishedHookTakesTheItemFromTheReceivers) {
  g_HookedItems.clear();
  ASSERT_EQ(SetItemFinishedHook(&RecordFinishedItem), nullptr);
  OverTheWire(TNetworkActionItemFinished(5, &Side))->Execute(World);
  EXPECT_EQ(SetItemFinishedHook(nullptr), &RecordFinishedItem);
  OverTheWire(TNetworkActionItemFinished(6, nullptr))->Execute(World);
  ASSERT_EQ(g_HookedItems.size(), 1u);
  EXPECT_EQ(g_HookedItems[0].first, 5);
  EXPECT_EQ(g_HookedItems[0].second, &Side);
  EXPECT_EQ(World.Log, std::vector<std::string>{"ItemFinished 6 none"});
}

TEST_F(NetworkActionExecutionTest, CountedExecutionCountsUnitCommandsOutsideDeployment) {
  TResolvedUnitList none;
  TNetworkActionStop stop(none);
  TNetworkActionSurrender surrender(&Side, 0);
  TNetworkAction::ExecuteCounted(stop, World, &Side);
  EXPECT_EQ(World.Counted, std::vector<TTeam *>{&Side});
  TNetworkAction::ExecuteCounted(surrender, World, &Side);
  TNetworkAction::ExecuteCounted(stop, World, nullptr);
  EXPECT_EQ(World.Counted.size(), 1u);
  World.PhaseKind = kDeploymentPhaseKind;
  TNetworkAction::ExecuteCounted(stop, World, &Side);
  EXPECT_EQ(World.Counted.size(), 1u);
  // Every call executed its command.
  EXPECT_EQ(World.Dispatches.size(), 3u);
  EXPECT_EQ(World.Surrenders.size(), 1u);
}

} // namespace
} // namespace Qelvane::IA
