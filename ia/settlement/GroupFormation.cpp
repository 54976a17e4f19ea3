#include "ia/settlement/GroupFormation.h"

#include "ia/movement/FormationEnvelop.h"
#include "ia/movement/Path.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Qelvane::IA {
namespace {

// Keeps every member's entry of a given table, clamped into the map (z as given), in member
// order; a member the table lacks stands at the origin. A saved table keeps its own entry order
// instead (members it lacks follow), so that the rebuilt table saves as the original did.
void CopyClampedOffsets(const TUnitOffsetTable &from, const evector<const void *> &members,
                        const TMapRectangle &map, bool inTableOrder, TUnitOffsetTable &to) {
  if (from.IsEmpty()) {
    return;
  }
  const auto copy = [&](const void *member) {
    const Vector3 given = from.GetValueOrDefault(member, Vector3{0.0f, 0.0f, 0.0f});
    const Vector2 clamped = map.Clamp({given.x, given.y});
    to.Set(member, {clamped.x, clamped.y, given.z});
  };
  if (inTableOrder) {
    for (const TUnitOffsetTable::TEntry &entry : from) {
      if (members.Contains(entry.Member)) {
        copy(entry.Member);
      }
    }
  }
  for (const void *member : members) {
    copy(member);
  }
}

evector<TGroupFormationRecord> MakeFormationRecords(const evector<const void *> &members) {
  evector<TGroupFormationRecord> records;
  records.Reserve(members.size());
  for (const void *member : members) {
    TGroupFormationRecord record;
    record.Member = member;
    records.push_back(record);
  }
  return records;
}

} // namespace

TGroupFormation::TGroupFormation() = default;

TGroupFormation::~TGroupFormation() { Clear(); }

void TGroupFormation::Construct(const void *const *members, std::uint32_t memberCount,
                                const TUnitOffsetTable &slots,
                                const TUnitOffsetTable &destinations, const TPath *groupPath,
                                const Vector3 &destination, bool followPathOnly,
                                bool envelopeFlag, bool flagA, bool flagB,
                                const IGroupFormationServices &services, bool asSaved) {
  Clear();
  Services = &services;
  Destination = destination;
  GroupPath = groupPath;
  for (std::uint32_t i = 0; i < memberCount; ++i) {
    Members.push_back(members[i]);
  }
  Depth = 0.0f;
  FollowPathOnly = followPathOnly;
  SlotsAsGiven = asSaved;
  EnvelopeFlag = envelopeFlag;
  FlagA = flagA;
  FlagB = flagB;
  const TMapRectangle map = services.GetMapRectangle();
  CopyClampedOffsets(slots, Members, map, asSaved, Slots);
  CopyClampedOffsets(destinations, Members, map, asSaved, Destinations);
}

void TGroupFormation::Construct(const evector<TBaseUnite *> &units, const TUnitOffsetTable &slots,
                                const TUnitOffsetTable &destinations, const TPath *groupPath,
                                const Vector3 &destination, bool followPathOnly,
                                bool envelopeFlag, bool flagA, bool flagB,
                                const IGroupFormationServices &services, bool asSaved) {
  evector<const void *> members;
  for (TBaseUnite *unit : units) {
    members.push_back(unit);
  }
  Construct(members.data(), members.size(), slots, destinations, groupPath, destination,
            followPathOnly, envelopeFlag, flagA, flagB, services, asSaved);
}

void TGroupFormation::StartForUnits(const evector<TBaseUnite *> &units,
                                    const TUnitOffsetTable &slots,
                                    const TUnitOffsetTable &destinations, const TPath *groupPath,
                                    const Vector3 &destination, bool followPathOnly,
                                    bool envelopeFlag, bool flagA, bool flagB,
                                    const IGroupFormationServices &services) {
  Construct(units, slots, destinations, groupPath, destination, followPathOnly, envelopeFlag,
            flagA, flagB, services);
  ComputeForUnits();
}

void TGroupFormation::ComputeForUnits() { Compute(false); }

void TGroupFormation::ComputeForProduction() { Compute(true); }

void TGroupFormation::Compute(bool production) {
  if (Services == nullptr) {
    return;
  }
  if (Slots.IsEmpty()) {
    PlaceSlots(production);
  }
  ComputeRows();
  if (Destinations.IsEmpty()) {
    PlaceDestinations(production);
  }
  CreateEnvelope(production);
}

Vector2 TGroupFormation::FirstPathPoint() const {
  if (GroupPath == nullptr || GroupPath->IsEmpty()) {
    return {Destination.x, Destination.y};
  }
  return GroupPath->GetSegment(0).Start;
}

Vector2 TGroupFormation::LastPathPoint() const {
  if (GroupPath == nullptr || GroupPath->IsEmpty()) {
    return {Destination.x, Destination.y};
  }
  return GroupPath->GetSegment(GroupPath->GetSegmentCount() - 1).End;
}

void TGroupFormation::PlaceSlots(bool production) {
  evector<TGroupFormationRecord> records = MakeFormationRecords(Members);
  Slots.Clear();
  Services->PlaceSlots(records, FirstPathPoint(), LastPathPoint(), production);
  const TMapRectangle map = Services->GetMapRectangle();
  for (const TGroupFormationRecord &record : records) {
    const Vector2 slot = map.Clamp({record.A, record.B});
    Slots.Set(record.Member, {slot.x, slot.y, 0.0f});
  }
}

