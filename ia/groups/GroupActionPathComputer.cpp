#include "ia/groups/GroupActionPathComputer.h"

#include "ia/groups/GroupPathNeighbours.h"
#include "ia/save/SaveVector.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"
#include "ia/world/WorldControllerDescriptor.h"

#include <cmath>

namespace Qelvane::IA {
namespace {

// Orders aimed at a unit or a spot keep their route when asked to re-plan towards a point.
bool KeepsRouteToPoint(std::int32_t orderType) {
  return orderType == TOrderType::Voir || orderType == TOrderType::Attack ||
         orderType == TOrderType::Capture || orderType == TOrderType::Shoot;
}

// Orders whose members still get routes after their leader is gone.
bool DistributesWithoutLeader(std::int32_t orderType) {
  return orderType == TOrderType::FollowFormation ||
         orderType == TOrderType::UnloadFromTransport || orderType == TOrderType::MoveAndAttack;
}

bool IsLoadingOrder(std::int32_t orderType) {
  return orderType == TOrderType::LoadIntoTransport || orderType == TOrderType::LoadUnit;
}

Vector2 PlanePoint(const Vector3 &point) { return {point.x, point.y}; }

} // namespace

using TMonitorTask = TTaskIADeterministeCallbackItem<TGroupActionPathComputer,
                                                     &TGroupActionPathComputer::MonitorNeedRecomputing>;

TGroupActionPathComputer::TGroupActionPathComputer(
    std::int32_t orderType, const Vector3 &destination, const evector<TBaseUnite *> &members,
    const TUnitOffsetTable &offsetsA, const TUnitOffsetTable &offsetsB, const TPath &path,
    TBaseUnite *leader, const std::uint8_t options[2], bool directPaths, const Vector2 &facing)
    : TGroupActionPathBase(orderType, path, leader), Facing(facing), Destination(destination),
      DirectPaths(directPaths) {
  TGroupPathNeighbours &neighbours = TGroupPathNeighbours::Get();
  bool allGainOnRoads = true;
  for (TBaseUnite *unit : members) {
    if (unit != nullptr) {
      Members.push_back(unit);
      allGainOnRoads = allGainOnRoads && neighbours.GetRoadWeight(*unit) != 0.0f;
    }
  }
  PathMode = ChoosePathMode(allGainOnRoads, options[0] != 0, options[1] != 0);
  if (leader != nullptr) {
    Destination = leader->GetPosition3D();
    FollowLeader = true;
  }
  Destination = neighbours.ClampToMap(Destination);
  ReplaceFormation(offsetsA, offsetsB, Destination);
  if (leader != nullptr && leader->GetMouvementHandler() != nullptr) {
    CreateMonitor();
  }
}

TGroupActionPathComputer::~TGroupActionPathComputer() = default;

std::int32_t TGroupActionPathComputer::GetMonitorPeriodTicks() {
  return static_cast<std::int32_t>(
      std::floor(kMonitorPeriodSeconds * TWorldControllerDescriptor::TicksPerSecond()));
}

float TGroupActionPathComputer::ApplyAdvanceMargin(float advance) {
  if (advance > 0.0f) {
    const float kept = advance - kAdvanceMargin;
    return kept > 0.0f ? kept : 0.0f;
  }
  return advance;
}

void TGroupActionPathComputer::CreateMonitor() {
  MonitorTask = std::make_unique<TMonitorTask>(this);
  MonitorScheduled = true;
}

void TGroupActionPathComputer::ReplaceFormation(const TUnitOffsetTable &offsetsA,
                                                const TUnitOffsetTable &offsetsB,
                                                const Vector3 &destination, bool restored) {
  TGroupFormationSetup setup;
  setup.Members = &Members;
  setup.OffsetsA = &offsetsA;
  setup.OffsetsB = &offsetsB;
  setup.Path = &Path;
  setup.Destination = destination;
  setup.DirectPaths = DirectPaths;
  setup.SlotsAsGiven = restored;
  std::unique_ptr<IGroupFormation> formation = TGroupPathNeighbours::Get().MakeFormation(setup);
  formation->StartForUnits();
  Formation = std::move(formation);
}

void TGroupActionPathComputer::AddReadyUnit(TBaseUnite *unit, std::int32_t serial) {
  SetReadySerial(unit, serial);
  if (ReadyUnits.Contains(unit)) {
    return;
  }
  ReadyUnits.push_back(unit);
  if (ReadyUnits.size() != Members.size()) {
    return;
  }
  const evector<TBaseUnite *> ready = ReadyUnits;
  Distribute(ready);
  if (MonitorScheduled && MonitorTask != nullptr) {
    MonitorTask->Schedule(GetMonitorPeriodTicks());
  }
}

void TGroupActionPathComputer::RemoveFollower(TBaseUnite *unit) {
  RemoveSwappingLast(ReadyUnits, unit);
}

bool TGroupActionPathComputer::RemoveUnit(TBaseUnite *unit) {
  RemoveSwappingLast(Members, unit);
  const bool wasReady = RemoveSwappingLast(ReadyUnits, unit);
  // A serial left behind could be handed to a later unit at the same address.
  for (std::uint32_t i = 0; i < ReadySerials.size(); ++i) {
    if (ReadySerials[i].first == unit) {
      ReadySerials.Erase(&ReadySerials[i], &ReadySerials[i] + 1);
      break;
    }
  }
  const bool answer = Formation != nullptr && Formation->RemoveUnit(unit);
  // The others waited for this one alone (it leaves before it was ready, as a member the group
  // cannot move does): the group goes on without it.
  if (!wasReady && !ReadyUnits.empty() && ReadyUnits.size() == Members.size()) {
    const evector<TBaseUnite *> ready = ReadyUnits;
    Distribute(ready);
    if (MonitorScheduled && MonitorTask != nullptr) {
      MonitorTask->Schedule(GetMonitorPeriodTicks());
    }
  }
  return answer;
}

TFormationEnvelop *TGroupActionPathComputer::GetFormationEnvelop() const {
  return Formation != nullptr ? Formation->GetFormationEnvelop() : nullptr;
}

void TGroupActionPathComputer::Distribute(const evector<TBaseUnite *> &units) {
  if (IsLeaderGone() && !DistributesWithoutLeader(OrderType)) {
    return;
  }
  TGroupPathNeighbours &neighbours = TGroupPathNeighbours::Get();
  TBaseUnite *leader = Leader.Get();
  const bool singleTarget = OrderType == TOrderType::Attack && units.size() == 1 &&
                            leader != nullptr && neighbours.IsInWeaponReach(*units[0], *leader);
  bool accepted = singleTarget;
  if (OrderType != TOrderType::UnloadFromTransport) {
    accepted = true;
    for (TBaseUnite *unit : units) {
      if (!neighbours.AcceptsCommonPath(*unit, Path)) {
        accepted = false;
        break;
      }
    }
  }
  const bool g = !IsLoadingOrder(OrderType);
  const bool f = !IsLoadingOrder(OrderType) && OrderType != TOrderType::Attack;
  for (TBaseUnite *unit : units) {
    if (!unit->GetGroupFollowFlag()) {
      continue;
    }
    unit->SetGroupFollowFlag(false);
    if (!neighbours.HasPathFollowingHandler(*unit)) {
      continue;
    }
    const float advance = ApplyAdvanceMargin(unit->GetGroupFollowAdvance());
    TPath path;
    if (Formation != nullptr) {
      Formation->ComputeUnitPath(*unit, advance, leader, path, g, f);
    }
    if (path.IsEmpty()) {
      const Vector2 here = PlanePoint(unit->GetPosition3D());
      path.AddSegmentRaw(TSegmentPath(here, here, kNoPathId));
    }
    const std::int32_t *serial = FindReadySerial(unit);
    neighbours.StartFormationTarget(*unit, path, PathMode, accepted, Facing,
                                    serial != nullptr ? *serial : 0);
  }
  ReadySerials.Clear();
}

void TGroupActionPathComputer::Recompute() {
  TBaseUnite *leader = Leader.Get();
  if (leader != nullptr && FollowLeader) {
    Destination = leader->GetPosition3D();
    PathToLeader();
  } else if (Formation != nullptr && !FollowLeader) {
    Destination = Formation->GetDestination();
    PathToPoint(Destination);
  } else {
    return;
  }
  ReplaceFormation(TUnitOffsetTable(), TUnitOffsetTable(), Destination);
  if (ReadyUnits.size() == Members.size()) {
    const evector<TBaseUnite *> members = Members;
    Distribute(members);
  }
  PathsDistributed = true;
}

void TGroupActionPathComputer::PathToLeader() {
  TBaseUnite *leader = Leader.Get();
  if (leader == nullptr) {
    return;
  }
  TGroupPathNeighbours &neighbours = TGroupPathNeighbours::Get();
  Vector3 target = leader->GetPosition3D();
  if (leader->GetMouvementHandler() != nullptr && neighbours.QueryHostModuleFlag(*leader)) {
    target = neighbours.PredictPosition(*leader, kLeaderPredictionSeconds);
  }
  Path.Clear();
  if (OrderType == TOrderType::Attack && !Members.empty()) {
    for (TBaseUnite *member : Members) {
      if (neighbours.IsInWeaponReach(*member, *leader)) {
        neighbours.ComputeAttackApproach(*Members[0], *leader, PathMode, Path);
        return;
      }
    }
  }
  DirectPaths = false;
  neighbours.ComputeGroupPath(OrderType, Members, PlanePoint(target), leader, PathMode, Path);
}

void TGroupActionPathComputer::PathToPoint(const Vector3 &point) {
  if (KeepsRouteToPoint(OrderType)) {
    return;
  }
  Path.Clear();
  DirectPaths = false;
  TGroupPathNeighbours::Get().ComputeGroupPath(OrderType, Members, PlanePoint(point), nullptr,
                                               PathMode, Path);
}

void TGroupActionPathComputer::MonitorNeedRecomputing() {
  if (IsLeaderGone()) {
    return;
  }
  evector<TBaseUnite *> asking;
  for (TBaseUnite *unit : ReadyUnits) {
    if (unit->GetGroupFollowFlag()) {
      asking.push_back(unit);
    }
  }
  if (!asking.empty()) {
    PathToLeader();
    const Vector3 point = TGroupPathNeighbours::Get().ClampToMap(Leader.Get()->GetPosition3D());
    ReplaceFormation(TUnitOffsetTable(), TUnitOffsetTable(), point);
    Distribute(asking);
    PathsDistributed = true;
  }
  if (MonitorTask != nullptr) {
    MonitorTask->Schedule(GetMonitorPeriodTicks());
  }
}

void TGroupActionPathComputer::FillState(TSaveWriter &writer,
                                         const TReferences &references) const {
  TGroupActionPathBase::FillState(writer, references);
  writer.WriteValue<std::uint8_t>(DirectPaths ? 1 : 0);
  writer.WriteValue<std::uint8_t>(FollowLeader ? 1 : 0);
  WriteSavedVector(writer, Destination);
  // Between a load and AfterLoad the tables read are still the formation's.
  FillOffsets(writer, references, Formation != nullptr ? Formation->GetOffsetsA() : LoadedOffsetsA);
  FillOffsets(writer, references, Formation != nullptr ? Formation->GetOffsetsB() : LoadedOffsetsB);
}

bool TGroupActionPathComputer::LoadState(TSaveReader &reader, const TReferences &references) {
  if (!TGroupActionPathBase::LoadState(reader, references)) {
    return false;
  }
  DirectPaths = reader.ReadValue<std::uint8_t>() != 0;
  FollowLeader = reader.ReadValue<std::uint8_t>() != 0;
  Destination = ReadSavedVector(reader);
  if (reader.HasFailed()) {
    return false;
  }
  return LoadOffsets(reader, references, LoadedOffsetsA) &&
         LoadOffsets(reader, references, LoadedOffsetsB);
}

void TGroupActionPathComputer::AfterLoad() {
  TBaseUnite *leader = Leader.Get();
  if (leader != nullptr && FollowLeader) {
    Destination = leader->GetPosition3D();
  }
  ReplaceFormation(LoadedOffsetsA, LoadedOffsetsB, Destination, true);
  LoadedOffsetsA.Clear();
  LoadedOffsetsB.Clear();
  MonitorTask.reset();
  MonitorScheduled = false;
  if (leader != nullptr && leader->GetMouvementHandler() != nullptr) {
    CreateMonitor();
    MonitorNeedRecomputing();
  }
}

} // namespace Qelvane::IA
