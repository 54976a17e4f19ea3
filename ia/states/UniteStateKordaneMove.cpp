#include "ia/states/UniteStateKordaneMove.h"

#include "core/files/Stream.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

// The words 58 to 60 of older stacks restore as a plain move.
const TUnitStateRegistration MoveRegistration({UnitStateId::Move, UnitStateId::MoveAlias1,
                                               UnitStateId::MoveAlias2, UnitStateId::MoveAlias3},
                                              &MakeUnitState<TUniteStateKordane_Move>);

} // namespace

TUniteStateKordane_Move::TUniteStateKordane_Move(IUnitStateStack *module)
    : TUniteStateKordane_OrderPlayer(module) {
  SetKind(UnitStateId::Move);
}

void TUniteStateKordane_Move::InitWithPosition(std::int32_t mode, const Vector3 &position,
                                               std::int32_t movementKind, std::uint8_t noAuto) {
  InitOrder(mode, movementKind, noAuto);
  Destination = position;
  StartListening();
  StartMove();
}

void TUniteStateKordane_Move::StartMove() {
  Request(TUnitMoveRequest::EKind::Path, false);
}

void TUniteStateKordane_Move::Request(TUnitMoveRequest::EKind kind, bool flags) {
  TUnitStateServices &services = TUnitStateServices::Get();
  RequestId = services.NextRequestId();
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return;
  }
  TUnitMoveRequest request;
  request.Kind = kind;
  request.Position = Destination;
  request.MovementKind = GetMovementKind();
  request.RequestId = RequestId;
  request.Flags = flags;
  services.StartMove(*unit, request);
}

bool TUniteStateKordane_Move::OnEvent(std::int32_t kind,
                                      const TStateMachineEventParameters *parameters) {
  std::int32_t id = kNoRequest;
  if (kind == StateMachineEvent::MoveEnded && ReadRequestId(parameters, id) && id == RequestId) {
    OnMoveFinished(parameters);
    return true;
  }
  return false;
}

void TUniteStateKordane_Move::OnMoveFinished(const TStateMachineEventParameters *) {
  if (IsSubOrderRunning()) {
    return;
  }
  if (TBaseUnite *unit = GetUnit()) {
    EmitMoveFinished(*unit);
  }
  Finish();
}

bool TUniteStateKordane_Move::ReadRequestId(const TStateMachineEventParameters *parameters,
                                            std::int32_t &id) {
  const auto *message = dynamic_cast<const TStateMachineEventParameters_IAMessage *>(parameters);
  const TIAUnitStateMachineEventMessage *event =
      message != nullptr ? message->As<TIAUnitStateMachineEventMessage>() : nullptr;
  if (event == nullptr) {
    return false;
  }
  id = event->Value;
  return true;
}

void TUniteStateKordane_Move::EmitMoveFinished(TBaseUnite &unit) {
  if (TPackSignaux_GameplayUnite_Manager *signals = unit.GetGameplaySignalManager()) {
    signals->Emit(EPackSignaux_GameplayUnite::Signal5, &unit);
  }
}

void TUniteStateKordane_Move::FillState(TStream &stream) {
  TUniteStateKordane_OrderPlayer::FillState(stream);
  stream.Write(&Destination.x, sizeof(float));
  stream.Write(&Destination.y, sizeof(float));
  stream.Write(&Destination.z, sizeof(float));
  stream.Write(&RequestId, sizeof(RequestId));
}

void TUniteStateKordane_Move::LoadState(TStream &stream) {
  TUniteStateKordane_OrderPlayer::LoadState(stream);
  float values[3] = {};
  std::int32_t id = kNoRequest;
  if (ReadBytes(stream, values, sizeof(values)) && ReadBytes(stream, &id, sizeof(id))) {
    Destination = Vector3{values[0], values[1], values[2]};
    RequestId = id;
  }
}

} // namespace Qelvane::IA
