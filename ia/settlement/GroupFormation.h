// The plan of one group moving along a common path: where each member rides in the moving
// formation (its slot, whose lateral offset is its lane), where it ends up around the destination,
// the lanes of the formation and its depth. From these it builds the formation envelope of the
// path and then, member by member, fills each member's own path: its lane of the envelope joined
// to its position and destination, or a plain copy of the group path. The group path computer
// makes one per path computation for units in the world, the production path one for units
// leaving production (members are then production items). The strategic AI places the slots and
// destinations and the units answer for their positions, through IGroupFormationServices.
// Simulation thread only.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/orders/MapRectangle.h"
#include "ia/orders/UnitOffsetTable.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class IFormationEnvelopServices;
class TBaseUnite;
class TFormationEnvelop;
class TPath;
struct TMouvementHandlerData;

// One member as the strategic AI's placements read and fill it: the slot placement writes (A, B),
// the destination placement the position (A, B) and a second point (C, D).
struct TGroupFormationRecord {
  const void *Member = nullptr;
  float A = 0.0f;
  float B = 0.0f;
  float C = 0.0f;
  float D = 1.0f;
  std::int32_t Value = 5;
  std::int32_t SortKey = 0;
};

class IGroupFormationServices {
public:
  virtual ~IGroupFormationServices() = default;
  virtual TMapRectangle GetMapRectangle() const = 0;
  // Writes each record's slot from the group path's first and last points.
  virtual void PlaceSlots(evector<TGroupFormationRecord> &records, const Vector2 &first,
                          const Vector2 &last, bool production) const = 0;
  // The strategic AI's sort key of a member.
  virtual std::int32_t GetSortKey(const void *member, bool production) const = 0;
  // Writes each record's final position and second point around the destination.
  virtual void PlaceDestinations(evector<TGroupFormationRecord> &records,
                                 const Vector3 &destination, bool flagA, bool flagB,
                                 bool production) const = 0;
  // The movement kind the envelope of these members uses.
  virtual std::int32_t GetEnvelopeMovementKind(const evector<const void *> &members,
                                               bool production) const = 0;
  virtual const IFormationEnvelopServices &GetEnvelopeServices() const = 0;
  // What the envelope reads of a member (its descriptor and team), and where it stands.
  virtual const TMouvementHandlerData *GetMemberData(const void *member, bool production) const = 0;
  virtual Vector2 GetMemberPosition(const void *member, bool production) const = 0;
  // Where the leader will be: its position, or its movement handler's estimate 5 seconds ahead
  // when the handler says it is moving.
  virtual Vector3 GetLeaderAimPoint(const TBaseUnite &leader, bool envelopeFlag) const = 0;
  // Gives the member's path its last leg towards the leader's aim point.
  virtual void AddLeaderLeg(TPath &path, const TMapRectangle &map, const Vector3 &aim, float lead,
                            const void *member, const TBaseUnite &leader) const = 0;
};

class TGroupFormation {
public:
  // Added to the lanes' spread to give the formation's depth: room beside the outer lanes.
  static constexpr float kDepthMargin = 13000.0f;

  TGroupFormation();
  ~TGroupFormation();
  TGroupFormation(const TGroupFormation &) = delete;
  TGroupFormation &operator=(const TGroupFormation &) = delete;

  // Fills the plan: the precomputed slot and destination tables (either may be empty) are kept
  // for every member, clamped into the map; nothing is computed yet. The path is not owned and
  // must outlive the plan; the services too. asSaved: the tables are a saved formation's own and
  // are taken as they stand, in their entry order and with slots already measured from the front
  // row (which may have left since).
  void Construct(const void *const *members, std::uint32_t memberCount,
                 const TUnitOffsetTable &slots, const TUnitOffsetTable &destinations,
                 const TPath *groupPath, const Vector3 &destination, bool followPathOnly,
                 bool envelopeFlag, bool flagA, bool flagB, const IGroupFormationServices &services,
                 bool asSaved = false);
  void Construct(const evector<TBaseUnite *> &units, const TUnitOffsetTable &slots,
                 const TUnitOffsetTable &destinations, const TPath *groupPath,
                 const Vector3 &destination, bool followPathOnly, bool envelopeFlag, bool flagA,
                 bool flagB, const IGroupFormationServices &services, bool asSaved = false);

