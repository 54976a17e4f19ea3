// The movement handler of a group object that stands at the mean position of its member units
// (a barycentre unit). It does not steer: every tick it places the object at the mean of the
// members that count, leaving out those hidden from a given side so that the object gives away
// nothing that side cannot see. When the number of counted members changes the object jumps (a
// placement keyframe, no velocity) instead of appearing to drive.
#pragma once

#include "ia/movement/MouvementHandler.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUniteList;
class TTeam;

class TMouvementHandler_Barycentre : public TMouvementHandler {
public:
  // The creation records of the member list and of the side the hidden members are hidden from.
  static constexpr std::int32_t kMembersParameter = 41;
  static constexpr std::int32_t kHiddenFromTeamParameter = 42;

  explicit TMouvementHandler_Barycentre(const TMouvementHandlerDescriptor *descriptor);

  // The base, then the members (record 41) and the side (record 42); the count restarts.
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  // The base, then the handler forgets its members.
  void DetachOwner() override;
  void ClearTarget() override {}
  // A keyframe at the mean position of the counted members; nothing when none counts.
  void StepMovement(TMovementKeyframeList &keyframes, TZQueryBatch &batch) override;

  // Stores both (not owned); a change of either restarts the count.
  void SetMembers(TBaseUniteList *members, TTeam *hiddenFromTeam);
  void ClearMembers() { Members = nullptr; }
  void ResetMemberCount() { LastMemberCount = 0; }
  TBaseUniteList *GetMembers() const { return Members; }
  TTeam *GetHiddenFromTeam() const { return HiddenFromTeam; }
  std::int32_t GetLastMemberCount() const { return LastMemberCount; }

private:
  TBaseUniteList *Members = nullptr;
  TTeam *HiddenFromTeam = nullptr;
  std::int32_t LastMemberCount = 0;
};

} // namespace Qelvane::IA
