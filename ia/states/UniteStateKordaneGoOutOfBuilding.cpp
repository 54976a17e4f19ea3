#include "ia/states/UniteStateKordaneGoOutOfBuilding.h"

#include "core/files/Stream.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/states/UniteStateKordaneMove.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    GoOutOfBuildingRegistration({UnitStateId::GoOutOfBuilding},
                                &MakeUnitState<TUniteStateKordane_GoOutOfBuilding>);

} // namespace

TUniteStateKordane_GoOutOfBuilding::TUniteStateKordane_GoOutOfBuilding(IUnitStateStack *module)
    : TUniteState(module) {
  SetKind(UnitStateId::GoOutOfBuilding);
}

void TUniteStateKordane_GoOutOfBuilding::Start() {
  TUnitStateServices &services = TUnitStateServices::Get();
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return;
  }
  TUnitMoveRequest request;
  request.Kind = TUnitMoveRequest::EKind::Segment;
  services.GetBuildingExit(*unit, request.Position, request.Exit);
  request.MovementKind = 1;
  RequestId = services.NextRequestId();
  request.RequestId = RequestId;
  request.Flags = true;
  services.StartMove(*unit, request);
}

bool TUniteStateKordane_GoOutOfBuilding::OnEvent(std::int32_t kind,
                                                 const TStateMachineEventParameters *) {
  if (kind != StateMachineEvent::MoveEnded) {
    return false;
  }
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices::Get().ClearBuildingLink(*unit);
    TUniteStateKordane_Move::EmitMoveFinished(*unit);
  }
  Finish();
  return true;
}

void TUniteStateKordane_GoOutOfBuilding::FillState(TStream &stream) {
  TUniteState::FillState(stream);
  stream.Write(&RequestId, sizeof(RequestId));
}

void TUniteStateKordane_GoOutOfBuilding::LoadState(TStream &stream) {
  TUniteState::LoadState(stream);
  ReadBytes(stream, &RequestId, sizeof(RequestId));
}

} // namespace Qelvane::IA
