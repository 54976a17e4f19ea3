#include "ia/groups/WorldGroupOrderServices.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/groups/Group.h"
#include "ia/groups/GroupActionPathComputer.h"
#include "ia/groups/GroupList.h"
#include "ia/groups/GroupPathNeighbours.h"
#include "ia/orders/FormationSlots.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {
namespace {

evector<TBaseUnite *> ToVector(const TBaseUniteList &units) {
  evector<TBaseUnite *> out;
  for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
    out.push_back(units.Get(i));
  }
  return out;
}

float LateralSpacingOf(const TBaseUnite &unit) {
  const TUniteDescriptor *descriptor = unit.GetUniteDescriptor();
  return MovingFormationSpacing(descriptor != nullptr ? descriptor->Category : 0).Lateral;
}

// Orders whose members keep a formation along the common path.
bool KeepsFormation(std::int32_t orderType) {
  return orderType == TOrderType::FollowFormation || orderType == TOrderType::Capture ||
         orderType == TOrderType::DoNothing || orderType == TOrderType::UnloadFromTransport ||
         orderType == TOrderType::MoveAndAttack;
}

// A world group as the group orders see it.
class TWorldOrderGroup final : public IOrderGroup {
public:
  TWorldOrderGroup(TGroup &group, const IFormationOffsetServices &offsets)
      : Group(group), Offsets(offsets) {
    for (TBaseUnite *member : group.GetMembers()) {
      Members.Add(member);
    }
  }
  const TBaseUniteList &GetMembers() const override { return Members; }
  std::int32_t GetOrderingKey() const override {
    return static_cast<std::int32_t>(Group.GetOrderingKey());
  }
  void GiveGroupOrder(const TGroupOrderParams &params) override {
    IA::GiveGroupOrder(Group, params, Offsets);
  }

private:
  TGroup &Group;
  const IFormationOffsetServices &Offsets;
  TBaseUniteList Members;
};

} // namespace

TWorldGroupOrderServices::TWorldGroupOrderServices(TGroupList &groups) : Groups(groups) {}

TWorldGroupOrderServices::~TWorldGroupOrderServices() = default;

Vector3 TWorldGroupOrderServices::Centroid(const TBaseUniteList &units) {
  Vector3 sum{0.0f, 0.0f, 0.0f};
  if (units.GetCount() == 0) {
    return sum;
  }
  for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
    const Vector3 position = units.Get(i)->GetPosition3D();
    sum.x += position.x;
    sum.y += position.y;
    sum.z += position.z;
  }
  const float count = float(units.GetCount());
  return {sum.x / count, sum.y / count, sum.z / count};
}

TBaseUniteList TWorldGroupOrderServices::SelectUnitsWithTargetInReach(const TBaseUniteList &units,
                                                                      TBaseUnite *target) {
  TBaseUniteList inReach;
  if (target == nullptr) {
    return inReach;
  }
  for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
    if (TGroupPathNeighbours::Get().IsInWeaponReach(*units.Get(i), *target)) {
      inReach.Add(units.Get(i));
    }
  }
  return inReach;
}

std::vector<TBaseUniteList> TWorldGroupOrderServices::Cluster(const TBaseUniteList &units,
                                                              std::int32_t) {
  return {units};
}

void TWorldGroupOrderServices::ComputeGroupPath(std::int32_t orderType,
                                                const TBaseUniteList &units,
                                                const Vector3 &destination, TBaseUnite *target,
                                                std::int32_t pathMode, TPath &path) {
  const Vector3 point = target != nullptr ? target->GetPosition3D() : destination;
  TGroupPathNeighbours::Get().ComputeGroupPath(orderType, ToVector(units), {point.x, point.y},
                                               target, pathMode, path);
}

void TWorldGroupOrderServices::ComputeAttackApproachPath(TBaseUnite &unit, TBaseUnite *target,
                                                         std::int32_t pathMode, TPath &path) {
  if (target != nullptr) {
    TGroupPathNeighbours::Get().ComputeAttackApproach(unit, *target, pathMode, path);
  }
}

IOrderGroup *TWorldGroupOrderServices::CreateGroup(const TBaseUniteList &members) {
  auto *group = new TGroup(Groups, ToVector(members));
  Made.push_back(std::make_unique<TWorldOrderGroup>(*group, *this));
  return Made.back().get();
}

Vector2 TWorldGroupOrderServices::GetUnitPosition(const TBaseUnite &unit) const {
  const Vector3 position = unit.GetPosition3D();
  return {position.x, position.y};
}

void TWorldGroupOrderServices::CollectCompanies(const evector<TBaseUnite *> &units,
                                                evector<TFormationCompany> &out) const {
  if (units.empty()) {
    return;
  }
  TFormationCompany company;
  company.Members = units;
  company.Spacing = LateralSpacingOf(*units[0]);
  for (const TBaseUnite *unit : units) {
    const Vector2 position = GetUnitPosition(*unit);
    company.Position.x += position.x;
    company.Position.y += position.y;
  }
  company.Position.x /= float(units.size());
  company.Position.y /= float(units.size());
  out.push_back(company);
}

void TWorldGroupOrderServices::PlaceCompanies(evector<TFormationCompany> &companies,
                                              const Vector2 &, const Vector2 &) const {
  float width = 0.0f;
  for (const TFormationCompany &company : companies) {
    width += company.Spacing * float(company.Members.size());
  }
  float y = -0.5f * width;
  for (TFormationCompany &company : companies) {
    const float own = company.Spacing * float(company.Members.size());
    company.Offset = {0.0f, companies.size() == 1 ? 0.0f : y + 0.5f * own, 0.0f};
    y += own;
  }
}

void TWorldGroupOrderServices::PlaceUnits(evector<TFormationUnitEntry> &units, const Vector2 &,
                                          const Vector2 &) const {
  const std::uint32_t count = units.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    units[i].Offset = {0.0f, CompanyLineOffset(i, count, LateralSpacingOf(*units[i].Unit)), 0.0f};
  }
}

bool TWorldGroupOrderServices::FindFreeCells(const evector<TBaseUnite *> &, const Vector2 &,
                                             evector<Vector2> &) const {
  return false;
}

void GiveGroupOrder(TGroup &group, const TGroupOrderParams &params,
                    const IFormationOffsetServices &offsets) {
  if (group.HasPathAction() || params.Path == nullptr) {
    return;
  }
  const evector<TBaseUnite *> members = group.GetMembers();
  TUnitOffsetTable slots;
  if (KeepsFormation(params.OrderType)) {
    ComputeFormationOffsets(slots, *params.Path, members, offsets);
  }
  TUnitOffsetTable places;
  if (params.UnitPositions != nullptr) {
    for (const auto &[unit, position] : *params.UnitPositions) {
      places.Set(unit, position);
    }
  }
  const std::uint8_t options[2] = {params.Options.Flags[0], params.Options.Flags[1]};
  group.SetPathAction(std::make_unique<TGroupActionPathComputer>(
      params.OrderType, params.Destination, members, slots, places, *params.Path, params.Target,
      options, params.DirectPaths != 0, Vector2{params.Facing[0], params.Facing[1]}));
  if (params.GiveNow == 0) {
    return;
  }
  for (TBaseUnite *member : members) {
    if (member->GetGroup() != &group) {
      continue;
    }
    const Vector3 *own = places.Find(member);
    member->GiveOrder(params.OrderType, own != nullptr ? *own : Vector3{0.0f, 0.0f, 0.0f},
                      params.Target != nullptr ? params.Target->GetId() : TModularUnitId(),
                      params.Options, params.OrderFlags);
  }
}

} // namespace Qelvane::IA
