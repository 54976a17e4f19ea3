#include "ia/orders/GroupDestinationLayout.h"

#include "ia/GameType.h"
#include "ia/data/FormationConstantes.h"
#include "ia/data/tests/MapDataTestSupport.h"
#include "ia/movement/Path.h"
#include "ia/orders/CellRowWalker.h"
#include "ia/orders/GroupLayoutSlot.h"
#include "ia/orders/MemberFormation.h"
#include "ia/teams/HexagonCellAcceptance.h"
#include "ia/teams/HexagonMapConfig.h"
#include "ia/teams/HexagonMapQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace Qelvane::IA {
namespace {

using MapDataTest::NewMapData;

constexpr float kLayoutTolerance = 1e-3f;

void ExpectPoint(const Vector2 &actual, float x, float y, const char *what) {
  EXPECT_NEAR(actual.x, x, kLayoutTolerance) << what;
  EXPECT_NEAR(actual.y, y, kLayoutTolerance) << what;
}

const TMapRectangle kWideMap{{-100000.0f, -100000.0f}, {100000.0f, 100000.0f}};

// --- Member formations ---

TEST(MemberFormation, CircleAndCrossLines) {
  evector<TFormationPoint> circle;
  MemberFormation(Vector2{500.0f, 500.0f}, {1.0f, 0.0f}, 10.0f, 4, 3, kWideMap, circle);
  ASSERT_EQ(circle.size(), 4u);
  const float expected[4][2] = {{510, 500}, {500, 510}, {490, 500}, {500, 490}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    ExpectPoint({circle[i].Position.x, circle[i].Position.y}, expected[i][0], expected[i][1],
                "circle point");
  }

  // Across the facing (0, 1), i.e. along (1, 0): −s, 0, +s and ±0.5 s, ±1.5 s.
  struct TCase {
    std::uint32_t Count;
    std::vector<float> Along;
  };
  const TCase cases[] = {{3, {-10, 0, 10}}, {4, {-15, -5, 5, 15}}, {1, {0}}};
  for (const TCase &c : cases) {
    evector<TFormationPoint> line;
    MemberFormation(Vector3{500.0f, 500.0f, 42.0f}, {0.0f, 1.0f}, 10.0f, c.Count, 4, kWideMap,
                    line);
    ASSERT_EQ(line.size(), c.Count);
    for (std::uint32_t i = 0; i < c.Count; ++i) {
      ExpectPoint({line[i].Position.x, line[i].Position.y}, 500.0f + c.Along[i], 500.0f,
                  "cross line");
      EXPECT_EQ(line[i].Position.z, 42.0f) << "the centre's height";
      ExpectPoint(line[i].Facing, 0.0f, 1.0f, "facing");
    }
  }

  // A row along y, and a line pulled back into the map.
  evector<TFormationPoint> row;
  MemberFormation(Vector2{0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, 2, 0, kWideMap, row);
  ASSERT_EQ(row.size(), 2u);
  ExpectPoint({row[0].Position.x, row[0].Position.y}, 0.0f, -5.0f, "row");
  ExpectPoint({row[1].Position.x, row[1].Position.y}, 0.0f, 5.0f, "row");
  evector<TFormationPoint> clamped;
  MemberFormation(Vector2{0.0f, 0.0f}, {0.0f, 1.0f}, 10.0f, 3, 4, {{0, 0}, {100, 100}}, clamped);
  ExpectPoint({clamped[0].Position.x, clamped[0].Position.y}, 0.0f, 0.0f, "pulled into the map");

  evector<TFormationPoint> none;
  MemberFormation(Vector2{0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, 3, kNoMemberFormation, kWideMap, none);
  EXPECT_TRUE(none.empty());
}

TEST(MemberFormation, MembersBeyondThePlacesGetTheOrigin) {
  std::vector<TGroupOrderMember> members(3);
  members[0].Position = {0.0f, 0.0f};
  members[1].Position = {10.0f, 0.0f};
  members[2].Position = {20.0f, 0.0f};
  evector<TGroupOrderMember *> pointers;
  for (TGroupOrderMember &member : members) {
    pointers.push_back(&member);
  }
  evector<Vector2> places;
  places.push_back({1000.0f, 1000.0f});
  places.push_back({1010.0f, 1000.0f});
  AssignMembers(pointers, places, {0.0f, 1.0f});
  int atOrigin = 0;
  for (const TGroupOrderMember &member : members) {
    atOrigin += member.Target == Vector2{0.0f, 0.0f} ? 1 : 0;
    ExpectPoint(member.Facing, 0.0f, 1.0f, "the given facing");
  }
  EXPECT_EQ(atOrigin, 1);

  evector<TFormationPoint> points;
  points.push_back({{1000.0f, 1000.0f, 0.0f}, {1.0f, 0.0f}});
  points.push_back({{1010.0f, 1000.0f, 0.0f}, {1.0f, 0.0f}});
  AssignMembers(pointers, points);
  int bare = 0;
  for (const TGroupOrderMember &member : members) {
    if (member.Target == Vector2{0.0f, 0.0f}) {
      ++bare;
      ExpectPoint(member.Facing, 0.0f, 0.0f, "no facing beyond the points");
    } else {
      ExpectPoint(member.Facing, 1.0f, 0.0f, "the point's facing");
    }
  }
  EXPECT_EQ(bare, 1);
}

// --- Slot keys ---

TEST(GroupLayoutSlot, KeysOrderCategoriesThenDearerGroups) {
  evector<std::uint32_t> order;
  order.push_back(3);
  order.push_back(7);
  const auto prices = [](std::initializer_list<std::int32_t> values) {
    evector<std::int32_t> out;
    for (const std::int32_t v : values) {
      out.push_back(v);
    }
    return out;
  };
  EXPECT_EQ(GroupLayoutKey(3, prices({100, 200}), order), 9699.0f);
  EXPECT_EQ(GroupLayoutKey(3, prices({250, 250}), order), 9499.0f);
  // A category missing from the order takes the position after its last entry.
  EXPECT_EQ(GroupLayoutKey(9, prices({}), order), 29999.0f);
  EXPECT_EQ(CategoryPosition(9, order), 2u);

  evector<TLayoutGroup> groups;
  const auto add = [&](std::uint32_t category, std::int32_t price) {
    TLayoutGroup group;
    group.Category = category;
    group.UnitPrices.push_back(price);
    groups.push_back(group);
  };
  add(3, 300);   // 0
  add(9, 100);   // 1: missing category, last
  add(3, 500);   // 2: dearer, before 0
  add(7, 10500); // 3: next category, but 10500 dearer than group 4: its key ties with group 2's
  add(3, 0);     // 4
  add(3, 300);   // 5: ties with 0 and stays after it
  TGroupLayoutTables tables;
  tables.Order = order;
  const evector<TGroupLayoutSlot> slots = MakeSortedGroupSlots(groups, tables);
  const std::int32_t expected[] = {2, 3, 0, 5, 4, 1};
  ASSERT_EQ(slots.size(), 6u);
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(slots[i].Group, expected[i]) << "slot " << i;
    EXPECT_EQ(slots[i].MemberFormation, kNoMemberFormation);
  }
}

TEST(GroupLayoutSlot, TablesFollowTheCategoryOrderAndLayersTheGame) {
  // The loaded constants hold one value per category code; the layouts read them per position.
  const evector<std::uint32_t> savedOrder = FormationStatics::OrdreCategory;
  const evector<float> savedWidth = FormationStatics::LargeurLigne;
  FormationStatics::OrdreCategory.Clear();
  FormationStatics::OrdreCategory.push_back(2);
  FormationStatics::OrdreCategory.push_back(0);
  FormationStatics::LargeurLigne.Clear();
  for (const float width : {10.0f, 20.0f, 30.0f}) {
    FormationStatics::LargeurLigne.push_back(width);
  }
  const TGroupLayoutTables tables = TGroupLayoutTables::FromFormationConstants();
  FormationStatics::OrdreCategory = savedOrder;
  FormationStatics::LargeurLigne = savedWidth;
  ASSERT_EQ(tables.RowWidth.size(), 2u);
  EXPECT_EQ(tables.RowWidth[0], 30.0f);
  EXPECT_EQ(tables.RowWidth[1], 10.0f);
  EXPECT_EQ(TGroupLayoutTables::At(tables.RowWidth, 5), 0.0f);

  const std::uint32_t savedGame = GetGameType();
  SetGameType(kGameTypeKordane);
  EXPECT_EQ(CellRowNavigationLayer(5, 1), 0);
  EXPECT_EQ(CellRowNavigationLayer(0, 1), 2);
  EXPECT_EQ(CellRowNavigationLayer(3, 0), 3);
  SetGameType(kGameTypeSettlement);
  EXPECT_EQ(CellRowNavigationLayer(5, 1), 1);
  EXPECT_EQ(CellRowNavigationLayer(0, 0), 0);
  SetGameType(savedGame);
}

// --- Columns along the path ---

TEST(GroupDestinationLayout, ColumnsStandBackAlongThePath) {
  TPath path;
  path.AddSegmentRaw(TSegmentPath({0.0f, 500.0f}, {1000.0f, 500.0f}));
  TGroupLayoutTables tables;
  tables.Order.push_back(1);
  tables.Order.push_back(2);
  // Category 1: rows 250 wide, groups 100 apart (two per row), rows 300 apart, next category 200
  // behind. Category 2: a row narrower than its spacing still takes one group per row.
  tables.RowWidth = {250.0f, 50.0f};
  tables.GroupSpacing = {100.0f, 100.0f};
  tables.RowSpacing = {300.0f, 40.0f};
  tables.NextCategoryGap = {200.0f, 0.0f};
  evector<TLayoutGroup> groups;
  for (const std::uint32_t category : {1u, 1u, 1u, 2u, 2u}) {
    TLayoutGroup group;
    group.Category = category;
    groups.push_back(group);
  }
  evector<TGroupLayoutSlot> slots = MakeSortedGroupSlots(groups, tables);
  LayoutColumnsAlongPath(slots, groups, path, tables, kWideMap);
  // The path's end, s across it (p = (d.y, −d.x)), then the next row's centre one row back; the
  // next category 200 further back, its narrow rows one group each.
  const float expected[5][2] = {{1000, 500}, {1000, 400}, {700, 500}, {500, 500}, {460, 500}};
  for (std::uint32_t i = 0; i < 5; ++i) {
    ExpectPoint(slots[i].Position, expected[i][0], expected[i][1], "slot");
    ExpectPoint(slots[i].Facing, 1.0f, 0.0f, "facing along the path");
    EXPECT_EQ(slots[i].MemberFormation, 4);
  }
}

// --- Direction classes and steps ---

TEST(CellRowWalker, DirectionClassesOfSegments) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct TCase {
    Vector2 Start, End;
    std::int32_t Class;
    Vector2 Vector;
  };
  const TCase cases[] = {
      {{0, 0}, {10, 2}, kCellRowAlongX, {1, 0}},
      {{10, 2}, {0, 0}, kCellRowAlongX, {-1, 0}},
      {{0, 0}, {0, 0}, kCellRowAlongX, {1, 0}},
      {{0, 0}, {1, 10}, kCellRowDiagonalDown, {0.375f, 0.625f}},
      {{1, 10}, {0, 0}, kCellRowDiagonalDown, {-0.375f, -0.625f}},
      {{0, 0}, {-1, 10}, kCellRowDiagonalUp, {-0.375f, 0.625f}},
      {{0, 0}, {1, -10}, kCellRowDiagonalUp, {0.375f, -0.625f}},
      {{nan, 0}, {1, -10}, kCellRowNoDirection, {0, 0}},
  };
  for (const TCase &c : cases) {
    const TCellRowDirection direction = DirectionClass(TSegmentPath(c.Start, c.End));
    EXPECT_EQ(direction.Class, c.Class) << c.End.x << "," << c.End.y;
    ExpectPoint(direction.Vector, c.Vector.x, c.Vector.y, "vector");
  }
}

class CellRowTest : public ::testing::Test {
protected:
  // Hexagons of width 100 on a 1000 x 1000 map: 16 columns, 14 rows.
  void SetUp() override {
    Grid = NewMapData<THexagonMapConfig>();
    Grid->ParamWidthHexagon = 100.0f;
    Grid->ParamBorderWidthPercentHexagon = 0.2f;
    Grid->Setup(1000.0f, 1000.0f);
    ASSERT_EQ(Grid->Columns, 16);
    ASSERT_EQ(Grid->Rows, 14);
  }
  std::int32_t Cell(std::int32_t column, std::int32_t row) const { return column + row * 16; }
  refptr<THexagonMapConfig> Grid;
};

TEST_F(CellRowTest, StepsFollowTheClassAndStopAtTheEdge) {
  const TCellRowDirection alongX = DirectionClass(TSegmentPath({0, 0}, {10, 2}));
  EXPECT_EQ(StepCell(*Grid, Cell(2, 5), 1, alongX), Cell(1, 5)) << "the column lowers";
  EXPECT_EQ(StepCell(*Grid, Cell(0, 5), 1, alongX), Cell(0, 5)) << "blocked at the edge";
  EXPECT_EQ(StepCell(*Grid, Cell(14, 5), 3, {kCellRowAlongX, {-1, 0}}), Cell(15, 5));
  EXPECT_EQ(StepCell(*Grid, Cell(4, 5), 2, {kCellRowDiagonalUp, {0.375f, -0.625f}}), Cell(4, 7));
  EXPECT_EQ(StepCell(*Grid, Cell(4, 5), 2, {kCellRowDiagonalDown, {0.375f, 0.625f}}), Cell(4, 7));
  EXPECT_EQ(StepCell(*Grid, Cell(4, 1), 2, {kCellRowDiagonalDown, {-0.375f, -0.625f}}), Cell(4, 0));
  EXPECT_EQ(StepCell(*Grid, Cell(4, 5), 2, {}), Cell(4, 5));
}

TEST_F(CellRowTest, PathCellsKeepTheirSegmentAndSkipOffGridPoints) {
  TPath path;
  path.AddSegmentRaw(TSegmentPath({-50.0f, 520.0f}, {300.0f, 520.0f}));
  path.AddSegmentRaw(TSegmentPath({300.0f, 520.0f}, {300.0f, 2000.0f}));
  evector<TPathCell> cells;
  PathToCells(*Grid, path, cells);
  ASSERT_GE(cells.size(), 6u);
  EXPECT_EQ(cells[0].Cell, Grid->GetCellIndexAt(0.0f, 520.0f));
  bool turned = false;
  for (std::uint32_t i = 0; i < cells.size(); ++i) {
    EXPECT_GE(cells[i].Cell, 0);
    if (i > 0) {
      EXPECT_NE(cells[i].Cell, cells[i - 1].Cell) << "no repeat in a row";
    }
    // The cells of the second segment follow those of the first.
    turned = turned || cells[i].Segment == path.GetSegment(1);
    EXPECT_EQ(cells[i].Segment, path.GetSegment(turned ? 1 : 0)) << i;
  }
  EXPECT_TRUE(turned);
}

TEST_F(CellRowTest, RowsTryOutwardAndWidenAtTheEdge) {
  evector<TPathCell> path;
  path.push_back({Cell(2, 5), TSegmentPath({0, 0}, {10, 2})});
  TCellRowWalker walker(*Grid, path);
  std::vector<std::int32_t> asked;
  evector<TRowTarget> targets;
  walker.PlaceCategory(1, 1, 3, [&](std::int32_t cell) {
    asked.push_back(cell);
    return false;
  }, targets);
  const std::vector<std::int32_t> expected = {
      // At the path's cell, span [0, 3): 0, +1, −1 rows.
      Cell(2, 5), Cell(2, 6), Cell(2, 4),
      // Beyond the path, the column lowers until the edge.
      Cell(1, 5), Cell(1, 6), Cell(1, 4), Cell(0, 5), Cell(0, 6), Cell(0, 4),
      // Blocked: back at the path's last cell with the widened span [3, 5): +2 and −2 only.
      Cell(2, 7), Cell(2, 3),
      // That row took nothing: the walk turns beyond the destination, span [0, 3) again.
      Cell(3, 5), Cell(3, 6), Cell(3, 4)};
  ASSERT_GE(asked.size(), expected.size());
  EXPECT_EQ(std::vector<std::int32_t>(asked.begin(), asked.begin() + std::ptrdiff_t(expected.size())),
            expected);
  // No cell of the grid accepts: the walk ends, with no target.
  EXPECT_TRUE(targets.empty());
}

TEST_F(CellRowTest, RowsTakeFreeCellsOnceAndUnplaceableWalksEnd) {
  evector<TPathCell> path;
  path.push_back({Cell(5, 5), TSegmentPath({0, 0}, {10, 2})});
  path.push_back({Cell(6, 5), TSegmentPath({0, 0}, {10, 2})});
  TCellRowWalker walker(*Grid, path);
  evector<TRowTarget> first;
  walker.PlaceCategory(2, 1, 3, [](std::int32_t) { return true; }, first);
  ASSERT_EQ(first.size(), 2u);
  ExpectPoint(first[0].Position, Grid->GetCellCentre(Cell(6, 5)).x,
              Grid->GetCellCentre(Cell(6, 5)).y, "the path's last cell first");
  ExpectPoint(first[1].Position, Grid->GetCellCentre(Cell(6, 6)).x,
              Grid->GetCellCentre(Cell(6, 6)).y, "then +1");
  EXPECT_EQ(first[0].Class, kCellRowAlongX);
  // The next category goes on where the first stopped and never takes a cell twice.
  evector<TRowTarget> second;
  walker.PlaceCategory(2, 1, 3, [](std::int32_t) { return true; }, second);
  ASSERT_EQ(second.size(), 2u);
  for (const TRowTarget &target : second) {
    for (const TRowTarget &taken : first) {
      EXPECT_FALSE(target.Position == taken.Position);
    }
  }
  // A category nothing accepts, and a path without direction, end with what they found.
  evector<TRowTarget> none;
  walker.PlaceCategory(5, 1, 3, [](std::int32_t) { return false; }, none);
  EXPECT_TRUE(none.empty());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  evector<TPathCell> undirected;
  undirected.push_back({Cell(7, 7), TSegmentPath({nan, nan}, {10, 2})});
  TCellRowWalker lost(*Grid, undirected);
  std::vector<std::int32_t> asked;
  evector<TRowTarget> one;
  lost.PlaceCategory(3, 1, 3, [&](std::int32_t cell) {
    asked.push_back(cell);
    return cell == Cell(7, 7);
  }, one);
  ASSERT_EQ(one.size(), 1u) << "a row without direction tries its own cell only";
  for (const std::int32_t cell : asked) {
    EXPECT_EQ(cell, Cell(7, 7));
  }
  // A path cell off the grid gives nothing and ends.
  evector<TPathCell> offGrid;
  offGrid.push_back({100000, TSegmentPath({0, 0}, {10, 2})});
  TCellRowWalker outside(*Grid, offGrid);
  evector<TRowTarget> nothing;
  outside.PlaceCategory(2, 1, 3, [](std::int32_t) { return true; }, nothing);
  EXPECT_TRUE(nothing.empty());
  // A step of 0 cells keeps trying the same cells, and still ends.
  TCellRowWalker still(*Grid, path);
  evector<TRowTarget> zero;
  still.PlaceCategory(3, 0, 3, [](std::int32_t) { return false; }, zero);
  EXPECT_TRUE(zero.empty());
}

// --- Cell acceptance ---

class FakeOccupancy : public IHexagonCellOccupancy {
public:
  bool IsPassable(const Vector2 &, std::int32_t) const override { return Passable; }
  void ReadOccupants(std::int32_t cell, const evector<std::int32_t> &,
                     evector<THexCellOccupant> &out) const override {
    const auto found = Cells.find(cell);
    if (found != Cells.end()) {
      for (const THexCellOccupant &occupant : found->second) {
        out.push_back(occupant);
      }
    }
  }
  bool GroupsHoldMobileUnit(const evector<std::int32_t> &) const override { return HoldsMobile; }

