#include "ia/teams/HexagonMapOccupancyController.h"
#include "ia/teams/HexagonMapUserData.h"

#include "ia/teams/HexagonMapConfig.h"

#include "ia/data/tests/MapDataTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

using MapDataTest::NewMapData;

// The register only keeps unit pointers; these stand for units and are never dereferenced.
TModularUnitInstance *FakeUnit(std::int32_t n) {
  static char storage[16];
  return reinterpret_cast<TModularUnitInstance *>(&storage[n]);
}

THexagonCellEntry Entry(std::int32_t n, bool saved) {
  return {FakeUnit(n), TModularUnitId(n), saved};
}

class HexagonMapUserDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    Config = NewMapData<THexagonMapConfig>();
    Config->ParamWidthHexagon = 100.0f;
    Config->Setup(1000.0f, 1000.0f);
    UserData = NewMapData<THexagonMapUserData>();
    UserData->Resize(Config->CellCount);
  }
  std::int32_t CountWithMask(std::int32_t mask, const std::vector<std::int32_t> &cells) {
    UserData->Lock(mask);
    const std::int32_t count = UserData->CountInCells(cells);
    UserData->Unlock();
    return count;
  }
  refptr<THexagonMapConfig> Config;
  refptr<THexagonMapUserData> UserData;
};

TEST_F(HexagonMapUserDataTest, RebuildCountsBySavedFlag) {
  UserData->Rebuild({{3, {Entry(1, true), Entry(2, false)}},
                     {-1, {Entry(3, true)}},
                     {5, {Entry(4, true)}}});
  EXPECT_EQ(UserData->GetUnitCell(TModularUnitId(1)), 3);
  EXPECT_EQ(UserData->GetUnitCell(TModularUnitId(3)), -1);
  EXPECT_EQ(CountWithMask(THexagonMapUserData::kLockAll, {3, 5}), 3);
  EXPECT_EQ(CountWithMask(THexagonMapUserData::kCountSaved, {3, 5}), 2);
  EXPECT_EQ(CountWithMask(THexagonMapUserData::kCountUnsaved, {3, 5}), 1);
  EXPECT_EQ(CountWithMask(THexagonMapUserData::kLockAll, {3, -1, 100000}), 2);

  // The listing filters as the count does, in cell then list order; FakeUnit(1) sits at an odd
  // address, so a listing that stripped a flag bit from the pointers would change it.
  struct TListCase {
    std::int32_t mask;
    std::vector<TModularUnitInstance *> units;
  };
  const TListCase listings[] = {
      {THexagonMapUserData::kCountSaved, {FakeUnit(4), FakeUnit(1)}},
      {THexagonMapUserData::kCountUnsaved, {FakeUnit(2)}},
      {THexagonMapUserData::kLockAll, {FakeUnit(4), FakeUnit(1), FakeUnit(2)}},
      {0, {}},
  };
  for (const TListCase &c : listings) {
    std::vector<TModularUnitInstance *> units{FakeUnit(9)};
    UserData->Lock(c.mask);
    UserData->GetUnitsInCells({5, 3}, units);
    UserData->Unlock();
    EXPECT_EQ(units, c.units) << "mask " << c.mask;
  }

  // The next tick starts from empty cells.
  UserData->Rebuild({{7, {Entry(1, true)}}});
  EXPECT_EQ(CountWithMask(THexagonMapUserData::kLockAll, {3, 5}), 0);
  EXPECT_EQ(UserData->GetUnitCell(TModularUnitId(1)), 7);
  EXPECT_EQ(UserData->GetUnitCell(TModularUnitId(4)), -1);
}

TEST_F(HexagonMapUserDataTest, RemoveUnit) {
  EXPECT_TRUE(UserData->AddToCell(4, {Entry(1, true), Entry(2, true)}));
  EXPECT_FALSE(UserData->AddToCell(-1, {Entry(3, true)}));
  EXPECT_FALSE(UserData->AddToCell(Config->CellCount, {Entry(3, true)}));
  UserData->RemoveUnit(TModularUnitId(9));
  EXPECT_EQ(UserData->GetCell(4).size(), 2u);
  UserData->RemoveUnit(TModularUnitId(1));
  ASSERT_EQ(UserData->GetCell(4).size(), 1u);
  EXPECT_EQ(UserData->GetCell(4)[0].Unit, FakeUnit(2));
  EXPECT_EQ(UserData->GetUnitCell(TModularUnitId(1)), -1);
  UserData->RemoveUnit(TModularUnitId(1));
  EXPECT_EQ(UserData->GetCell(4).size(), 1u);
}

