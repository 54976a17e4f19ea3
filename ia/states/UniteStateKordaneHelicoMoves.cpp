#include "ia/states/UniteStateKordaneHelicoMoves.h"

#include "ia/states/UnitStateFactory.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    MoveNearGroundRegistration({UnitStateId::MoveNearGround},
                               &MakeUnitState<TUniteStateKordane_MoveNearGround>);
const TUnitStateRegistration
    MoveLowAltitudeRegistration({UnitStateId::MoveLowAltitude},
                                &MakeUnitState<TUniteStateKordane_MoveLowAltitude>);
const TUnitStateRegistration HelicoLandRegistration({UnitStateId::HelicoLand},
                                                    &MakeUnitState<TUniteStateKordane_HelicoLand>);

} // namespace

TUniteStateKordane_MoveAtFlightLevel::TUniteStateKordane_MoveAtFlightLevel(IUnitStateStack *module,
                                                                           std::uint16_t id,
                                                                           std::int32_t level)
    : TUniteStateKordane_Move(module), Level(level) {
  SetKind(id);
}

void TUniteStateKordane_MoveAtFlightLevel::InitWithPosition(std::int32_t mode,
                                                            const Vector3 &position,
                                                            std::int32_t movementKind,
                                                            std::uint8_t noAuto) {
  TUnitStateServices &services = TUnitStateServices::Get();
  Vector3 point = position;
  float altitude = 0.0f;
  float variation = 0.0f;
  if (const TBaseUnite *unit = GetUnit()) {
    services.GetFlightAltitude(*unit, Level, altitude, variation);
  }
  point.z = services.GetGroundHeight(point.x, point.y) + altitude;
  if (variation != 0.0f) {
    point.z += services.DrawUniform(-variation, variation);
  }
  TUniteStateKordane_Move::InitWithPosition(mode, point, movementKind, noAuto);
}

void TUniteStateKordane_MoveAtFlightLevel::StartMove() {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().SetCompanyFlightLevel(*unit, Level);
  }
  Request(TUnitMoveRequest::EKind::Path, true);
}

void TUniteStateKordane_MoveAtFlightLevel::OnMoveFinished(
    const TStateMachineEventParameters *parameters) {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices &services = TUnitStateServices::Get();
    services.SetFlightLevel(*unit, Level);
    services.NotifyFlightArrived(*unit);
  }
  TUniteStateKordane_Move::OnMoveFinished(parameters);
}

TUniteStateKordane_MoveNearGround::TUniteStateKordane_MoveNearGround(IUnitStateStack *module)
    : TUniteStateKordane_MoveAtFlightLevel(module, UnitStateId::MoveNearGround,
                                           TUnitStateServices::kNearGround) {}

void TUniteStateKordane_MoveNearGround::OnTargetFinderDone() {
  const TBaseUnite *unit = GetUnit();
  if (!IsSubOrderRunning() || unit == nullptr ||
      !TUnitStateServices::Get().AreWeaponsBusy(*unit, kWeaponTestValue)) {
    return;
  }
  const std::int32_t mode = GetOrderMode();
  const std::int32_t movementKind = GetMovementKind();
  const Vector3 destination = GetDestination();
  if (auto *climb = dynamic_cast<TUniteState *>(ReplaceByPush(UnitStateId::MoveLowAltitude))) {
    climb->InitWithPosition(mode, destination, movementKind, 1);
  }
}

TUniteStateKordane_MoveLowAltitude::TUniteStateKordane_MoveLowAltitude(IUnitStateStack *module)
    : TUniteStateKordane_MoveAtFlightLevel(module, UnitStateId::MoveLowAltitude,
                                           TUnitStateServices::kLowAltitude) {}

TUniteStateKordane_HelicoLand::TUniteStateKordane_HelicoLand(IUnitStateStack *module)
    : TUniteStateKordane_Move(module) {
  SetKind(UnitStateId::HelicoLand);
}

void TUniteStateKordane_HelicoLand::EnterLanding(const Vector3 &position, std::int32_t mode,
                                                 std::uint8_t noAuto) {
  Vector3 point = position;
  point.z = TUnitStateServices::Get().GetGroundHeight(point.x, point.y);
  InitWithPosition(mode, point, 1, noAuto);
}

void TUniteStateKordane_HelicoLand::StartMove() {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().SetCompanyFlightLevel(*unit, TUnitStateServices::kLanded);
  }
  Request(TUnitMoveRequest::EKind::Landing, true);
}

void TUniteStateKordane_HelicoLand::OnMoveFinished(const TStateMachineEventParameters *parameters) {
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices &services = TUnitStateServices::Get();
    services.SetFlightLevel(*unit, TUnitStateServices::kLanded);
    const TWorld *world = TWorld::GetInstance();
    services.SetLandingTime(*unit, world != nullptr ? world->Current_Time() : 0.0f);
    services.SetRotor(*unit, 0.0f,
                      TBaseUniteNeighbours::Get().GetTunable("MoteurHelicos_TempsArret"));
    services.StopMovement(*unit);
    services.NotifyFlightArrived(*unit);
  }
  TUniteStateKordane_Move::OnMoveFinished(parameters);
}

} // namespace Qelvane::IA
