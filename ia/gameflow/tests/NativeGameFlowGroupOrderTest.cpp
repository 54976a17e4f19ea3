// A battle's script orders several of its starting units together: the native game flow hands
// the order to the unit list, whose units form one group that carries it out, each member taking
// the group's follow-the-formation order. A side's starting army may be made of other kinds, and
// stands around the side's starting point.
#include "core/commandbuffers/tests/ScopedCommandBufferWorkers.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameflow/StartingArmyPlacement.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/groups/Group.h"
#include "ia/groups/GroupActionPathComputer.h"
#include "ia/groups/Target.h"
#include "ia/map/MapInfo.h"
#include "ia/movement/MouvementHandlerWithTarget.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/OrderType.h"
#include "ia/unit/UnitStates.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

// The compiled tank and squad kinds (data/ndf/Gameplay/Units).
constexpr std::int32_t kGroupFlowTank = 8001;
constexpr std::int32_t kGroupFlowSquad = 8002;

class GroupFlowNames final : public IUnitNameLists {
public:
  bool HasList(TLocalisationToken) const override { return true; }
  std::uint32_t GetListSize(TLocalisationToken) const override { return 1; }
  TQelString<char16_t> GetListEntry(TLocalisationToken, std::uint32_t) const override {
    return TQelString<char16_t>(u"Anselm");
  }
};

class GroupFlowData : public UnitTest::UnitTestData {
public:
  GroupFlowData() : UnitTestData({"Simulation", "Gameplay/Constantes", "Gameplay/Units"}) {}
};

class NativeGameFlowGroupOrder : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Data.IsLoaded());
    SetSimulationThreadId(Platform::CurrentThreadId());
    TKordaneUnitNamesDico::SetNameLists(&Names);
    TModularUnitIdAllocatorBank::Create();
    Flow = std::make_unique<TNativeGameFlow>(7);
  }
  void TearDown() override {
    Flow.reset();
    TModularUnitIdAllocatorBank::Destroy();
    TKordaneUnitNamesDico::SetNameLists(nullptr);
    SetSimulationThreadId(0);
    SetGameType(0);
  }
  TBaseUnite *Starting(std::uint32_t index) {
    const auto units = Flow->GetStartingUnits();
    return index < units.size() ? dynamic_cast<TBaseUnite *>(units[index]) : nullptr;
  }
  static std::int32_t KindOf(const TBaseUnite *unit) {
    return unit != nullptr && unit->GetUniteDescriptor() != nullptr
               ? std::int32_t(unit->GetUniteDescriptor()->DescriptorId)
               : -1;
  }

  GroupFlowData Data;
  TScopedCommandBufferWorkers Buffers{1};
  GroupFlowNames Names;
  std::unique_ptr<TNativeGameFlow> Flow;
};

TEST_F(NativeGameFlowGroupOrder, ASideArmyOfChosenKindsReplacesTheStandardOne) {
  Flow->SetStartingKinds(0, {kGroupFlowTank, kGroupFlowTank, kGroupFlowTank});
  ASSERT_EQ(Flow->CreateStartingUnits(), 6u);
  const std::int32_t kinds[6] = {kGroupFlowTank, kGroupFlowTank, kGroupFlowTank,
                                 kGroupFlowTank, kGroupFlowTank, kGroupFlowSquad};
  for (std::uint32_t i = 0; i < 6; ++i) {
    ASSERT_NE(Starting(i), nullptr) << i;
    EXPECT_EQ(KindOf(Starting(i)), kinds[i]) << i;
    EXPECT_EQ(Starting(i)->GetTeamNumber(), i < 3 ? 0 : 1) << i;
  }
}

// Each side's army stands around the side's starting point, inside the map, the units apart:
// none starts off the map, among the other side or on another unit.
TEST_F(NativeGameFlowGroupOrder, AStartingArmyStandsAroundItsSidesStartingPoint) {
  const Vector3 points[2] = {{300.0f, 25600.0f, 0.0f}, {47200.0f, 25600.0f, 0.0f}};
  for (std::uint32_t side = 0; side < 2; ++side) {
    Flow->GetSide(side).SetStartingPoints({points[side]});
    Flow->SetStartingKinds(side, std::vector<std::int32_t>(20, kGroupFlowTank));
  }
  ASSERT_EQ(Flow->CreateStartingUnits(), 40u);
  const float spacing = TStartingArmyPlacement::kSlotSpacing;
  std::vector<Vector3> at;
  for (std::uint32_t i = 0; i < 40; ++i) {
    ASSERT_NE(Starting(i), nullptr) << i;
    const Vector3 position = Starting(i)->GetPosition3D();
    const Vector3 &own = points[i / 20];
    const Vector3 &other = points[1 - i / 20];
    const float dx = position.x - own.x;
    const float dy = position.y - own.y;
    EXPECT_LT(std::sqrt(dx * dx + dy * dy), 6 * spacing) << i;
    EXPECT_GT(std::fabs(position.x - other.x), 20000.0f) << i;
    EXPECT_TRUE(Flow->GetWorld().GetMapInfo().IsInsideBounds(position)) << i;
    for (const Vector3 &earlier : at) {
      const float ex = position.x - earlier.x;
      const float ey = position.y - earlier.y;
      EXPECT_GE(std::sqrt(ex * ex + ey * ey), spacing * 0.999f) << i;
    }
    at.push_back(position);
  }
}