void TGroupFormation::ComputeRows() {
  float minimum = std::numeric_limits<float>::max();
  float maximum = -std::numeric_limits<float>::max();
  for (const void *member : Members) {
    const float y = Slots.GetValueOrDefault(member, Vector3{0.0f, 0.0f, 0.0f}).y;
    if (y < minimum) {
      minimum = y;
    }
    if (y > maximum) {
      maximum = y;
    }
  }
  // Rows are measured from the front row, except in slots that already were (whose front row may
  // have left: the depth still counts from it).
  const float shift = SlotsAsGiven ? 0.0f : minimum;
  const float front = SlotsAsGiven ? std::min(minimum, 0.0f) : minimum;
  RowOffsets.ClearKeepingStorage();
  for (const void *member : Members) {
    Vector3 slot = Slots.GetValueOrDefault(member, Vector3{0.0f, 0.0f, 0.0f});
    slot.y -= shift;
    Slots.Set(member, slot);
    bool known = false;
    for (const float offset : RowOffsets) {
      known = known || offset == slot.y;
    }
    if (!known) {
      RowOffsets.push_back(slot.y);
    }
  }
  Depth = Members.empty() ? kDepthMargin : maximum - front + kDepthMargin;
}

void TGroupFormation::PlaceDestinations(bool production) {
  evector<TGroupFormationRecord> records = MakeFormationRecords(Members);
  for (TGroupFormationRecord &record : records) {
    record.SortKey = Services->GetSortKey(record.Member, production);
  }
  Services->PlaceDestinations(records, Destination, FlagA, FlagB, production);
  const TMapRectangle map = Services->GetMapRectangle();
  for (const TGroupFormationRecord &record : records) {
    const Vector2 position = map.Clamp({record.A, record.B});
    const Vector2 second = map.Clamp({record.C, record.D});
    Destinations.Set(record.Member, {position.x, position.y, 0.0f});
    SecondDestinations.Set(record.Member, {second.x, second.y, 0.0f});
  }
}

void TGroupFormation::CreateEnvelope(bool production) {
  if (Envelope) {
    Envelope->Kill();
    Envelope.reset();
  }
  TPath route;
  if (GroupPath != nullptr) {
    route = *GroupPath;
  }
  if (route.IsEmpty()) {
    const Vector2 point = FirstPathPoint();
    route.AddSegmentRaw(TSegmentPath(point, point));
  }
  Envelope = std::make_unique<TFormationEnvelop>();
  const std::vector<float> offsets(RowOffsets.begin(), RowOffsets.end());
  Envelope->Construct(Services->GetEnvelopeServices(), route, Depth, offsets,
                      Services->GetEnvelopeMovementKind(Members, production),
                      EnvelopeFlag ? 1 : 0);
  Envelope->Compute();
}

void TGroupFormation::ApplyToUnit(const TBaseUnite *unit, float lead, const TBaseUnite *leader,
                                  TPath &path, bool adjustStart, bool adjustEnd) const {
  Apply(unit, false, lead, leader, path, adjustStart, adjustEnd);
}

void TGroupFormation::ApplyToProductionItem(const void *item, float lead,
                                            const TBaseUnite *leader, TPath &path,
                                            bool adjustStart, bool adjustEnd) const {
  Apply(item, true, lead, leader, path, adjustStart, adjustEnd);
}

void TGroupFormation::Apply(const void *member, bool production, float lead,
                            const TBaseUnite *leader, TPath &path, bool adjustStart,
                            bool adjustEnd) const {
  if (FollowPathOnly) {
    path = GroupPath != nullptr ? *GroupPath : TPath();
    return;
  }
  if (Services == nullptr || !Envelope) {
    return;
  }
  const Vector3 slot = Slots.GetValueOrDefault(member, Vector3{0.0f, 0.0f, 0.0f});
  Vector2 destination;
  if (lead < 0.0f) {
    const TPath *envelopePath = Envelope->GetLeaderPath();
    destination = envelopePath != nullptr && !envelopePath->IsEmpty()
                      ? envelopePath->GetSegment(0).Start
                      : FirstPathPoint();
  } else {
    const Vector3 final = Destinations.GetValueOrDefault(member, Destination);
    destination = {final.x, final.y};
  }
  Envelope->GetLanePath(Services->GetMemberData(member, production), slot.y,
                        Services->GetMemberPosition(member, production), destination, path,
                        adjustStart, adjustEnd);
  if (lead > 0.0f && leader != nullptr) {
    const Vector3 aim = Services->GetLeaderAimPoint(*leader, EnvelopeFlag);
    Services->AddLeaderLeg(path, Services->GetMapRectangle(), aim, lead, member, *leader);
  }
}

bool TGroupFormation::RemoveUnit(const void *member) {
  bool held = false;
  for (std::uint32_t i = 0; i < Members.size(); ++i) {
    if (Members[i] == member) {
      Members[i] = Members[Members.size() - 1];
      Members.pop_back();
      held = true;
      break;
    }
  }
  Slots.Remove(member);
  Destinations.Remove(member);
  SecondDestinations.Remove(member);
  return held;
}

void TGroupFormation::Clear() {
  if (Envelope) {
    Envelope->Kill();
    Envelope.reset();
  }
  RowOffsets.Clear();
  Members.Clear();
  Slots.Clear();
  Destinations.Clear();
  SecondDestinations.Clear();
  Depth = 0.0f;
  GroupPath = nullptr;
}

} // namespace Qelvane::IA