  std::map<std::int32_t, std::vector<THexCellOccupant>> Cells;
  bool Passable = true;
  bool HoldsMobile = false;
};

TEST_F(CellRowTest, CellsAcceptGroupsByWhatStandsInThem) {
  const TMapRectangle map{{0, 0}, {1000, 1000}};
  THexCellOccupant hidden;
  hidden.SeenByLocalSide = false;
  THexCellOccupant listed;
  listed.InGroupList = true;
  THexCellOccupant mobile;
  THexCellOccupant paired;
  paired.PairsWithListedCompany = true;
  THexCellOccupant selected;
  selected.InLocalSelection = true;
  THexCellOccupant fixed;
  fixed.Flags = kCellUnitFixed;
  THexCellOccupant fixedForMobiles;
  fixedForMobiles.Flags = kCellUnitFixed | kCellUnitFixedForMobiles;
  struct TCase {
    const char *Name;
    std::vector<THexCellOccupant> Units;
    bool Visibility;
    bool HoldsMobile;
    bool Accepted;
  };
  const TCase cases[] = {
      {"empty", {}, true, false, true},
      {"hidden only, visibility flag", {hidden}, true, false, false},
      {"hidden only, no visibility flag: a mobile unit", {hidden}, false, false, false},
      {"hidden mobile beside a fixed unit, visibility flag", {hidden, fixed}, true, false, true},
      {"a unit of the groups among others", {mobile, listed}, false, false, true},
      {"pairs with a listed company", {mobile, paired}, false, false, true},
      {"selected, visibility flag", {mobile, selected}, true, false, true},
      {"selected, no visibility flag", {mobile, selected}, false, false, false},
      {"mobile", {mobile}, false, false, false},
      {"fixed", {fixed}, false, false, true},
      {"fixed for mobiles, groups of fixed units", {fixedForMobiles}, false, false, false},
      {"fixed for mobiles, groups with a mobile unit", {fixedForMobiles}, false, true, true},
  };
  for (const TCase &c : cases) {
    FakeOccupancy occupancy;
    occupancy.Cells[Cell(3, 3)] = c.Units;
    occupancy.HoldsMobile = c.HoldsMobile;
    EXPECT_EQ(CellAcceptsGroup(Cell(3, 3), 0, true, c.Visibility, {}, *Grid, map, occupancy),
              c.Accepted)
        << c.Name;
  }
  FakeOccupancy occupancy;
  EXPECT_FALSE(CellAcceptsGroup(-1, 0, true, true, {}, *Grid, map, occupancy));
  EXPECT_FALSE(CellAcceptsGroup(16 * 14, 0, true, true, {}, *Grid, map, occupancy));
  EXPECT_FALSE(CellAcceptsGroup(Cell(3, 3), 0, true, true, {}, *Grid, {{0, 0}, {10, 10}}, occupancy))
      << "centre off the map's rectangle";
  occupancy.Passable = false;
  EXPECT_FALSE(CellAcceptsGroup(Cell(3, 3), 0, true, true, {}, *Grid, map, occupancy));
  EXPECT_TRUE(CellAcceptsGroup(Cell(3, 3), 0, false, true, {}, *Grid, map, occupancy))
      << "flying groups skip the passability test";
}

// --- Whole layouts ---

class FakeDestinationServices : public IGroupDestinationServices {
public:
  TMapRectangle GetMapRectangle() const override { return {{0, 0}, {1000, 1000}}; }
  const THexagonMapConfig *GetHexagonGrid() const override { return Grid; }
  const IHexagonCellOccupancy &GetCellOccupancy() const override { return Occupancy; }
  bool FindArrivalPath(const Vector2 &, const Vector2 &, bool, TPath &) const override {
    return false;
  }
  std::int32_t GetZoneIdAt(const Vector2 &) const override { return Zone; }
  void GetZoneHexagons(std::int32_t, evector<std::int32_t> &out) const override {
    for (const std::int32_t cell : ZoneCells) {
      out.push_back(cell);
    }
  }
  bool PlaceMembersAround(const TLayoutGroup &, const Vector2 &point, std::uint32_t count,
                          evector<Vector2> &places) const override {
    for (std::uint32_t i = 0; i < count; ++i) {
      places.push_back({point.x + float(i), point.y});
    }
    return true;
  }

