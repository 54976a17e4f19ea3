#include "ia/gameplay/UniteBarycentre.h"

#include "ia/movement/MouvementHandler_Barycentre.h"

namespace Qelvane::IA {

void TBaseUniteListWithEvent::OnKilledEvent(TKillable *killable) {
  Owner.OnMemberKilled(static_cast<TBaseUnite *>(killable));
}

TUniteBarycentre::TUniteBarycentre(bool registerNow) : TBaseUnite(registerNow) {}

TUniteBarycentre::~TUniteBarycentre() { ReleaseMemberList(); }

void TUniteBarycentre::ReleaseMemberList() {
  if (MemberList == nullptr) {
    return;
  }
  MemberList->Clear();
  if (MemberListPooled) {
    delete static_cast<TBaseUniteListWithEvent *>(MemberList);
  } else {
    delete MemberList;
  }
  MemberList = nullptr;
}

void TUniteBarycentre::InitBarycentre(const TBaseUniteList &members, bool withEvents,
                                      TTeam *ownerTeam) {
  ReleaseMemberList();
  MemberListPooled = withEvents;
  MemberList = withEvents ? new TBaseUniteListWithEvent(*this) : new TBaseUniteList();
  OwnerTeam = ownerTeam;
  SetMembers(members);
  LastPosition = ComputePosition();
  if (auto *handler = dynamic_cast<TMouvementHandler_Barycentre *>(GetMouvementHandler())) {
    handler->SetMembers(MemberList, OwnerTeam);
  }
}

void TUniteBarycentre::SetMembers(const TBaseUniteList &members) {
  if (MemberList == nullptr) {
    return;
  }
  MemberList->Clear();
  for (std::uint32_t i = 0; i < members.GetCount(); ++i) {
    if (TBaseUnite *member = members[i]) {
      MemberList->Add(member);
    }
  }
}

Vector3 TUniteBarycentre::ComputePosition() {
  if (MemberList == nullptr || MemberList->GetCount() == 0) {
    return LastPosition;
  }
  Vector3 all{};
  Vector3 seen{};
  std::uint32_t allCount = 0;
  std::uint32_t seenCount = 0;
  for (std::uint32_t i = 0; i < MemberList->GetCount(); ++i) {
    const TBaseUnite *member = (*MemberList)[i];
    if (member == nullptr) {
      continue;
    }
    const Vector3 p = member->GetPosition3D();
    all = Vector3{all.x + p.x, all.y + p.y, all.z + p.z};
    ++allCount;
    if (OwnerTeam == nullptr || member->IsRevealedToTeam(OwnerTeam)) {
      seen = Vector3{seen.x + p.x, seen.y + p.y, seen.z + p.z};
      ++seenCount;
    }
  }
  if (seenCount > 0) {
    const float n = static_cast<float>(seenCount);
    LastPosition = Vector3{seen.x / n, seen.y / n, seen.z / n};
  } else if (allCount > 0) {
    const float n = static_cast<float>(allCount);
    LastPosition = Vector3{all.x / n, all.y / n, all.z / n};
  }
  return LastPosition;
}

void TUniteBarycentre::OnMemberKilled(TBaseUnite *member) {
  (void)member;
  if (MemberList != nullptr && MemberList->GetCount() == 0 && IsAlive()) {
    RequestKillLogic();
  }
}

void TUniteBarycentre::QelFonctionalKill() {
  if (auto *handler = dynamic_cast<TMouvementHandler_Barycentre *>(GetMouvementHandler())) {
    handler->ResetMemberCount();
  }
  TBaseUnite::QelFonctionalKill();
  ReleaseMemberList();
}

} // namespace Qelvane::IA
