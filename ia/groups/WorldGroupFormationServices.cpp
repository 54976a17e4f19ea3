#include "ia/groups/WorldGroupFormationServices.h"

#include "ia/GameType.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/groups/NavGraphPathFinder.h"
#include "ia/groups/WorldPathServices.h"
#include "ia/map/MapInfo.h"
#include "ia/movement/Path.h"
#include "ia/orders/FormationSlots.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

#include <cmath>
#include <limits>

namespace Qelvane::IA {
namespace {

// The movement kinds the formation envelope traces and routes for, as the path database's.
constexpr std::int32_t kGroupTacticalMovementKind = 3;
constexpr std::int32_t kGroupOtherMovementKind = 1;
// Seconds ahead a moving leader is aimed at.
constexpr float kLeaderAimSeconds = 5.0f;

const TBaseUnite *AsUnit(const void *member, bool production) {
  return production ? nullptr : static_cast<const TBaseUnite *>(member);
}

std::int32_t FormationKindOf(const TBaseUnite *unit) {
  const TUniteDescriptor *descriptor = unit != nullptr ? unit->GetUniteDescriptor() : nullptr;
  return descriptor != nullptr ? descriptor->Category : 0;
}

// The path services of the loaded map; null before a map is loaded.
TWorldPathServices *LoadedPathServices() {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetPathServices() : nullptr;
}

} // namespace

const TWorldGroupFormationServices &TWorldGroupFormationServices::Get() {
  static const TWorldGroupFormationServices services;
  return services;
}

TMapRectangle TWorldGroupFormationServices::GetMapRectangle() const {
  TWorld *world = TWorld::GetInstance();
  if (world == nullptr || world->GetPathServices() == nullptr) {
    const float most = std::numeric_limits<float>::max();
    return {{-most, -most}, {most, most}};
  }
  const TMapInfo &map = world->GetMapInfo();
  return {map.GetBoundsMin(), map.GetBoundsMax()};
}

void TWorldGroupFormationServices::PlaceSlots(evector<TGroupFormationRecord> &records,
                                              const Vector2 &, const Vector2 &,
                                              bool production) const {
  const std::uint32_t count = records.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    const float spacing =
        MovingFormationSpacing(FormationKindOf(AsUnit(records[i].Member, production))).Lateral;
    records[i].A = 0.0f;
    records[i].B = CompanyLineOffset(i, count, spacing);
  }
}

std::int32_t TWorldGroupFormationServices::GetSortKey(const void *, bool) const { return 0; }

void TWorldGroupFormationServices::PlaceDestinations(evector<TGroupFormationRecord> &records,
                                                     const Vector3 &destination, bool, bool,
                                                     bool production) const {
  if (records.empty()) {
    return;
  }
  evector<TFormationSlotUnit> units;
  Vector2 centre{0.0f, 0.0f};
  for (const TGroupFormationRecord &record : records) {
    const TBaseUnite *unit = AsUnit(record.Member, production);
    const TUniteDescriptor *descriptor = unit != nullptr ? unit->GetUniteDescriptor() : nullptr;
    TFormationSlotUnit entry;
    entry.Kind = FormationKindOf(unit);
    entry.Radius = descriptor != nullptr ? descriptor->Radius : 0.0f;
    entry.Position = GetMemberPosition(record.Member, production);
    entry.Slot = {destination.x, destination.y};
    centre.x += entry.Position.x;
    centre.y += entry.Position.y;
    units.push_back(entry);
  }
  centre.x /= float(records.size());
  centre.y /= float(records.size());
  LayoutFormationSlots(units, centre, {destination.x, destination.y});
  for (std::uint32_t i = 0; i < records.size(); ++i) {
    records[i].A = units[i].Slot.x;
    records[i].B = units[i].Slot.y;
  }
}

std::int32_t TWorldGroupFormationServices::GetEnvelopeMovementKind(const evector<const void *> &,
                                                                   bool) const {
  return IsKordane() ? kGroupTacticalMovementKind : kGroupOtherMovementKind;
}

const TMouvementHandlerData *TWorldGroupFormationServices::GetMemberData(const void *,
                                                                         bool) const {
  return nullptr;
}

Vector2 TWorldGroupFormationServices::GetMemberPosition(const void *member,
                                                        bool production) const {
  const TBaseUnite *unit = AsUnit(member, production);
  if (unit == nullptr) {
    return {0.0f, 0.0f};
  }
  const Vector3 position = unit->GetPosition3D();
  return {position.x, position.y};
}

Vector3 TWorldGroupFormationServices::GetLeaderAimPoint(const TBaseUnite &leader,
                                                        bool envelopeFlag) const {
  const IUnitMovementHandler *handler = leader.GetMouvementHandler();
  if (handler != nullptr && handler->IsMoving()) {
    return handler->EstimateFuturePosition(kLeaderAimSeconds, envelopeFlag ? 1 : 0);
  }
  return leader.GetPosition3D();
}

void TWorldGroupFormationServices::AddLeaderLeg(TPath &path, const TMapRectangle &map,
                                                const Vector3 &aim, float, const void *member,
                                                const TBaseUnite &) const {
  const Vector2 from = path.IsEmpty() ? GetMemberPosition(member, false)
                                      : path.GetSegment(path.GetSegmentCount() - 1).End;
  path.AddSegmentRaw(TSegmentPath(from, map.Clamp({aim.x, aim.y})));
}

Vector2 TWorldGroupFormationServices::TraceStraightLine(std::int32_t movementKind,
                                                        const Vector2 &from,
                                                        const Vector2 &to) const {
  TWorldPathServices *services = LoadedPathServices();
  const TMapInfo *map = services != nullptr ? services->GetMapInfo() : nullptr;
  const TLayerGraph *layer =
      map != nullptr && movementKind >= 0 ? map->GetMovementLayer(std::uint32_t(movementKind))
                                          : nullptr;
  if (layer == nullptr || layer->IsEmpty()) {
    return to;
  }
  Vector2 reached = to;
  return layer->CheckStraightMove(from, to, &reached) ? to : reached;
}

bool TWorldGroupFormationServices::RequestPath(const Vector2 &from, const Vector2 &to,
                                               const TMouvementHandlerData *,
                                               std::int32_t movementKind,
                                               std::uint8_t directPaths, TPath &out) const {
  out.Clear();
  TWorldPathServices *services = LoadedPathServices();
  if (directPaths != 0 || services == nullptr) {
    out.AddSegmentRaw(TSegmentPath(from, to));
    return true;
  }
  const TPathRequest request(from, to, nullptr, nullptr, 0.0f, 0.0f, kPathSearchLayer,
                             movementKind, false, nullptr, nullptr);
  if (!services->GetDefaultFinder().FindPath(request, out, *services)) {
    return false;
  }
  if (out.IsEmpty()) {
    out.AddSegmentRaw(TSegmentPath(from, to));
  }
  return true;
}

} // namespace Qelvane::IA
