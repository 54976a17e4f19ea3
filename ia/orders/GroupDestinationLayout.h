// Spots for several groups sent to one destination at once (group orders, units leaving
// production, the preview of an order): each group gets its own spot near the destination, facing
// the direction of arrival, and each member its own place around that spot. On maps without
// hexagons the groups stand in columns back along the path of arrival; on hexagon maps either one
// cell each inside the destination's zone, or rows of cells across the path of arrival (see
// TCellRowWalker). Categories keep the formation constants' order and the dearer groups of a
// category come first. What the layouts need of the world (path finder, zones, hexagon register,
// navigation placement) comes through IGroupDestinationServices.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/orders/CellRowWalker.h"
#include "ia/orders/GroupLayoutSlot.h"
#include "ia/orders/MapRectangle.h"
#include "ia/orders/MemberFormation.h"

#include <cstdint>

namespace Qelvane::IA {

class IHexagonCellOccupancy;
class THexagonMapConfig;
class TPath;

// One group of the order: a company, or a single unit.
struct TLayoutGroup {
  // The company's or unit's handle, as the cell acceptance lists it.
  std::int32_t Handle = -1;
  // The formation category code of its units' descriptor.
  std::uint32_t Category = 0;
  // Its units' prices with experience, in its unit list's order.
  evector<std::int32_t> UnitPrices;
  // Where it stands (its leader's position).
  Vector2 Position{0.0f, 0.0f};
  // Its descriptor's navigation layer for the cell rows (see CellRowNavigationLayer).
  std::int32_t NavigationLayer = 0;
  // Its descriptor has one of the two flying flags.
  bool Flying = false;
  // Distance between members of its member formation.
  float MemberSpacing = 0.0f;
  // Its team is played by a human.
  bool HumanTeam = false;
};

// The formation constants the layouts read, one value per position of Order.
struct TGroupLayoutTables {
  // Formation category codes in layout order.
  evector<std::uint32_t> Order;
  evector<float> RowWidth;
  evector<float> GroupSpacing;
  evector<float> RowSpacing;
  evector<float> NextCategoryGap;

  // The loaded formation constants (ground categories).
  static TGroupLayoutTables FromFormationConstants();
  // The value of the category at position (0 past the table).
  static float At(const evector<float> &values, std::uint32_t position) {
    return position < values.size() ? values[position] : 0.0f;
  }
};

class IGroupDestinationServices {
public:
  virtual ~IGroupDestinationServices() = default;
  virtual TMapRectangle GetMapRectangle() const = 0;
  // The hexagon grid when the map uses hexagons; null otherwise.
  virtual const THexagonMapConfig *GetHexagonGrid() const = 0;
  virtual const IHexagonCellOccupancy &GetCellOccupancy() const = 0;
  // The world path finder's path from → to (flying units fly); false when none.
  virtual bool FindArrivalPath(const Vector2 &from, const Vector2 &to, bool flying,
                               TPath &out) const = 0;
  // The current phase's zone at the point (-1: none) and the hexagon cells of a zone.
  virtual std::int32_t GetZoneIdAt(const Vector2 &point) const = 0;
  virtual void GetZoneHexagons(std::int32_t zone, evector<std::int32_t> &out) const = 0;
  // The navigation placement of a human team's members around the point; false when not every
  // member got a place.
  virtual bool PlaceMembersAround(const TLayoutGroup &group, const Vector2 &point,
                                  std::uint32_t count, evector<Vector2> &places) const = 0;
};

// The navigation layer of a descriptor for the cell rows: in the war game 0 for movement
// category 5, 2 for category 0 and 3 otherwise; elsewhere the descriptor's layer bit.
std::int32_t CellRowNavigationLayer(std::int32_t movementCategory, std::int32_t layerBit);

// One slot per group in list order, keyed by GroupLayoutKey, sorted.
evector<TGroupLayoutSlot> MakeSortedGroupSlots(const evector<TLayoutGroup> &groups,
                                               const TGroupLayoutTables &tables);

// The cells the path crosses, in path order, each with the segment it was found on.
void PathToCells(const THexagonMapConfig &grid, const TPath &path, evector<TPathCell> &out);

// Columns back along the path from its end: per category (Order), rows of groups across the path
// at 0, +s, −s, +2s … (member formation 4), rows one row distance apart, categories
// NextCategoryGap apart. The slots must be sorted; slots of categories outside Order are left.
void LayoutColumnsAlongPath(evector<TGroupLayoutSlot> &slots, const evector<TLayoutGroup> &groups,
                            const TPath &path, const TGroupLayoutTables &tables,
                            const TMapRectangle &map);

// One zone cell per group around the destination (hexagon maps, the caller's flag set), then
// the members' places; false, with nothing placed, when there is no grid, no zone or too few
// acceptable cells in it.
bool LayoutZoneCells(const evector<TLayoutGroup> &groups, evector<TGroupOrderMember> &members,
                     Vector2 destination, bool passedFlag, const IGroupDestinationServices &services);

// Rows of cells across the path of arrival from secondPoint (the groups' barycentre when it is
// not a position) to the destination, or columns on maps without hexagons, then the members'
// places. Groups no cell could be found for get (0, 0) and no member formation.
void LayoutCellRows(const evector<TLayoutGroup> &groups, evector<TGroupOrderMember> &members,
                    const Vector2 &destination, const Vector2 &secondPoint, bool passedFlag,
                    const IGroupDestinationServices &services, const TGroupLayoutTables &tables);

// Gives each slot one target (slots beyond the targets: (0, 0), facing (0, 0), no formation),
// pairing the groups' positions with the targets so that the groups keep their shape.
void AssignRowTargets(const evector<TGroupLayoutSlot *> &slots,
                      const evector<TLayoutGroup> &groups, const evector<TRowTarget> &targets);

// The members' places for each slot: the navigation placement for human teams when it places
// every member, the slot's member formation otherwise.
void PlaceMembers(const evector<TGroupLayoutSlot *> &slots, const evector<TLayoutGroup> &groups,
                  evector<TGroupOrderMember> &members, const IGroupDestinationServices &services);

} // namespace Qelvane::IA
