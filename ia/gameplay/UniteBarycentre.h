// A unit without a body of its own that stands at the mean position of a list of units and moves
// with them (its movement handler follows them every tick). The position counts only the members
// its owner side may see, so that the object gives away nothing hidden. With an event list, the
// barycentre dies with its last member.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/PoolAllocation.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteList.h"

#include <cstdint>

namespace Qelvane::IA {

class TTeam;
class TUniteBarycentre;

// A member list that tells its barycentre when a member died.
class TBaseUniteListWithEvent : public TBaseUniteList {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TBaseUniteListWithEvent)
  explicit TBaseUniteListWithEvent(TUniteBarycentre &owner) : Owner(owner) {}
  void OnKilledEvent(TKillable *killable) override;

private:
  TUniteBarycentre &Owner;
};

class TUniteBarycentre : public TBaseUnite {
public:
  explicit TUniteBarycentre(bool registerNow);
  ~TUniteBarycentre() override;

  // The member list (an event list when asked), the owner side and the members; the position is
  // the mean, and the unit's movement handler (a barycentre handler) follows them. Creating the
  // unit from its descriptor at that position and adding it to the world is the caller's.
  void InitBarycentre(const TBaseUniteList &members, bool withEvents, TTeam *ownerTeam);
  // The mean of the members the owner side may see; of all members when it sees none; the last
  // computed position when the list is empty (a mean of nothing is undefined).
  Vector3 ComputePosition();
  // Empties the member list and appends the given units.
  void SetMembers(const TBaseUniteList &members);
  // A member died: with no member left the barycentre is killed.
  void OnMemberKilled(TBaseUnite *member);
  // The handler forgets its count, the base unit's kill runs, the member list goes.
  void QelFonctionalKill() override;

  TBaseUniteList *GetMemberList() const { return MemberList; }
  TTeam *GetOwnerTeam() const { return OwnerTeam; }

private:
  void ReleaseMemberList();

  TBaseUniteList *MemberList = nullptr;
  bool MemberListPooled = false;
  TTeam *OwnerTeam = nullptr;
  Vector3 LastPosition{};
};

} // namespace Qelvane::IA
