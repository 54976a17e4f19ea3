#include "ia/orders/GroupDestinationLayout.h"

#include "ia/GameType.h"
#include "ia/data/FormationConstantes.h"
#include "ia/movement/Path.h"
#include "ia/orders/SlotAssignment.h"
#include "ia/teams/HexagonCellAcceptance.h"
#include "ia/teams/HexagonMapConfig.h"
#include "ia/teams/HexagonMapQueries.h"

#include <cmath>
#include <deque>

namespace Qelvane::IA {
namespace {

// Movement categories that choose a navigation layer in the war game.
constexpr std::int32_t kMovementCategoryLayer0 = 5;
constexpr std::int32_t kMovementCategoryLayer2 = 0;

bool IsLayoutPosition(const Vector2 &p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Vector2 NormalisedLayoutVector(const Vector2 &v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 0.0f ? Vector2{v.x / length, v.y / length} : v;
}

// The groups' barycentre as a running mean.
Vector2 GroupBarycentre(const evector<TLayoutGroup> &groups) {
  Vector2 mean{0.0f, 0.0f};
  float count = 0.0f;
  for (const TLayoutGroup &group : groups) {
    count += 1.0f;
    mean.x += (group.Position.x - mean.x) / count;
    mean.y += (group.Position.y - mean.y) / count;
  }
  return mean;
}

evector<std::int32_t> GroupHandles(const evector<TLayoutGroup> &groups,
                                   const evector<TGroupLayoutSlot *> &slots) {
  evector<std::int32_t> handles;
  for (const TGroupLayoutSlot *slot : slots) {
    handles.push_back(groups[std::uint32_t(slot->Group)].Handle);
  }
  return handles;
}

// Walks a path backwards from its end, straight on past its start.
class TBackwardPathCursor {
public:
  explicit TBackwardPathCursor(const TPath &path)
      : Path(path), Index(path.GetSegmentCount() - 1) {
    Enter(Index);
  }
  const Vector2 &GetPoint() const { return Point; }
  const Vector2 &GetDirection() const { return Direction; }
  // The unit vector across the path, (d.y, −d.x).
  Vector2 GetAcross() const { return {Direction.y, -Direction.x}; }

  void MoveBack(float distance) {
    while (distance > Left && Index > 0) {
      distance -= Left;
      Enter(Index - 1);
    }
    Point = {Point.x - Direction.x * distance, Point.y - Direction.y * distance};
    Left -= distance;
  }

private:
  void Enter(std::uint32_t index) {
    Index = index;
    const TSegmentPath &segment = Path.GetSegment(index);
    const float length = segment.Length();
    if (length > 0.0f) {
      Direction = NormalisedLayoutVector(segment.Direction());
    }
    Point = segment.End;
    Left = length;
  }

  const TPath &Path;
  std::uint32_t Index;
  Vector2 Direction{1.0f, 0.0f};
  Vector2 Point{0.0f, 0.0f};
  float Left = 0.0f;
};

// How many groups of the category stand in one row: at least one, so that every row places one.
std::uint32_t GroupsPerRow(float rowWidth, float spacing, std::uint32_t remaining) {
  const std::uint32_t width = rowWidth > 0.0f ? std::uint32_t(std::trunc(rowWidth)) : 0u;
  const float fit = std::trunc(float(width) / spacing);
  std::uint32_t k = remaining;
  if (fit < float(remaining)) {
    k = fit > 0.0f ? std::uint32_t(fit) : 0u;
  }
  return k == 0 ? 1u : k;
}

// The slots of each category of Order, in order: calls place(position, first, count).
template <class Place>
void ForEachCategoryRun(evector<TGroupLayoutSlot> &slots, const evector<TLayoutGroup> &groups,
                        const TGroupLayoutTables &tables, const Place &place) {
  std::uint32_t next = 0;
  for (std::uint32_t position = 0; position < tables.Order.size(); ++position) {
    const std::uint32_t code = tables.Order[position];
    if (CategoryPosition(code, tables.Order) != position) {
      continue;
    }
    std::uint32_t count = 0;
    for (const TGroupLayoutSlot &slot : slots) {
      count += groups[std::uint32_t(slot.Group)].Category == code ? 1u : 0u;
    }
    if (count == 0) {
      continue;
    }
    evector<TGroupLayoutSlot *> run;
    for (std::uint32_t i = next; i < next + count && i < slots.size(); ++i) {
      run.push_back(&slots[i]);
    }
    next += count;
    place(position, run);
  }
}

// The path of arrival; a single segment ending at the destination when the path finder gives
// none (or one of length 0).
void BuildArrivalPath(const evector<TLayoutGroup> &groups, const Vector2 &destination,
                      const Vector2 &secondPoint, const IGroupDestinationServices &services,
                      TPath &path) {
  const Vector2 origin = IsLayoutPosition(secondPoint) ? secondPoint : GroupBarycentre(groups);
  const bool flying = !groups.empty() && groups[0].Flying;
  path.Clear();
  if (!(origin == destination)) {
    if (!services.FindArrivalPath(origin, destination, flying, path)) {
      path.Clear();
    }
  }
  float length = 0.0f;
  for (const TSegmentPath &segment : path.GetSegments()) {
    length += segment.Length();
  }
  if (!path.IsEmpty() && length > 0.0f) {
    return;
  }
  Vector2 start{destination.x - 1.0f, destination.y - 1.0f};
  if (IsLayoutPosition(secondPoint) && !(secondPoint == destination)) {
    // One unit back toward the second point keeps the direction of arrival.
    const Vector2 back = NormalisedLayoutVector({destination.x - secondPoint.x, destination.y - secondPoint.y});
    if (IsLayoutPosition(back) && (back.x != 0.0f || back.y != 0.0f)) {
      start = {destination.x - back.x, destination.y - back.y};
    }
  }
  path.Clear();
  path.AddSegmentRaw(TSegmentPath(start, destination));
}

} // namespace

TGroupLayoutTables TGroupLayoutTables::FromFormationConstants() {
  TGroupLayoutTables tables;
  tables.Order = FormationStatics::OrdreCategory;
  for (const std::uint32_t code : tables.Order) {
    tables.RowWidth.push_back(FormationStatics::GetLargeurLigne(code));
    tables.GroupSpacing.push_back(FormationStatics::GetEspaceEntreSection(code));
    tables.RowSpacing.push_back(FormationStatics::GetEspaceEntreSectionProfondeur(code));
    tables.NextCategoryGap.push_back(FormationStatics::GetDistanceCategorySuivante(code));
  }
  return tables;
}

std::int32_t CellRowNavigationLayer(std::int32_t movementCategory, std::int32_t layerBit) {
  if (!IsKordane()) {
    return layerBit & 1;
  }
  if (movementCategory == kMovementCategoryLayer0) {
    return 0;
  }
  return movementCategory == kMovementCategoryLayer2 ? 2 : 3;
}

evector<TGroupLayoutSlot> MakeSortedGroupSlots(const evector<TLayoutGroup> &groups,
                                               const TGroupLayoutTables &tables) {
  evector<TGroupLayoutSlot> slots;
  for (std::uint32_t i = 0; i < groups.size(); ++i) {
    TGroupLayoutSlot slot;
    slot.Group = std::int32_t(i);
    slot.SortKey = GroupLayoutKey(groups[i].Category, groups[i].UnitPrices, tables.Order);
    slots.push_back(slot);
  }
  SortGroupLayoutSlots(slots);
  return slots;
}

void PathToCells(const THexagonMapConfig &grid, const TPath &path, evector<TPathCell> &out) {
  const THexagonMapQueries queries(grid);
  std::vector<std::int32_t> cells;
  for (const TSegmentPath &segment : path.GetSegments()) {
    cells.clear();
    queries.GetCellsAlongSegments({THexSegment{segment.Start, segment.End}}, cells);
    for (const std::int32_t cell : cells) {
      // Points off the grid have no cell.
      if (cell >= 0 && (out.empty() || out[out.size() - 1].Cell != cell)) {
        out.push_back({cell, segment});
      }
    }
  }
}

void LayoutColumnsAlongPath(evector<TGroupLayoutSlot> &slots, const evector<TLayoutGroup> &groups,
                            const TPath &path, const TGroupLayoutTables &tables,
                            const TMapRectangle &map) {
  if (path.IsEmpty()) {
    return;
  }
  TBackwardPathCursor cursor(path);
  ForEachCategoryRun(slots, groups, tables,
                     [&](std::uint32_t position, const evector<TGroupLayoutSlot *> &run) {
    const float spacing = TGroupLayoutTables::At(tables.GroupSpacing, position);
    const float width = TGroupLayoutTables::At(tables.RowWidth, position);
    std::uint32_t placed = 0;
    while (placed < run.size()) {
      const std::uint32_t k = GroupsPerRow(width, spacing, run.size() - placed);
      const Vector2 across = cursor.GetAcross();
      for (std::uint32_t i = 0; i < k; ++i) {
        const float along = spacing * float((i + 1) >> 1) * ((i & 1) == 0 ? -1.0f : 1.0f);
        TGroupLayoutSlot &slot = *run[placed + i];
        slot.Position = map.Clamp({cursor.GetPoint().x + across.x * along,
                                   cursor.GetPoint().y + across.y * along});
        slot.Facing = cursor.GetDirection();
        slot.MemberFormation = 4;
      }
      placed += k;
      if (placed < run.size()) {
        cursor.MoveBack(TGroupLayoutTables::At(tables.RowSpacing, position));
      }
    }
    cursor.MoveBack(TGroupLayoutTables::At(tables.NextCategoryGap, position));
  });
}

bool LayoutZoneCells(const evector<TLayoutGroup> &groups, evector<TGroupOrderMember> &members,
                     Vector2 destination, bool passedFlag,
                     const IGroupDestinationServices &services) {
  const THexagonMapConfig *grid = services.GetHexagonGrid();
  if (grid == nullptr || groups.empty()) {
    return false;
  }
  const Vector2 barycentre = GroupBarycentre(groups);
  Vector2 facing{1.0f, 0.0f};
  if (!(barycentre == destination)) {
    facing = NormalisedLayoutVector({destination.x - barycentre.x, destination.y - barycentre.y});
  }
  const std::int32_t start = grid->GetCellIndexAt(destination.x, destination.y);
  if (start < 0) {
    return false;
  }
  destination = grid->GetCellCentre(start);
  const std::int32_t zone = services.GetZoneIdAt(destination);
  if (zone == -1) {
    return false;
  }
  evector<std::int32_t> zoneCells;
  services.GetZoneHexagons(zone, zoneCells);
  const std::uint32_t wanted = groups.size();
  if (zoneCells.size() < wanted) {
    return false;
  }
  std::vector<std::uint8_t> inZone(std::size_t(grid->Columns * grid->Rows), 0);
  for (const std::int32_t cell : zoneCells) {
    if (cell >= 0 && std::size_t(cell) < inZone.size()) {
      inZone[std::size_t(cell)] = 1;
    }
  }
  evector<std::int32_t> handles;
  for (const TLayoutGroup &group : groups) {
    handles.push_back(group.Handle);
  }
  const TMapRectangle map = services.GetMapRectangle();
  const THexagonMapQueries queries(*grid);
  std::vector<std::uint8_t> seen(inZone.size(), 0);
  std::deque<std::int32_t> queue{start};
  seen[std::size_t(start)] = 1;
  evector<std::int32_t> taken;
  std::vector<std::int32_t> neighbours;
  while (!queue.empty() && taken.size() < wanted) {
    const std::int32_t cell = queue.front();
    queue.pop_front();
    if (inZone[std::size_t(cell)] != 0 &&
        CellAcceptsGroup(cell, 0, true, !passedFlag, handles, *grid, map,
                         services.GetCellOccupancy())) {
      taken.push_back(cell);
    }
    neighbours.clear();
    queries.GetNeighbours(cell, neighbours);
    for (const std::int32_t next : neighbours) {
      if (seen[std::size_t(next)] == 0) {
        seen[std::size_t(next)] = 1;
        queue.push_back(next);
      }
    }
  }
  if (taken.size() < wanted) {
    return false;
  }
  evector<TGroupLayoutSlot> slots;
  evector<TGroupLayoutSlot *> run;
  for (std::uint32_t i = 0; i < wanted; ++i) {
    TGroupLayoutSlot slot;
    slot.Group = std::int32_t(i);
    slot.Position = grid->GetCellCentre(taken[i]);
    slot.Facing = facing;
    slot.MemberFormation = 0;
    slots.push_back(slot);
  }
  for (TGroupLayoutSlot &slot : slots) {
    run.push_back(&slot);
  }
  PlaceMembers(run, groups, members, services);
  return true;
}

void LayoutCellRows(const evector<TLayoutGroup> &groups, evector<TGroupOrderMember> &members,
                    const Vector2 &destination, const Vector2 &secondPoint, bool passedFlag,
                    const IGroupDestinationServices &services, const TGroupLayoutTables &tables) {
  if (groups.empty()) {
    return;
  }
  evector<TGroupLayoutSlot> slots = MakeSortedGroupSlots(groups, tables);
  TPath path;
  BuildArrivalPath(groups, destination, secondPoint, services, path);
  const THexagonMapConfig *grid = services.GetHexagonGrid();
  if (grid == nullptr) {
    LayoutColumnsAlongPath(slots, groups, path, tables, services.GetMapRectangle());
    evector<TGroupLayoutSlot *> all;
    for (TGroupLayoutSlot &slot : slots) {
      all.push_back(&slot);
    }
    PlaceMembers(all, groups, members, services);
    return;
  }
  evector<TPathCell> pathCells;
  PathToCells(*grid, path, pathCells);
  TCellRowWalker walker(*grid, pathCells);
  const TMapRectangle map = services.GetMapRectangle();
  const IHexagonCellOccupancy &occupancy = services.GetCellOccupancy();
  ForEachCategoryRun(slots, groups, tables,
                     [&](std::uint32_t position, const evector<TGroupLayoutSlot *> &run) {
    const TLayoutGroup &first = groups[std::uint32_t(run[0]->Group)];
    const evector<std::int32_t> handles = GroupHandles(groups, run);
    const auto accepts = [&](std::int32_t cell) {
      return CellAcceptsGroup(cell, first.NavigationLayer, !first.Flying, !passedFlag, handles,
                              *grid, map, occupancy);
    };
    evector<TRowTarget> targets;
    walker.PlaceCategory(run.size(),
                         std::int32_t(std::trunc(TGroupLayoutTables::At(tables.GroupSpacing, position))),
                         std::int32_t(std::trunc(TGroupLayoutTables::At(tables.RowWidth, position))),
                         accepts, targets);
    AssignRowTargets(run, groups, targets);
    PlaceMembers(run, groups, members, services);
  });
}

void AssignRowTargets(const evector<TGroupLayoutSlot *> &slots,
                      const evector<TLayoutGroup> &groups, const evector<TRowTarget> &targets) {
  const std::uint32_t count = slots.size();
  if (count == 0) {
    return;
  }
  evector<Vector2> sources;
  evector<Vector2> places;
  for (std::uint32_t i = 0; i < count; ++i) {
    sources.push_back(groups[std::uint32_t(slots[i]->Group)].Position);
    places.push_back(i < targets.size() ? targets[i].Position : Vector2{0.0f, 0.0f});
  }
  evector<std::int32_t> permutation;
  permutation.Resize(count);
  AssignPointsToSlots(sources.data(), count, places.data(), count, permutation.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto target = std::uint32_t(permutation[i]);
    TGroupLayoutSlot &slot = *slots[i];
    slot.Position = places[target];
    if (target < targets.size()) {
      slot.Facing = targets[target].Facing;
      slot.MemberFormation = targets[target].Class;
    } else {
      slot.Facing = {0.0f, 0.0f};
      slot.MemberFormation = kNoMemberFormation;
    }
  }
}

void PlaceMembers(const evector<TGroupLayoutSlot *> &slots, const evector<TLayoutGroup> &groups,
                  evector<TGroupOrderMember> &members, const IGroupDestinationServices &services) {
  const TMapRectangle map = services.GetMapRectangle();
  evector<TGroupOrderMember *> own;
  evector<Vector2> places;
  evector<TFormationPoint> points;
  for (const TGroupLayoutSlot *slot : slots) {
    own.ClearKeepingStorage();
    for (TGroupOrderMember &member : members) {
      if (member.Group == slot->Group) {
        own.push_back(&member);
      }
    }
    if (own.empty()) {
      continue;
    }
    const TLayoutGroup &group = groups[std::uint32_t(slot->Group)];
    places.ClearKeepingStorage();
    if (group.HumanTeam &&
        services.PlaceMembersAround(group, slot->Position, own.size(), places) &&
        places.size() >= own.size()) {
      AssignMembers(own, places, slot->Facing);
      continue;
    }
    points.ClearKeepingStorage();
    MemberFormation(slot->Position, slot->Facing, group.MemberSpacing, own.size(),
                    slot->MemberFormation, map, points);
    AssignMembers(own, points);
  }
}

} // namespace Qelvane::IA
