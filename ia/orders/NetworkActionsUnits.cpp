#include "ia/orders/NetworkActionsUnits.h"

#include "core/runtime/ProjectType.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/Team.h"
#include "ia/settlement/SimulationMessages.h"

#include <algorithm>

namespace Qelvane::IA {

namespace {

// Handles a Stop order keeps on the stack before its buffer needs the heap.
constexpr std::uint32_t kStopOrderHandlesInPlace = 4100;
// Request kinds of the unit order dispatch: a plain order, a group order.
constexpr std::int32_t kStopRequestKind = 0;
constexpr std::int32_t kGroupRequestKind = 4;
// The last argument the altitude orders give SetCurrentOrderAt.
constexpr std::int32_t kAltitudeOrderLast = 1;

// Appends each live unit's handle once, in list order.
template <class V> void CollectDistinctUnitHandles(TResolvedUnitList &units, V &handles) {
  TResolvedUnitList::TIterator it(units);
  while (it.Next()) {
    if (TModularUnitInstance *unit = it.Get()) {
      const TModularUnitId id = unit->GetModularUnitId();
      if (std::find(handles.begin(), handles.end(), id) == handles.end()) {
        handles.push_back(id);
      }
    }
  }
}

} // namespace

TNetworkActionStop::TNetworkActionStop(TResolvedUnitList &units) {
  MakeUnitReferences(units, Units);
}

void GiveStopOrder(INetworkActionReceivers &receivers, TResolvedUnitList &units) {
  TOrderParams params;
  params.OrderType = kOrderStop;
  TVectorWithInSituStorage<TModularUnitId, kStopOrderHandlesInPlace> handles;
  TResolvedUnitList::TIterator it(units);
  while (it.Next()) {
    if (TModularUnitInstance *unit = it.Get()) {
      handles.push_back(unit->GetModularUnitId());
    }
  }
  receivers.DispatchUnitOrder({handles.data(), handles.size()}, {}, Vector3{0.0f, 0.0f, 0.0f},
                              params, kStopRequestKind, nullptr);
}

void TNetworkActionStop::Execute(INetworkActionWorld &world) {
  TResolvedUnitList units;
  ResolveUnitList(world, Units, units);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    GiveStopOrder(*receivers, units);
  }
}

TNetworkActionCreateGroup::TNetworkActionCreateGroup(const Vector3 &position,
                                                     TResolvedUnitList &units,
                                                     TResolvedUnitList &targets,
                                                     const TOrderParams &params, std::int32_t mode)
    : Position(position), Params(params), Mode(mode) {
  MakeUnitReferences(units, Units);
  MakeUnitReferences(targets, Targets);
}

void DispatchGroupCreation(INetworkActionReceivers &receivers, const Vector3 &position,
                           TResolvedUnitList &units, TResolvedUnitList &targets,
                           const TOrderParams &params, std::int32_t mode) {
  if (GetCurrentGameId() != ProjectTypeKordane) {
    return;
  }
  evector<TModularUnitId> unitHandles;
  evector<TModularUnitId> targetHandles;
  CollectDistinctUnitHandles(units, unitHandles);
  CollectDistinctUnitHandles(targets, targetHandles);
  TGroupOrderRecord group;
  group.Mode = mode;
  group.Flags[1] = 1;
  receivers.DispatchUnitOrder({unitHandles.data(), unitHandles.size()},
                              {targetHandles.data(), targetHandles.size()}, position, params,
                              kGroupRequestKind, &group);
}

void TNetworkActionCreateGroup::Execute(INetworkActionWorld &world) {
  TResolvedUnitList targets;
  ResolveUnitList(world, Targets, targets);
  TResolvedUnitList units;
  ResolveUnitList(world, Units, units);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    DispatchGroupCreation(*receivers, Position, units, targets, Params, Mode);
  }
}

TNetworkActionGiveOrderStandard::TNetworkActionGiveOrderStandard(
    std::span<const std::int32_t> unitIds, std::span<const std::int32_t> targetIds,
    const Vector3 &position, const TOrderParams &params, std::int32_t mode)
    : Position(position), Params(params), Mode(mode) {
  MakeIdReferences(unitIds, Units);
  MakeIdReferences(targetIds, Targets);
}

void TNetworkActionGiveOrderStandard::Execute(INetworkActionWorld &world) {
  const evector<std::int32_t> targetIds = UnitIdsOf(Targets);
  const evector<std::int32_t> unitIds = UnitIdsOf(Units);
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->DispatchOrderByIds({unitIds.data(), unitIds.size()},
                                  {targetIds.data(), targetIds.size()}, Position, Params, Mode);
  }
}

TNetworkActionSetWaitingFlag::TNetworkActionSetWaitingFlag(const TModularUnitInstance *building,
                                                           std::uint8_t waiting)
    : Building(TNetworkUnitReference::Of(building)), Waiting(waiting) {}

void TNetworkActionSetWaitingFlag::Execute(INetworkActionWorld &world) {
  ResolveUnit(world, Building);
}

TNetworkActionKill::TNetworkActionKill(TResolvedUnitList &units, std::int32_t reason)
    : Reason(reason) {
  MakeUnitReferences(units, Units);
}

void TNetworkActionKill::Execute(INetworkActionWorld &world) {
  TResolvedUnitList units;
  ResolveUnitList(world, Units, units);
  if (units.GetCount() == 0) {
    return;
  }
  TModularUnitInstance *unit = units.Get(0);
  TIAKillGameplayMessage message;
  message.UnitObject = unit;
  message.Unit = unit->GetModularUnitId();
  message.Reason = Reason;
  world.PostKillGameplayMessage(message);
}

TNetworkActionCreateArmy::TNetworkActionCreateArmy(const TTeam *side, TResolvedUnitList &units)
    : SideId(IdOf(side)) {
  MakeUnitIdReferences(units, Units);
}

TNetworkActionDeactivateWeapon::TNetworkActionDeactivateWeapon(
    std::int32_t unitId, std::span<const TWeaponIndex> weapons, std::uint8_t deactivate)
    : UnitId(unitId), Deactivate(deactivate) {
  Weapons.Reserve(static_cast<std::uint32_t>(weapons.size()));
  for (const TWeaponIndex &weapon : weapons) {
    Weapons.push_back(weapon);
  }
}

void TNetworkActionDeactivateWeapon::Execute(INetworkActionWorld &world) {
  if (INetworkActionReceivers *receivers = world.GetReceivers()) {
    receivers->Recv_DeactivateWeapon(UnitId, Weapons, Deactivate);
  }
}

TNetworkActionChangeAltitude::TNetworkActionChangeAltitude(TResolvedUnitList &units,
                                                           std::int32_t request)
    : Request(request) {
  MakeUnitReferences(units, Units);
}

void TNetworkActionChangeAltitude::Execute(INetworkActionWorld &world) {
  TResolvedUnitList units;
  ResolveUnitList(world, Units, units);
  INetworkActionReceivers *receivers = world.GetReceivers();
  if (units.GetCount() == 0 || receivers == nullptr) {
    return;
  }
  const std::int32_t order = Request == kRequestDown ? kOrderGoDown : kOrderGoUp;
  const TOrderParams params;
  TResolvedUnitList::TIterator it(units);
  while (it.Next()) {
    TModularUnitInstance *unit = it.Get();
    if (unit != nullptr && unit->IsAlive()) {
      receivers->SetCurrentOrderAt(*unit, order, receivers->GetUnitPosition(*unit), nullptr, params,
                                   kAltitudeOrderLast);
    }
  }
}

} // namespace Qelvane::IA
