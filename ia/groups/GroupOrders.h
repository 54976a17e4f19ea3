// Orders given to many units at once become group orders: the units are split into travel
// clusters, each cluster gets one common path, the cluster is split into groups, and every group
// takes the order with that path, unless its units ask to be ordered one by one. Units that
// already reach an attack's target each form a group of their own with an approach path.
// The groups, their path computers and the clustering belong to the group services the caller
// hands in (see IGroupOrderServices); this file holds the decisions between them.
#pragma once

#include "core/math/QelVector.h"
#include "ia/movement/Path.h"
#include "ia/orders/OrderParams.h"
#include "ia/unit/BaseUniteList.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Qelvane::IA {

class TBaseUnite;

// Destinations the caller gives some units, in the order given.
using TUnitPositions = std::vector<std::pair<TBaseUnite *, Vector3>>;

// The argument block of a group's order.
struct TGroupOrderParams {
  std::int32_t OrderType = 0;
  // The order's target (the path computer's leader); may be null.
  TBaseUnite *Target = nullptr;
  Vector3 Destination{0.0f, 0.0f, 0.0f};
  // Handed unchanged to each member's order.
  std::int32_t OrderFlags = 0;
  // The group's common path, already computed.
  const TPath *Path = nullptr;
  const TUnitPositions *UnitPositions = nullptr;
  // Flags[0]: search the road graph first; [1]: no road preference; [2]: one group for the list.
  TOrderParams Options;
  // The order's direction in the plane (a unit vector).
  float Facing[2] = {1.0f, 0.0f};
  std::uint8_t DirectPaths = 0;
  // Every member is given its order at once.
  std::uint8_t GiveNow = 0;
};

// A group of units as the group orders see it.
class IOrderGroup {
public:
  virtual ~IOrderGroup() = default;
  // The members in order.
  virtual const TBaseUniteList &GetMembers() const = 0;
  // The key groups are given their orders in, ascending.
  virtual std::int32_t GetOrderingKey() const = 0;
  // Builds the group's path computer for the order and, when asked, orders the members.
  virtual void GiveGroupOrder(const TGroupOrderParams &params) = 0;
};

// What the group orders need from the rest of the computer opponent's group code.
class IGroupOrderServices {
public:
  virtual ~IGroupOrderServices() = default;
  // The units' centre.
  virtual Vector3 Centroid(const TBaseUniteList &units) = 0;
  // The units that already have the target within reach.
  virtual TBaseUniteList SelectUnitsWithTargetInReach(const TBaseUniteList &units,
                                                      TBaseUnite *target) = 0;
  // The units split into clusters by the clustering mode, in the clusterer's order.
  virtual std::vector<TBaseUniteList> Cluster(const TBaseUniteList &units, std::int32_t mode) = 0;
  // The units' common path towards the destination or target for the path mode.
  virtual void ComputeGroupPath(std::int32_t orderType, const TBaseUniteList &units,
                                const Vector3 &destination, TBaseUnite *target,
                                std::int32_t pathMode, TPath &path) = 0;
  // The unit's approach path to the target for the path mode.
  virtual void ComputeAttackApproachPath(TBaseUnite &unit, TBaseUnite *target,
                                         std::int32_t pathMode, TPath &path) = 0;
  // A new group of the units (the world keeps it).
  virtual IOrderGroup *CreateGroup(const TBaseUniteList &members) = 0;
};

// Status flag of a unit whose group orders are given unit by unit (bit 0x08 of the third word)
// and its neighbour that does the same (bit 0x10).
constexpr std::uint32_t kOwnOrdersFlag = 67;
constexpr std::uint32_t kOwnOrdersFlagB = 68;
// Status flag that asks the first clustering mode 2 (bit 0x04 of the first word).
constexpr std::uint32_t kClusterModeFlag = 2;

// True when the unit's groups take their orders unit by unit.
bool TakesOrdersOneByOne(const TBaseUnite &unit);
// Path mode of units: 1, but, when every unit weighs roads (the group path neighbours' road
// weight), 0 with the road graph option and else 2 unless roads are not to be preferred.
std::int32_t GroupPathMode(const TBaseUniteList &units, const TOrderParams &options);
// Each member with a movement handler, in order, takes the order when giveNow is set; order 0
// (follow the formation) becomes Move from the first such member on.
void GiveOrderToEachUnit(const TBaseUniteList &members, std::int32_t orderType, TBaseUnite *target,
                         const Vector3 &destination, std::int32_t orderFlags,
                         const TOrderParams &options, bool giveNow);
// The group takes the order: unit by unit when its first member asks so, else as a group order
// (Move becoming follow-the-formation).
void GiveOrderToGroup(IOrderGroup &group, const TGroupOrderParams &params);
// An order for a list of units, carried out by groups (see the header comment). Nothing for an
// empty list.
void GiveOrderToUnitList(IGroupOrderServices &services, std::int32_t orderType,
                         const TBaseUniteList &units, const Vector3 &destination,
                         TBaseUnite *target, const TOrderParams &options, std::int32_t orderFlags,
                         const TUnitPositions *unitPositions);

} // namespace Qelvane::IA
