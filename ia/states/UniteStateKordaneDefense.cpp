#include "ia/states/UniteStateKordaneDefense.h"

#include "core/files/Stream.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration DefenseRegistration({UnitStateId::Defense},
                                                 &MakeUnitState<TUniteStateKordane_Defense>);
const TUnitStateRegistration
    DefenseWhileMoveRegistration({UnitStateId::DefenseWhileMove},
                                 &MakeUnitState<TUniteStateKordane_DefenseWhileMove>);

} // namespace

TUniteStateKordane_Defense::TUniteStateKordane_Defense(IUnitStateStack *module)
    : TUniteStateKordane_Defense(module, UnitStateId::Defense) {}

TUniteStateKordane_Defense::TUniteStateKordane_Defense(IUnitStateStack *module, std::uint16_t id)
    : TUniteState(module) {
  SetKind(id);
}

void TUniteStateKordane_Defense::InitWithUnit(TBaseUnite *attacker) {
  Attacker = attacker;
  BeginDefence();
}

void TUniteStateKordane_Defense::BeginDefence() {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().StopMovement(*unit);
  }
  ReactToThreat();
  Defending = 1;
}

void TUniteStateKordane_Defense::OnTargetFinderDone() {
  if (Defending != 0 && !IsEnded()) {
    ReactToThreat();
  }
}

void TUniteStateKordane_Defense::ReactToThreat() {
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  const TAutomaticCandidate candidate = services.ChooseDefence(*unit);
  services.ReportDefence(*unit, !candidate.IsSome(), UnitStateId::Defense);
}

void TUniteStateKordane_Defense::FillState(TStream &stream) {
  TUniteState::FillState(stream);
  WriteUnitReference(Attacker.Get(), stream);
  stream.Write(&Defending, 1);
}

void TUniteStateKordane_Defense::LoadState(TStream &stream) {
  TUniteState::LoadState(stream);
  if (ReadUnitReference(stream, Attacker)) {
    ReadBytes(stream, &Defending, 1);
  }
}

TUniteStateKordane_DefenseWhileMove::TUniteStateKordane_DefenseWhileMove(IUnitStateStack *module)
    : TUniteStateKordane_Defense(module, UnitStateId::DefenseWhileMove) {}

void TUniteStateKordane_DefenseWhileMove::InitWithUnit(TBaseUnite *attacker) {
  SetAttacker(attacker);
  TBaseUnite *unit = GetUnit();
  TUnitStateServices &services = TUnitStateServices::Get();
  if (attacker != nullptr && unit != nullptr) {
    PursuitLimit = services.DescriptorCanEngage(*unit, *attacker)
                       ? services.GetMaxRange(*unit, *attacker)
                       : services.GetMaxRange(*attacker, *unit) +
                             services.GetCombatDistance(*attacker, *unit) + kPursuitMargin;
  }
  BeginDefence();
  if (unit != nullptr) {
    services.SetStopDistance(*unit, false, 0.0f);
  }
}

void TUniteStateKordane_DefenseWhileMove::ReactToThreat() {
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  services.ReportDefence(*unit, false, UnitStateId::DefenseWhileMove);
  const TBaseUnite *attacker = GetAttacker();
  const bool threat = attacker != nullptr && !services.DescriptorCanEngage(*unit, *attacker) &&
                      !attacker->HasStatusFlag(kNotTargetedStatus);
  const TAutomaticCandidate candidate =
      threat ? services.ChooseThreat(*unit) : services.ChooseDefence(*unit);
  if (candidate.IsSome()) {
    return;
  }
  TBaseUnite *enemy = services.GetMostDangerousEnemy(*unit);
  if (enemy != nullptr) {
    const Vector3 at = unit->GetPosition3D();
    const Vector3 there = enemy->GetPosition3D();
    const float dx = there.x - at.x;
    const float dy = there.y - at.y;
    const bool reachable =
        services.HoldsAutomaticBehaviour(*unit) || dx * dx + dy * dy <= PursuitLimit * PursuitLimit;
    const bool silent =
        services.DescriptorCanEngage(*unit, *enemy) &&
        TBaseUniteNeighbours::Get().GetTunable("ReglesActives_TirReflexSilenceRadio") != 0.0f &&
        services.IsRadioSilent(*unit);
    if (reachable && !silent) {
      SetAttacker(enemy);
      return;
    }
  }
  services.ReportDefence(*unit, true, UnitStateId::DefenseWhileMove);
}

void TUniteStateKordane_DefenseWhileMove::FillState(TStream &stream) {
  TUniteStateKordane_Defense::FillState(stream);
  stream.Write(&PursuitLimit, sizeof(PursuitLimit));
}

void TUniteStateKordane_DefenseWhileMove::LoadState(TStream &stream) {
  TUniteStateKordane_Defense::LoadState(stream);
  ReadBytes(stream, &PursuitLimit, sizeof(PursuitLimit));
}

} // namespace Qelvane::IA
