#include "ia/states/WorldUnitStateServices.h"

#include "ia/groups/Group.h"
#include "ia/groups/GroupPathNeighbours.h"
#include "ia/groups/Target.h"
#include "ia/movement/MouvementHandlerWithTarget.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// The path target's own flag: no special handling of the destination.
constexpr std::int32_t kWorldMovePlainTarget = 0;
// Unless the handler's own turn check (the request's flags) says otherwise, drive forward.
constexpr bool kWorldMoveForward = false;
// A unit entering its follow-the-group state asks for its route from where it stands: no advance
// along the group's path.
constexpr float kWorldFollowNoAdvance = 0.0f;

} // namespace

std::int32_t TWorldUnitStateServices::NextRequestId() {
  TWorld *world = TWorld::GetInstance();
  if (world == nullptr) {
    return TUnitStateServices::NextRequestId();
  }
  const std::int32_t id = world->GetSavedWorldValue() + 1;
  world->SetSavedWorldValue(id);
  return id;
}

void TWorldUnitStateServices::StartMove(TBaseUnite &unit, const TUnitMoveRequest &request) {
  auto *handler = dynamic_cast<TMouvementHandlerWithTarget *>(unit.GetMouvementHandler());
  if (handler == nullptr) {
    return;
  }
  const Vector3 &end =
      request.Kind == TUnitMoveRequest::EKind::Segment ? request.Exit : request.Position;
  handler->SetTarget(handler->CreatePositionTarget(end, request.MovementKind,
                                                   kWorldMovePlainTarget),
                     request.Flags, kWorldMoveForward, end, request.RequestId);
}

bool TWorldUnitStateServices::IsInGroup(const TBaseUnite &unit) const {
  return unit.GetGroup() != nullptr;
}

bool TWorldUnitStateServices::CanFollowGroupMoves(const TBaseUnite &unit) const {
  return TGroupPathNeighbours::Get().HasPathFollowingHandler(unit);
}

void TWorldUnitStateServices::RegisterFormationMove(TBaseUnite &unit, std::int32_t requestId) {
  TGroup *group = unit.GetGroup();
  if (group == nullptr) {
    return;
  }
  unit.SetGroupFollowFlag(true);
  unit.SetGroupFollowAdvance(kWorldFollowNoAdvance);
  group->NotifyUnitReady(&unit, requestId);
}

void TWorldUnitStateServices::LeaveGroup(TBaseUnite &unit) {
  if (TGroup *group = unit.GetGroup()) {
    group->RemoveUnit(&unit);
  }
}

} // namespace Qelvane::IA