class HexagonMapOccupancyTest : public HexagonMapUserDataTest {
protected:
  static THexagonCompanyState Company(std::int32_t id, bool moving, Vector2 position,
                                      std::int32_t rank = 0, std::int32_t layer = 1) {
    THexagonCompanyState state;
    state.CompanyId = id;
    state.Active = true;
    state.Layer = layer;
    state.Placed = true;
    state.Moving = moving;
    state.CurrentCell = 17;
    state.DestinationCell = 17;
    state.Position = position;
    state.Rank = rank;
    return state;
  }
  THexagonMapOccupancyController Occupancy;
};

TEST_F(HexagonMapOccupancyTest, ClaimsOfOneCell) {
  const Vector2 centre = Config->GetCellCentre(17);
  const Vector2 near{centre.x + 5.0f, centre.y};
  const Vector2 far{centre.x + 20.0f, centre.y};
  struct TCase {
    const char *name;
    THexagonCompanyState first, second;
    std::int32_t holder;
  };
  const TCase cases[] = {
      {"moving: nearer wins", Company(1, true, far), Company(2, true, near), 2},
      {"moving: farther loses", Company(1, true, near), Company(2, true, far), 1},
      {"moving: equal keeps first", Company(1, true, near), Company(2, true, near), 1},
      {"standing beats moving holder", Company(1, true, near), Company(2, false, far), 2},
      {"moving never beats standing", Company(1, false, far), Company(2, true, near), 1},
      {"standing: smaller rank wins", Company(1, false, near, 5), Company(2, false, far, 3), 2},
      {"standing: equal rank keeps first", Company(1, false, near, 3), Company(2, false, far, 3), 1},
  };
  for (const TCase &c : cases) {
    Occupancy.Update(*Config, {c.first, c.second});
    EXPECT_EQ(Occupancy.GetCellHolder(1, 17), c.holder) << c.name;
    const std::int32_t loser = c.holder == 1 ? 2 : 1;
    EXPECT_EQ(Occupancy.GetCompanyCell(c.holder), 17) << c.name;
    EXPECT_EQ(Occupancy.GetCompanyCell(loser), -1) << c.name;
  }
}

TEST_F(HexagonMapOccupancyTest, SkippedCompaniesAndLayers) {
  THexagonCompanyState passing = Company(1, true, {0.0f, 0.0f});
  passing.DestinationCell = 40;
  THexagonCompanyState inactive = Company(2, false, {0.0f, 0.0f});
  inactive.Active = false;
  THexagonCompanyState unplaced = Company(3, false, {0.0f, 0.0f});
  unplaced.Placed = false;
  THexagonCompanyState noLayer = Company(4, false, {0.0f, 0.0f}, 0, 5);
  const THexagonCompanyState otherLayer = Company(5, false, {0.0f, 0.0f}, 0, 2);
  const THexagonCompanyState ground = Company(6, false, {0.0f, 0.0f}, 0, 1);
  Occupancy.Update(*Config, {passing, inactive, unplaced, noLayer, otherLayer, ground});
  for (std::int32_t id = 1; id <= 4; ++id) {
    EXPECT_EQ(Occupancy.GetCompanyCell(id), -1) << id;
  }
  EXPECT_EQ(Occupancy.GetCellHolder(2, 17), 5);
  EXPECT_EQ(Occupancy.GetCellHolder(1, 17), 6);

  Occupancy.RemoveCompany(6);
  EXPECT_EQ(Occupancy.GetCellHolder(1, 17), -1);
  EXPECT_EQ(Occupancy.GetCellHolder(2, 17), 5);
  EXPECT_EQ(Occupancy.GetCompanyCell(6), -1);
  Occupancy.RemoveCompany(99);
  EXPECT_EQ(Occupancy.GetCompanyCell(5), 17);
}

} // namespace
} // namespace Qelvane::IA
