#include "ia/movement/MouvementHandler_Barycentre.h"

#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteList.h"
#include "ia/unit/UnitCreationParameters.h"

namespace Qelvane::IA {

TMouvementHandler_Barycentre::TMouvementHandler_Barycentre(
    const TMouvementHandlerDescriptor *descriptor)
    : TMouvementHandler(descriptor, kHandlerBarycentre) {}

void TMouvementHandler_Barycentre::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                            TUnitCreationParameters &params) {
  TMouvementHandler::SetOwner(unit, value, params);
  TBaseUniteList *members = nullptr;
  TTeam *team = nullptr;
  params.Get(kMembersParameter, TUnitCreationParameters::kAnyModule, members);
  params.Get(kHiddenFromTeamParameter, TUnitCreationParameters::kAnyModule, team);
  Members = members;
  HiddenFromTeam = team;
  LastMemberCount = 0;
}

void TMouvementHandler_Barycentre::DetachOwner() {
  TMouvementHandler::DetachOwner();
  Members = nullptr;
}

void TMouvementHandler_Barycentre::SetMembers(TBaseUniteList *members, TTeam *hiddenFromTeam) {
  if (members != Members || hiddenFromTeam != HiddenFromTeam) {
    LastMemberCount = 0;
  }
  Members = members;
  HiddenFromTeam = hiddenFromTeam;
}

void TMouvementHandler_Barycentre::StepMovement(TMovementKeyframeList &keyframes,
                                                TZQueryBatch &batch) {
  TMouvementHandler::StepMovement(keyframes, batch);
  if (Members == nullptr || Members->GetCount() == 0) {
    return;
  }
  Vector3 sum{};
  std::int32_t count = 0;
  // Index walk: a member that dies meanwhile leaves the list by itself.
  for (std::uint32_t i = 0; i < Members->GetCount(); ++i) {
    const TBaseUnite *member = (*Members)[i];
    if (member == nullptr) {
      continue;
    }
    if (HiddenFromTeam != nullptr && !member->IsRevealedToTeam(HiddenFromTeam)) {
      continue;
    }
    const Vector3 position = member->GetPosition3D();
    sum = Vector3{sum.x + position.x, sum.y + position.y, sum.z + position.z};
    ++count;
  }
  if (count == 0) {
    return;
  }
  const float n = static_cast<float>(count);
  TMovementKeyframe keyframe;
  keyframe.Position = Vector3{sum.x / n, sum.y / n, sum.z / n};
  keyframe.Kind =
      count == LastMemberCount ? TMovementKeyframe::kKindFollow : TMovementKeyframe::kKindPlaced;
  keyframe.Mask = TMovementKeyframe::kHasPosition;
  keyframes.Add(keyframe);
  LastMemberCount = count;
}

} // namespace Qelvane::IA
