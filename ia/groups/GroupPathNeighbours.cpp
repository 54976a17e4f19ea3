#include "ia/groups/GroupPathNeighbours.h"

#include "ia/GameType.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/groups/Target.h"
#include "ia/groups/UnitGroupFormation.h"
#include "ia/groups/WorldGroupFormationServices.h"
#include "ia/groups/WorldPathServices.h"
#include "ia/movement/MouvementHandlerWithTarget.h"
#include "ia/movement/Path.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// The movement kinds group routes are searched for, as the path database's.
constexpr std::int32_t kGroupRouteTacticalKind = 3;
constexpr std::int32_t kGroupRouteOtherKind = 1;

TGroupPathNeighbours DefaultGroupPathNeighbours;
TGroupPathNeighbours *InstalledGroupPathNeighbours = nullptr;

} // namespace

TGroupPathNeighbours &TGroupPathNeighbours::Get() {
  return InstalledGroupPathNeighbours != nullptr ? *InstalledGroupPathNeighbours
                                                 : DefaultGroupPathNeighbours;
}

void TGroupPathNeighbours::Install(TGroupPathNeighbours *neighbours) {
  InstalledGroupPathNeighbours = neighbours;
}

std::unique_ptr<IGroupFormation>
TGroupPathNeighbours::MakeFormation(const TGroupFormationSetup &setup) {
  return std::make_unique<TUnitGroupFormation>(setup, TWorldGroupFormationServices::Get());
}

void TGroupPathNeighbours::ComputeGroupPath(std::int32_t, const evector<TBaseUnite *> &members,
                                            const Vector2 &point, TBaseUnite *,
                                            std::int32_t pathMode, TPath &path) {
  if (members.empty()) {
    return;
  }
  Vector2 centre{0.0f, 0.0f};
  float roadWeight = GetRoadWeight(*members[0]);
  for (const TBaseUnite *member : members) {
    const Vector3 position = member->GetPosition3D();
    centre.x += position.x;
    centre.y += position.y;
    roadWeight = std::min(roadWeight, GetRoadWeight(*member));
  }
  centre.x /= float(members.size());
  centre.y /= float(members.size());
  TWorld *world = TWorld::GetInstance();
  TWorldPathServices *services = world != nullptr ? world->GetPathServices() : nullptr;
  if (services == nullptr) {
    path.AddSegmentRaw(TSegmentPath(centre, point));
    return;
  }
  // One request from the members' centre; a failed search leaves the path empty, which the
  // group's formation and members answer with their own positions.
  const TPathRequest request(centre, point, nullptr, nullptr, roadWeight, 0.0f, pathMode,
                             IsKordane() ? kGroupRouteTacticalKind : kGroupRouteOtherKind, false,
                             nullptr, nullptr);
  TPath found;
  if (services->GetDefaultFinder().FindPath(request, found, *services)) {
    if (found.IsEmpty()) {
      found.AddSegmentRaw(TSegmentPath(centre, point));
    }
    for (std::uint32_t i = 0; i < found.GetSegmentCount(); ++i) {
      path.AddSegmentRaw(found.GetSegment(i));
    }
  }
}

void TGroupPathNeighbours::ComputeAttackApproach(TBaseUnite &, TBaseUnite &, std::int32_t,
                                                 TPath &) {}

float TGroupPathNeighbours::GetRoadWeight(const TBaseUnite &unit) const {
  const TUniteDescriptor *descriptor = unit.GetUniteDescriptor();
  return descriptor != nullptr ? descriptor->SpeedBonusOnRoad : 0.0f;
}

bool TGroupPathNeighbours::IsInWeaponReach(const TBaseUnite &, const TBaseUnite &) const {
  return false;
}

bool TGroupPathNeighbours::QueryHostModuleFlag(const TBaseUnite &) const { return false; }

Vector3 TGroupPathNeighbours::PredictPosition(const TBaseUnite &unit, float seconds) const {
  return unit.EstimePositionFuture(seconds, 1);
}

Vector3 TGroupPathNeighbours::ClampToMap(const Vector3 &point) const {
  TWorld *world = TWorld::GetInstance();
  if (world == nullptr) {
    return point;
  }
  const TMapInfo &map = world->GetMapInfo();
  const Vector2 low = map.GetBoundsMin();
  const Vector2 high = map.GetBoundsMax();
  return {std::clamp(point.x, low.x, high.x), std::clamp(point.y, low.y, high.y), point.z};
}

bool TGroupPathNeighbours::HasPathFollowingHandler(const TBaseUnite &unit) const {
  const IUnitMovementHandler *handler = unit.GetMouvementHandler();
  return handler != nullptr && (handler->GetKind() == IUnitMovementHandler::kLandVehicle ||
                                handler->GetKind() == IUnitMovementHandler::kHelicopter);
}

bool TGroupPathNeighbours::AcceptsCommonPath(const TBaseUnite &, const TPath &) const {
  return true;
}

void TGroupPathNeighbours::StartFormationTarget(TBaseUnite &unit, const TPath &path,
                                                std::int32_t pathMode, bool accepted,
                                                const Vector2 &facing, std::int32_t serial) {
  auto *handler = dynamic_cast<TMouvementHandlerWithTarget *>(unit.GetMouvementHandler());
  if (handler == nullptr) {
    return;
  }
  handler->SetTarget(handler->CreateFormationTarget(pathMode, path), accepted, false,
                     {facing.x, facing.y, 0.0f}, serial);
}

} // namespace Qelvane::IA
