#include "ia/groups/GroupPathNeighbours.h"

#include "ia/groups/Target.h"
#include "ia/movement/MouvementHandlerWithTarget.h"
#include "ia/movement/Path.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// Until the settlement layer's formation is plugged in, every member takes the common route.
class TCommonRouteFormation final : public IGroupFormation {
public:
  explicit TCommonRouteFormation(const TGroupFormationSetup &setup)
      : Route(*setup.Path), Destination(setup.Destination) {
    if (setup.OffsetsA != nullptr) {
      OffsetsA = *setup.OffsetsA;
    }
    if (setup.OffsetsB != nullptr) {
      OffsetsB = *setup.OffsetsB;
    }
  }
  void StartForUnits() override {}
  void ComputeUnitPath(TBaseUnite &, float, TBaseUnite *, TPath &path, bool, bool) override {
    path = Route;
  }
  bool RemoveUnit(TBaseUnite *unit) override {
    OffsetsA.Remove(unit);
    OffsetsB.Remove(unit);
    return true;
  }
  TFormationEnvelop *GetFormationEnvelop() const override { return nullptr; }
  Vector3 GetDestination() const override { return Destination; }
  const TGroupOffsetTable &GetOffsetsA() const override { return OffsetsA; }
  const TGroupOffsetTable &GetOffsetsB() const override { return OffsetsB; }

private:
  TPath Route;
  Vector3 Destination;
  TGroupOffsetTable OffsetsA;
  TGroupOffsetTable OffsetsB;
};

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
  return std::make_unique<TCommonRouteFormation>(setup);
}

void TGroupPathNeighbours::ComputeGroupPath(std::int32_t, const evector<TBaseUnite *> &,
                                            const Vector2 &, TBaseUnite *, std::int32_t, TPath &) {}

void TGroupPathNeighbours::ComputeAttackApproach(TBaseUnite &, TBaseUnite &, std::int32_t,
                                                 TPath &) {}

float TGroupPathNeighbours::GetRoadWeight(const TBaseUnite &) const { return 0.0f; }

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
