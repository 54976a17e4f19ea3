#include "ia/states/CompanyAutomaticDecision.h"

#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateId.h"
#include "ia/states/UniteStateKordaneStand.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

#include <limits>

namespace Qelvane::IA {
namespace {

bool CompanyTunableOn(const char *name) {
  return TBaseUniteNeighbours::Get().GetTunable(name) != 0.0f;
}

bool IsSetPoint(const Vector3 &p) {
  return p.x != 0.0f || p.y != 0.0f || p.z != 0.0f;
}

} // namespace

std::uint16_t TCompanyAutomaticDecision::TopStateOf(const TBaseUnite &member) {
  const auto *machine = dynamic_cast<const TStateMachineModule *>(member.GetStateMachine());
  const TModularUnitState *top = machine != nullptr ? machine->GetCurrentState() : nullptr;
  return top != nullptr ? top->GetKind() : 0;
}

void TCompanyAutomaticDecision::Start(TBaseUnite &member, const TAutomaticCandidate &candidate) {
  const auto *machine = dynamic_cast<const TStateMachineModule *>(member.GetStateMachine());
  if (auto *root = machine != nullptr
                       ? dynamic_cast<TUniteStateKordane_Stand *>(machine->GetCurrentState())
                       : nullptr) {
    root->StartAutomaticBehaviour(candidate);
  }
}

template <class Test>
Vector3 TCompanyAutomaticDecision::FirstHoldPosition(const evector<TBaseUnite *> &members,
                                                     Test test) {
  for (TBaseUnite *member : members) {
    if (member != nullptr && IsSetPoint(Queries.GetHoldPosition(*member)) && test(*member)) {
      return Queries.GetHoldPosition(*member);
    }
  }
  return {};
}

void TCompanyAutomaticDecision::Decide(const TAutomaticCandidate &candidate,
                                       std::uint16_t callerState) {
  const evector<TBaseUnite *> members = Company.GetMembers();
  for (const TBaseUnite *member : members) {
    if (member == nullptr || TopStateOf(*member) != callerState) {
      return;
    }
  }
  if (callerState != UnitStateId::Stand) {
    return;
  }
  const Vector3 cell = Company.GetCurrentCellCentre();
  Vector3 point{};
  bool attack = false;
  bool placedOnly = false;
  TBaseUnite *target = candidate.GetUnit();
  switch (candidate.State) {
  case UnitStateId::Attack:
    if (target == nullptr) {
      return;
    }
    point = target->GetPosition3D();
    attack = true;
    break;
  case UnitStateId::EscapeEnemy: {
    if (target == nullptr) {
      return;
    }
    Vector3 threat = target->GetPosition3D();
    threat.z = 0.0f;
    if (!Company.FindEscapeCell(threat, point)) {
      return;
    }
    point.z = 0.0f;
    break;
  }
  case UnitStateId::MoveNearGround:
  case UnitStateId::MoveLowAltitude:
  case UnitStateId::HelicoLand: {
    constexpr float kUndefined = std::numeric_limits<float>::infinity();
    point = Vector3{kUndefined, kUndefined, kUndefined};
    if (CompanyTunableOn("RetourSurPositionApresAttackAutoActif")) {
      const Vector3 hold = FirstHoldPosition(
          members, [this](const TBaseUnite &m) { return Queries.HasAutomaticAttackMark(m); });
      if (IsSetPoint(hold)) {
        point = hold;
      }
    }
    Company.SetPendingCategory(candidate.State == UnitStateId::MoveNearGround    ? 2
                               : candidate.State == UnitStateId::MoveLowAltitude ? 3
                                                                                   : 1);
    if (point.x == kUndefined) {
      point = Vector3{cell.x, cell.y, 0.0f};
    }
    break;
  }
  case UnitStateId::SupplyMainState:
  case UnitStateId::CommandMainState:
    point = Vector3{cell.x, cell.y, 0.0f};
    break;
  case UnitStateId::MoveAlias1:
    if (CompanyTunableOn("RetourSurPositionDesRecosActif")) {
      point = FirstHoldPosition(members, [this](const TBaseUnite &m) {
        return Queries.GetCategory(m) == 1 && Queries.GetLastOrderType(m) != TOrderType::DoNothing;
      });
    }
    break;
  case UnitStateId::MoveAlias2:
    if (CompanyTunableOn("RetourSurPositionApresAttackAutoActif")) {
      point = FirstHoldPosition(
          members, [this](const TBaseUnite &m) { return Queries.HasAutomaticAttackMark(m); });
    }
    if (!IsSetPoint(point)) {
      return;
    }
    break;
  case UnitStateId::MoveAlias3:
    point = CompanyTunableOn("UseHexagons") ? Vector3{cell.x, cell.y, 0.0f} : Company.GetCentre();
    placedOnly = true;
    break;
  default:
    return;
  }
  const evector<QelPair<TBaseUnite *, Vector3>> places =
      Company.MoveMembersTogether(point, target, attack);
  for (TBaseUnite *member : members) {
    if (placedOnly) {
      const QelPair<TBaseUnite *, Vector3> *place = nullptr;
      for (const QelPair<TBaseUnite *, Vector3> &entry : places) {
        if (entry.first == member) {
          place = &entry;
          break;
        }
      }
      if (place == nullptr) {
        continue;
      }
      Queries.SetAutomaticAttackMark(*member, false);
      Queries.SetHoldPosition(*member, place->second);
    }
    if (attack) {
      Queries.SetAutomaticAttackMark(*member, true);
    }
    Start(*member, candidate);
  }
}

} // namespace Qelvane::IA
