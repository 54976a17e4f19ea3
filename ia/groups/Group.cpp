#include "ia/groups/Group.h"

#include "ia/groups/GroupActionPathComputer.h"
#include "ia/groups/GroupList.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

TGroup::TGroup(TGroupList &list, std::int32_t pendingCount) : PendingProductionCount(pendingCount) {
  list.Add(this);
}

TGroup::TGroup(TGroupList &list, const evector<TBaseUnite *> &units) {
  for (TBaseUnite *unit : units) {
    if (unit != nullptr && !Members.Contains(unit)) {
      Members.push_back(unit);
    }
  }
  for (TBaseUnite *unit : Members) {
    if (TGroup *old = unit->GetGroup()) {
      old->RemoveUnit(unit);
    }
    unit->SetGroup(this);
    Listen(unit);
  }
  ComputeOrderingKey();
  list.Add(this);
}

TGroup::TGroup(TGroupList &list, const TGroupingRecord *records, std::uint32_t count)
    : TGroup(list, UnitsOf(records, count)) {}

evector<TBaseUnite *> TGroup::UnitsOf(const TGroupingRecord *records, std::uint32_t count) {
  evector<TBaseUnite *> units;
  for (std::uint32_t i = 0; records != nullptr && i < count; ++i) {
    units.push_back(records[i].Unit);
  }
  return units;
}

TGroup::~TGroup() {
  for (TBaseUnite *unit : Members) {
    if (unit->GetGroup() == this) {
      unit->SetGroup(nullptr);
    }
    StopListening(unit);
  }
}

void TGroup::Listen(TBaseUnite *unit) {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = unit->Get_PackSignaux_BaseUnite()) {
    pack->Connect(EPackSignaux_BaseUnite::Signal0, this);
  }
}

void TGroup::StopListening(TBaseUnite *unit) {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = unit->Get_PackSignaux_BaseUnite()) {
    pack->Disconnect(EPackSignaux_BaseUnite::Signal0, this);
  }
}

void TGroup::ComputeOrderingKey() {
  OrderingKey = kNoMemberKey;
  for (const TBaseUnite *unit : Members) {
    const auto id = static_cast<std::uint32_t>(unit->GetObjectId());
    OrderingKey = id < OrderingKey ? id : OrderingKey;
  }
}

void TGroup::DestroyThroughList() {
  if (List != nullptr) {
    List->Remove(this);
  }
}

void TGroup::AddUnit(TBaseUnite *unit) {
  if (unit == nullptr || Members.Contains(unit)) {
    return;
  }
  if (TGroup *old = unit->GetGroup()) {
    old->RemoveUnit(unit);
  }
  Members.push_back(unit);
  unit->SetGroup(this);
  Listen(unit);
}

void TGroup::RemoveUnit(TBaseUnite *unit) {
  TBaseUnite **found = nullptr;
  for (TBaseUnite *&member : Members) {
    if (member == unit) {
      found = &member;
      break;
    }
  }
  if (found == nullptr) {
    return;
  }
  if (PathAction != nullptr) {
    PathAction->RemoveUnit(unit);
  }
  unit->SetGroup(nullptr);
  Members.Erase(found, found + 1);
  ComputeOrderingKey();
  StopListening(unit);
  if (Members.empty() && PathAction != nullptr && !PathAction->HasPendingWork()) {
    PathAction.reset();
    DestroyThroughList();
  }
}

void TGroup::ReleaseProductionReference() {
  --PendingProductionCount;
  if (PendingProductionCount == 0) {
    PathAction.reset();
    DestroyThroughList();
  }
}

void TGroup::NotifyUnitReady(TBaseUnite *unit, std::int32_t serial) {
  if (PathAction != nullptr) {
    PathAction->AddReadyUnit(unit, serial);
  }
}

void TGroup::StopFollowing(TBaseUnite *unit) {
  if (PathAction != nullptr) {
    PathAction->RemoveFollower(unit);
  }
}

void TGroup::SetPathAction(std::unique_ptr<TGroupActionPathBase> action) {
  PathAction = std::move(action);
}

void TGroup::Relink() {
  if (PathAction != nullptr) {
    PathAction->AfterLoad();
  }
  evector<TBaseUnite *> kept;
  for (TBaseUnite *unit : Members) {
    TGroup *current = unit->GetGroup();
    if ((current != nullptr && current != this) || kept.Contains(unit)) {
      continue;
    }
    kept.push_back(unit);
    unit->SetGroup(this);
    Listen(unit);
  }
  Members = kept;
  ComputeOrderingKey();
}

void TGroup::On_Signal_0(TModularUnitInstance *unit) {
  for (TBaseUnite *member : Members) {
    if (static_cast<TModularUnitInstance *>(member) == unit) {
      RemoveUnit(member);
      return;
    }
  }
}

void TGroup::FillState(TSaveWriter &writer, const TReferences &references) const {
  writer.WriteValue<std::uint32_t>(Members.size());
  for (const TBaseUnite *unit : Members) {
    writer.WriteValue<std::int32_t>(references.IdOf(unit));
  }
  writer.WriteValue<std::uint32_t>(OrderingKey);
  writer.WriteValue<std::uint8_t>(PathAction != nullptr ? 1 : 0);
  if (PathAction != nullptr) {
    const bool production = PathAction->IsProductionPath();
    writer.WriteValue<std::uint8_t>(production ? 1 : 0);
    if (!production) {
      PathAction->FillState(writer, references);
    }
  }
  writer.WriteValue<std::int32_t>(PendingProductionCount);
}

bool TGroup::LoadState(TSaveReader &reader, const TReferences &references) {
  // The count is outside input: ids are read one by one, never reserved ahead.
  const auto count = reader.ReadValue<std::uint32_t>();
  for (std::uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
    const auto id = reader.ReadValue<std::int32_t>();
    if (reader.HasFailed()) {
      break;
    }
    if (TBaseUnite *unit = references.Resolve(id)) {
      Members.push_back(unit);
    }
  }
  OrderingKey = reader.ReadValue<std::uint32_t>();
  const bool hasPathAction = reader.ReadValue<std::uint8_t>() != 0;
  if (reader.HasFailed()) {
    return false;
  }
  if (hasPathAction) {
    const bool production = reader.ReadValue<std::uint8_t>() != 0;
    if (reader.HasFailed()) {
      return false;
    }
    if (!production) {
      auto computer = std::make_unique<TGroupActionPathComputer>();
      if (!computer->LoadState(reader, references)) {
        return false;
      }
      PathAction = std::move(computer);
    }
  }
  PendingProductionCount = reader.ReadValue<std::int32_t>();
  return !reader.HasFailed();
}

} // namespace Qelvane::IA
