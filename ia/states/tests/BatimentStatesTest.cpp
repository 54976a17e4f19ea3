// The building states: at rest a building engages the target of an Attack order and ignores the
// other orders; its attack ends with the order DoNothing when it has no target or the target
// leaves the game.
#include "ia/states/UniteStateBatimentAttack.h"
#include "ia/states/UniteStateBatimentStand.h"

#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace StateMachineTest;

class BatimentStatesTest : public StateMachineWorld {
protected:
  // A building resting in its stand state.
  TStateMachineModule &MakeBuilding() {
    TStateMachineModule &building = MakeMachine();
    TModularUnitState *stand = building.PushNewState(UnitStateId::BatimentStand);
    stand->OnEnter();
    return building;
  }
  TOrderParams Params;
};

TEST_F(BatimentStatesTest, AnAttackOrderPushesOneAttackOnItsTargetAndOtherOrdersNothing) {
  TStateMachineModule &building = MakeBuilding();
  ASSERT_EQ(GetStateMachineModule(&UnitOf(building)), &building);
  TBaseUnite &target = UnitOf(MakeMachine());
  UnitOf(building).GiveOrder(TOrderType::Move, {1, 1, 0}, TModularUnitId(), Params, 2);
  EXPECT_EQ(building.GetStates().size(), 1u) << "a Move does nothing";
  UnitOf(building).GiveOrder(TOrderType::Attack, {}, target.GetId(), Params, 2);
  ASSERT_EQ(building.GetStates().size(), 2u);
  auto *attack = dynamic_cast<TUniteState_BatimentAttack *>(building.GetCurrentState());
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->GetTarget(), &target);

  UnitOf(building).GiveOrder(TOrderType::Attack, {}, target.GetId(), Params, 2);
  EXPECT_EQ(building.GetStates().size(), 2u) << "a new order ends the attack, rest pushes one";
  EXPECT_TRUE(attack->IsEnded());
}

TEST_F(BatimentStatesTest, AnAttackWithoutTargetOrWhoseTargetLeavesEndsWithDoNothing) {
  TStateMachineModule &building = MakeBuilding();
  UnitOf(building).GiveOrder(TOrderType::Attack, {}, TModularUnitId(), Params, 2);
  EXPECT_EQ(building.GetStates().size(), 1u) << "no target: the attack ended at once";
  EXPECT_FALSE(building.HasFlag(TStateMachineModule::kHasOrder)) << "DoNothing";

  TBaseUnite &target = UnitOf(MakeMachine());
  UnitOf(building).GiveOrder(TOrderType::Attack, {}, target.GetId(), Params, 2);
  ASSERT_EQ(building.GetStates().size(), 2u);
  target.Get_PackSignaux_BaseUnite()->Emit(EPackSignaux_BaseUnite::Signal0, &target, false,
                                           nullptr, nullptr);
  EXPECT_EQ(building.GetStates().size(), 1u) << "the target left the game";
  EXPECT_FALSE(building.HasFlag(TStateMachineModule::kHasOrder));
}

} // namespace
} // namespace Qelvane::IA