  const THexagonMapConfig *Grid = nullptr;
  FakeOccupancy Occupancy;
  std::int32_t Zone = 4;
  std::vector<std::int32_t> ZoneCells;
};

struct TLayoutFixture {
  evector<TLayoutGroup> Groups;
  evector<TGroupOrderMember> Members;
  TGroupLayoutTables Tables;

  // count groups of category 1, each of two members.
  explicit TLayoutFixture(std::uint32_t count) {
    Tables.Order.push_back(1);
    Tables.RowWidth.push_back(3.0f);
    Tables.GroupSpacing.push_back(1.0f);
    Tables.RowSpacing.push_back(0.0f);
    Tables.NextCategoryGap.push_back(0.0f);
    for (std::uint32_t i = 0; i < count; ++i) {
      TLayoutGroup group;
      group.Handle = std::int32_t(100 + i);
      group.Category = 1;
      group.Position = {100.0f + 10.0f * float(i), 100.0f};
      group.MemberSpacing = 10.0f;
      Groups.push_back(group);
      for (int m = 0; m < 2; ++m) {
        TGroupOrderMember member;
        member.Group = std::int32_t(i);
        member.Position = {group.Position.x + float(m), group.Position.y};
        member.Target = {-1.0f, -1.0f};
        Members.push_back(member);
      }
    }
  }
};

TEST_F(CellRowTest, CellRowsLeaveGroupsWithoutACellAtTheOrigin) {
  FakeDestinationServices services;
  services.Grid = Grid.Get();
  // Mobile units everywhere but in one cell: the walk ends with one group placed.
  THexCellOccupant mobile;
  for (std::int32_t cell = 0; cell < 16 * 14; ++cell) {
    services.Occupancy.Cells[cell] = {mobile};
  }
  const std::int32_t destinationCell = Grid->GetCellIndexAt(800.0f, 500.0f);
  services.Occupancy.Cells.erase(destinationCell);
  TLayoutFixture fixture(3);
  LayoutCellRows(fixture.Groups, fixture.Members, {800.0f, 500.0f}, {200.0f, 500.0f}, false,
                 services, fixture.Tables);
  const Vector2 centre = Grid->GetCellCentre(destinationCell);
  int placed = 0;
  int unplaced = 0;
  for (const TGroupOrderMember &member : fixture.Members) {
    if (member.Target == Vector2{0.0f, 0.0f}) {
      ++unplaced;
      ExpectPoint(member.Facing, 0.0f, 0.0f, "no facing without a cell");
    } else {
      ++placed;
      // Member formation type 0 (a row along y) around the cell's centre, spacing 10.
      EXPECT_NEAR(member.Target.x, centre.x, kLayoutTolerance);
      EXPECT_NEAR(std::fabs(member.Target.y - centre.y), 5.0f, kLayoutTolerance);
      ExpectPoint(member.Facing, 1.0f, 0.0f, "the row's direction");
    }
  }
  EXPECT_EQ(placed, 2);
  EXPECT_EQ(unplaced, 4);
}

TEST_F(CellRowTest, ZoneCellsGiveEachGroupAZoneCell) {
  FakeDestinationServices services;
  services.Grid = Grid.Get();
  const std::int32_t start = Grid->GetCellIndexAt(500.0f, 500.0f);
  std::vector<std::int32_t> neighbours;
  THexagonMapQueries(*Grid).GetNeighbours(start, neighbours);
  services.ZoneCells = {start, neighbours[0], neighbours[1]};
  TLayoutFixture fixture(2);
  fixture.Groups[1].HumanTeam = true;
  ASSERT_TRUE(LayoutZoneCells(fixture.Groups, fixture.Members, {500.0f, 500.0f}, false, services));
  const Vector2 first = Grid->GetCellCentre(start);
  const Vector2 second = Grid->GetCellCentre(neighbours[0]);
  // The computer's group stands in a row along y on the destination's cell, the human's group on
  // the navigation places next to the first neighbour.
  EXPECT_NEAR(fixture.Members[0].Target.x, first.x, kLayoutTolerance);
  EXPECT_NEAR(fixture.Members[1].Target.x, first.x, kLayoutTolerance);
  EXPECT_NEAR(fixture.Members[2].Target.y, second.y, kLayoutTolerance);
  EXPECT_NEAR(fixture.Members[3].Target.y, second.y, kLayoutTolerance);

  // Too few cells in the zone, or no zone: nothing placed.
  TLayoutFixture crowded(4);
  EXPECT_FALSE(LayoutZoneCells(crowded.Groups, crowded.Members, {500.0f, 500.0f}, false, services));
  services.Zone = -1;
  EXPECT_FALSE(LayoutZoneCells(fixture.Groups, fixture.Members, {500.0f, 500.0f}, false, services));
  for (const TGroupOrderMember &member : crowded.Members) {
    ExpectPoint(member.Target, -1.0f, -1.0f, "left as it was");
  }
}

TEST(GroupDestinationLayout, WithoutHexagonsCellRowsLayColumns) {
  FakeDestinationServices services;
  TLayoutFixture fixture(1);
  fixture.Tables.GroupSpacing[0] = 100.0f;
  LayoutCellRows(fixture.Groups, fixture.Members, {800.0f, 500.0f}, {200.0f, 500.0f}, false,
                 services, fixture.Tables);
  // The single-segment path arrives along +x; member formation 4 spreads across it.
  for (const TGroupOrderMember &member : fixture.Members) {
    EXPECT_NEAR(member.Target.x, 800.0f, kLayoutTolerance);
    EXPECT_NEAR(std::fabs(member.Target.y - 500.0f), 5.0f, kLayoutTolerance);
    ExpectPoint(member.Facing, 1.0f, 0.0f, "along the arrival");
  }
}

} // namespace
} // namespace Qelvane::IA
