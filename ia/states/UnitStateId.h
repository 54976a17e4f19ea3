// The identifiers of the states of unit, company and group state machines. A state carries its
// identifier in its 16-bit word, and a saved stack names each state by it, so the values are part
// of saved games and never change. Gaps (0, 21, 27, 39) name no state.
#pragma once

#include <cstdint>

namespace Qelvane::IA::UnitStateId {

constexpr std::uint16_t InitUnit = 1;
constexpr std::uint16_t Stand = 2;
constexpr std::uint16_t StandBy = 3;
constexpr std::uint16_t StandOutOfFuel = 4;
constexpr std::uint16_t InterpretOrderMove = 5;
constexpr std::uint16_t InterpretOrderVoir = 6;
constexpr std::uint16_t InterpretOrderAttack = 7;
constexpr std::uint16_t InterpretOrderFollowFormation = 8;
constexpr std::uint16_t InterpretOrderMoveAndAttack = 9;
constexpr std::uint16_t InterpretOrderCapture = 10;
constexpr std::uint16_t InterpretOrderReplier = 11;
constexpr std::uint16_t Deroute = 12;
constexpr std::uint16_t InterpretComportementAuto = 13;
constexpr std::uint16_t Move = 14;
constexpr std::uint16_t Attack = 15;
constexpr std::uint16_t WaitForAttack = 16;
constexpr std::uint16_t AttackStill = 17;
constexpr std::uint16_t Shoot = 18;
constexpr std::uint16_t ShootStill = 19;
constexpr std::uint16_t Voir = 20;
constexpr std::uint16_t FollowFormation = 22;
constexpr std::uint16_t MoveAndAttack = 23;
constexpr std::uint16_t MoveAndAttackTarget = 24;
constexpr std::uint16_t GoOutOfBuilding = 25;
constexpr std::uint16_t Defense = 26;
constexpr std::uint16_t EscapeEnemy = 28;
constexpr std::uint16_t DefenseWhileMove = 29;
constexpr std::uint16_t InterpretOrderGoUp = 30;
constexpr std::uint16_t InterpretOrderGoDown = 31;
constexpr std::uint16_t InterpretOrderLand = 32;
constexpr std::uint16_t MoveNearGround = 33;
constexpr std::uint16_t MoveLowAltitude = 34;
constexpr std::uint16_t HelicoLand = 35;
constexpr std::uint16_t HelicoTakeOffPropellerAdjustment = 36;
constexpr std::uint16_t CoupledOrderApproaching = 37;
constexpr std::uint16_t CoupledOrderWaitingForOther = 38;
constexpr std::uint16_t InterpretOrderLoadIntoTransport = 40;
constexpr std::uint16_t LoadIntoTransportLoading = 41;
constexpr std::uint16_t LoadIntoTransportLoaded = 42;
constexpr std::uint16_t InterpretOrderLoadUnit = 43;
constexpr std::uint16_t CompanyInterpretOrderSplitCompany = 44;
constexpr std::uint16_t SupplyDeploy = 45;
constexpr std::uint16_t SupplyReadyToSupply = 46;
constexpr std::uint16_t SupplyWithdraw = 47;
constexpr std::uint16_t SupplyMainState = 48;
constexpr std::uint16_t InterpretOrderSupplyUnit = 49;
constexpr std::uint16_t InterpretOrderAskForSupply = 50;
constexpr std::uint16_t CommandMainState = 51;
constexpr std::uint16_t CommandDeploy = 52;
constexpr std::uint16_t CommandReadyToSupply = 53;
constexpr std::uint16_t CommandWithdraw = 54;
constexpr std::uint16_t CommandDeployOutOfFuel = 55;
constexpr std::uint16_t CommandReadyToSupplyOutOfFuel = 56;
constexpr std::uint16_t CommandWithdrawOutOfFuel = 57;
// Further words of the move state: saved by older stacks, restored as Move.
constexpr std::uint16_t MoveAlias1 = 58;
constexpr std::uint16_t MoveAlias2 = 59;
constexpr std::uint16_t MoveAlias3 = 60;
constexpr std::uint16_t BatimentStand = 61;
constexpr std::uint16_t BatimentAttack = 62;
constexpr std::uint16_t InitCompany = 63;
constexpr std::uint16_t CompanyStand = 64;
constexpr std::uint16_t CompanyStandOutOfFuel = 65;
constexpr std::uint16_t CompanyInterpretOrderMove = 66;
constexpr std::uint16_t CompanyInterpretOrderAttack = 67;
constexpr std::uint16_t CompanyInterpretOrderLoadIntoTransport = 68;
constexpr std::uint16_t CompanyInterpretOrderLoadUnit = 69;
constexpr std::uint16_t CompanyInterpretOrderFollowUnit = 70;
// The company unload interpreter's word.
constexpr std::uint16_t CompanyInterpretOrderUnload = 71;
constexpr std::uint16_t CompanyInterpretOrderLoadUnitAlias = 72;
constexpr std::uint16_t CompanyInterpretOrderShoot = 73;
constexpr std::uint16_t CompanyInterpretOrderMoveAndAttack = 74;
constexpr std::uint16_t CompanyDeroute = 75;
constexpr std::uint16_t CompanyRegroup = 76;
constexpr std::uint16_t CompanyInterpretOrderGoGetSupply = 77;
constexpr std::uint16_t CompanyAskForSupply = 78;
constexpr std::uint16_t CompanySupplyUnit = 79;
constexpr std::uint16_t GroupMainState = 80;
constexpr std::uint16_t GroupMove = 81;
constexpr std::uint16_t GroupAttack = 82;
constexpr std::uint16_t GroupShoot = 83;
constexpr std::uint16_t GroupMoveAndAttack = 84;
constexpr std::uint16_t GroupMergeCompany = 85;
constexpr std::uint16_t GroupSplitCompany = 86;
constexpr std::uint16_t GroupRegroupCompany = 87;
constexpr std::uint16_t GroupGenericLoadUnit = 88;
// The group unload state's word.
constexpr std::uint16_t GroupUnload = 89;
constexpr std::uint16_t GroupGenericLoadUnitAlias = 90;
constexpr std::uint16_t GroupGoGetSupply = 91;
constexpr std::uint16_t GroupGenericSupply = 92;
constexpr std::uint16_t GroupSupplyUnit = 93;

// One past the largest identifier: the size of the factory's table.
constexpr std::uint16_t Limit = 94;

// True for the identifiers that name no state at all.
constexpr bool IsGap(std::uint16_t id) {
  return id == 0 || id == 21 || id == 27 || id == 39 || id >= Limit;
}

// The identifier states compare: the move variants (33, 34, 35, 58, 59, 60) count as Move.
constexpr std::uint16_t GetBaseStateId(std::uint16_t id) {
  switch (id) {
  case MoveNearGround:
  case MoveLowAltitude:
  case HelicoLand:
  case MoveAlias1:
  case MoveAlias2:
  case MoveAlias3:
    return Move;
  default:
    return id;
  }
}

} // namespace Qelvane::IA::UnitStateId