  // Slots if none were given, rows, destinations if none were given, then the envelope.
  void ComputeForUnits();
  // The same for production items.
  void ComputeForProduction();
  // Construct then ComputeForUnits.
  void StartForUnits(const evector<TBaseUnite *> &units, const TUnitOffsetTable &slots,
                     const TUnitOffsetTable &destinations, const TPath *groupPath,
                     const Vector3 &destination, bool followPathOnly, bool envelopeFlag,
                     bool flagA, bool flagB, const IGroupFormationServices &services);

  // Fills the unit's path: a copy of the group path when following it only; otherwise its lane
  // joined to its position (adjustStart) and destination (adjustEnd), the destination being the
  // envelope path's start for a negative lead; a positive lead with a leader then aims the last
  // leg at the leader.
  void ApplyToUnit(const TBaseUnite *unit, float lead, const TBaseUnite *leader, TPath &path,
                   bool adjustStart, bool adjustEnd) const;
  // The same for a production item.
  void ApplyToProductionItem(const void *item, float lead, const TBaseUnite *leader, TPath &path,
                             bool adjustStart, bool adjustEnd) const;
  void ComputeUnitPath(const TBaseUnite *unit, float lead, const TBaseUnite *leader, TPath &path,
                       bool adjustStart, bool adjustEnd) const {
    ApplyToUnit(unit, lead, leader, path, adjustStart, adjustEnd);
  }
  void ComputeDecisionPath(const void *item, float lead, const TBaseUnite *leader, TPath &path,
                           bool adjustStart, bool adjustEnd) const {
    ApplyToProductionItem(item, lead, leader, path, adjustStart, adjustEnd);
  }

  // Drops the member (the last member takes its place) and its table entries; false when the
  // plan did not hold it (the tables are cleared of it all the same).
  bool RemoveUnit(const void *member);
  // Kills and forgets the envelope, empties everything.
  void Clear();

  const Vector3 &GetDestination() const { return Destination; }
  TFormationEnvelop *GetEnvelope() const { return Envelope.get(); }
  const TUnitOffsetTable &GetSlots() const { return Slots; }
  const TUnitOffsetTable &GetDestinations() const { return Destinations; }
  const TUnitOffsetTable &GetSecondDestinations() const { return SecondDestinations; }
  const evector<const void *> &GetMembers() const { return Members; }
  const evector<float> &GetRowOffsets() const { return RowOffsets; }
  float GetDepth() const { return Depth; }
  bool IsFollowPathOnly() const { return FollowPathOnly; }

private:
  void Compute(bool production);
  void PlaceSlots(bool production);
  void ComputeRows();
  void PlaceDestinations(bool production);
  void CreateEnvelope(bool production);
  void Apply(const void *member, bool production, float lead, const TBaseUnite *leader,
             TPath &path, bool adjustStart, bool adjustEnd) const;
  // The group path's first and last points; the destination stands in for an empty path.
  Vector2 FirstPathPoint() const;
  Vector2 LastPathPoint() const;

  TUnitOffsetTable Slots;
  TUnitOffsetTable Destinations;
  TUnitOffsetTable SecondDestinations;
  Vector3 Destination{0.0f, 0.0f, 0.0f};
  std::unique_ptr<TFormationEnvelop> Envelope;
  const TPath *GroupPath = nullptr;
  evector<const void *> Members;
  float Depth = 0.0f;
  evector<float> RowOffsets;
  bool FollowPathOnly = false;
  bool SlotsAsGiven = false;
  bool EnvelopeFlag = false;
  bool FlagA = false;
  bool FlagB = false;
  const IGroupFormationServices *Services = nullptr;
};

} // namespace Qelvane::IA