TEST_F(NativeGameFlowGroupOrder, UnitsOrderedTogetherFormOneGroupFollowingItsFormation) {
  Flow->SetStartingKinds(0, {kGroupFlowTank, kGroupFlowTank, kGroupFlowTank});
  ASSERT_EQ(Flow->CreateStartingUnits(), 6u);
  TScriptedUnitOrder order;
  order.Tick = Flow->GetWorld().GetTimeDeterministe() + 1;
  order.Kind = TOrderType::Move;
  order.Point = Vector3{20000.0f, 10000.0f, 0.0f};
  // An index past the starting units names nobody.
  order.Units = {2, 0, 1, 99};
  Flow->AddScriptedOrder(order);
  Flow->Frame(float(TWorld::kTickSeconds));

  TGroup *group = Starting(0)->GetGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetMembers().size(), 3u);
  auto *computer = dynamic_cast<TGroupActionPathComputer *>(group->GetPathAction());
  ASSERT_NE(computer, nullptr);
  EXPECT_EQ(computer->GetOrderType(), TOrderType::FollowFormation);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Starting(i)->GetGroup(), group) << i;
    const TUnitOrder *given = Starting(i)->GetCurrentOrder();
    ASSERT_NE(given, nullptr) << i;
    EXPECT_EQ(given->Type, TOrderType::FollowFormation) << i;
  }
  for (std::uint32_t i = 3; i < 6; ++i) {
    EXPECT_EQ(Starting(i)->GetGroup(), nullptr) << "side 1's unit " << i << " was not ordered";
  }
}

// A squad (no movement handler that follows paths) ordered with two tanks leaves the group at
// once and stands idle, whether it reports before or after the tanks; the tanks go on without
// it and take their routes.
TEST_F(NativeGameFlowGroupOrder, AMemberTheGroupCannotMoveLeavesAndTheOthersGoOn) {
  const std::vector<std::int32_t> armies[] = {{kGroupFlowTank, kGroupFlowTank, kGroupFlowSquad},
                                              {kGroupFlowSquad, kGroupFlowTank, kGroupFlowTank}};
  for (const std::vector<std::int32_t> &kinds : armies) {
    SCOPED_TRACE(kinds[0]);
    Flow.reset();
    Flow = std::make_unique<TNativeGameFlow>(7);
    Flow->SetStartingKinds(0, kinds);
    ASSERT_EQ(Flow->CreateStartingUnits(), 6u);
    TScriptedUnitOrder order;
    order.Tick = Flow->GetWorld().GetTimeDeterministe() + 1;
    order.Kind = TOrderType::Move;
    order.Point = Vector3{20000.0f, 10000.0f, 0.0f};
    order.Units = {0, 1, 2};
    Flow->AddScriptedOrder(order);
    for (int tick = 0; tick < 4; ++tick) {
      Flow->Frame(float(TWorld::kTickSeconds));
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
      TBaseUnite *unit = Starting(i);
      ASSERT_NE(unit, nullptr);
      const TUnitOrder *given = unit->GetCurrentOrder();
      if (KindOf(unit) == kGroupFlowSquad) {
        EXPECT_EQ(unit->GetGroup(), nullptr) << i;
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(given->Type, TOrderType::DoNothing) << i;
        continue;
      }
      ASSERT_NE(unit->GetGroup(), nullptr) << i;
      EXPECT_EQ(unit->GetGroup()->GetMembers().size(), 2u);
      ASSERT_NE(given, nullptr);
      EXPECT_EQ(given->Type, TOrderType::FollowFormation) << i;
      const auto *handler = dynamic_cast<const TMouvementHandlerWithTarget *>(
          unit->GetMouvementHandler());
      ASSERT_NE(handler, nullptr);
      EXPECT_NE(handler->GetTarget(), nullptr) << "tank " << i << " took its route";
    }
  }
}

} // namespace
} // namespace Qelvane::IA
