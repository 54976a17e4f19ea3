#include "ia/orders/FormationOffsets.h"

#include "ia/GameType.h"
#include "ia/movement/Path.h"
#include "ia/unit/BaseUnite.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

constexpr float kOffsetTolerance = 1e-3f;

// Units whose positions, companies and placements the test sets.
class FakeOffsetServices : public IFormationOffsetServices {
public:
  Vector2 GetUnitPosition(const TBaseUnite &unit) const override { return Positions.at(&unit); }
  void CollectCompanies(const evector<TBaseUnite *> &,
                        evector<TFormationCompany> &out) const override {
    for (const TFormationCompany &company : Companies) {
      out.push_back(company);
    }
  }
  void PlaceCompanies(evector<TFormationCompany> &companies, const Vector2 &centroid,
                      const Vector2 &pathEnd) const override {
    SeenCentroid = centroid;
    SeenEnd = pathEnd;
    for (std::uint32_t i = 0; i < companies.size(); ++i) {
      EXPECT_EQ(companies[i].Weight, 1.0f);
      EXPECT_EQ(companies[i].Kind, 5);
      companies[i].Offset = CompanyOffsets[i];
    }
  }
  void PlaceUnits(evector<TFormationUnitEntry> &units, const Vector2 &centroid,
                  const Vector2 &pathEnd) const override {
    SeenCentroid = centroid;
    SeenEnd = pathEnd;
    for (std::uint32_t i = 0; i < units.size(); ++i) {
      units[i].Offset = {float(i) * 10.0f, -float(i), 99.0f};
    }
  }
  bool FindFreeCells(const evector<TBaseUnite *> &, const Vector2 &,
                     evector<Vector2> &cells) const override {
    for (const Vector2 &cell : Cells) {
      cells.push_back(cell);
    }
    return CellsFound;
  }

  std::map<const TBaseUnite *, Vector2> Positions;
  std::vector<TFormationCompany> Companies;
  std::vector<Vector3> CompanyOffsets;
  std::vector<Vector2> Cells;
  bool CellsFound = true;
  mutable Vector2 SeenCentroid{};
  mutable Vector2 SeenEnd{};
};

class FormationOffsetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    PreviousGameType = GetGameType();
    for (int i = 0; i < 5; ++i) {
      Owned.push_back(std::make_unique<TBaseUnite>(false));
      Units.push_back(Owned.back().get());
    }
    Path.AddSegmentRaw(TSegmentPath({0.0f, 0.0f}, {100.0f, 0.0f}));
    Path.AddSegmentRaw(TSegmentPath({100.0f, 0.0f}, {100.0f, 400.0f}));
  }
  void TearDown() override {
    SetGameType(PreviousGameType);
    Units.Clear();
    Owned.clear();
  }
  Vector3 Offset(const TUnitOffsetTable &table, int unit) const {
    const Vector3 *offset = table.Find(Units[std::uint32_t(unit)]);
    EXPECT_NE(offset, nullptr) << "unit " << unit;
    return offset != nullptr ? *offset : Vector3{-1.0f, -1.0f, -1.0f};
  }

  std::uint32_t PreviousGameType = 0;
  std::vector<std::unique_ptr<TBaseUnite>> Owned;
  evector<TBaseUnite *> Units;
  TPath Path;
};

TEST_F(FormationOffsetsTest, CompanyLinesTakeTheSlotsNearestTheirUnits) {
  SetGameType(kGameTypeKordane);
  FakeOffsetServices services;
  // A company of four, spacing 10, at (0, 100) in the frame; a company of one at (-50, 0).
  TFormationCompany four;
  four.Spacing = 10.0f;
  four.Position = {0.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    four.Members.push_back(Units[std::uint32_t(i)]);
  }
  TFormationCompany one;
  one.Spacing = 10.0f;
  one.Position = {20.0f, 40.0f};
  one.Members.push_back(Units[4]);
  services.Companies = {four, one};
  services.CompanyOffsets = {{0.0f, 100.0f, 3.0f}, {-50.0f, 0.0f, 0.0f}};
  // The frame: direction (1, 0) of the first segment, origin its end (100, 0); a slot at local
  // (cx, y) stands at (100 − cx, −y). The units stand in reversed line order.
  const float localY[4] = {85.0f, 95.0f, 105.0f, 115.0f};
  for (int i = 0; i < 4; ++i) {
    services.Positions[Units[std::uint32_t(i)]] = {100.0f, -localY[3 - i]};
  }
  services.Positions[Units[4]] = {150.0f, -5.0f};

  TUnitOffsetTable out;
  ComputeFormationOffsets(out, Path, Units, services);
  ASSERT_EQ(out.GetCount(), 5u);
  for (int i = 0; i < 4; ++i) {
    const Vector3 offset = Offset(out, i);
    EXPECT_NEAR(offset.x, 0.0f, kOffsetTolerance);
    EXPECT_NEAR(offset.y, localY[3 - i], kOffsetTolerance) << "unit " << i;
    EXPECT_NEAR(offset.z, 3.0f, kOffsetTolerance);
  }
  EXPECT_NEAR(Offset(out, 4).y, 5.0f, kOffsetTolerance) << "a company of one stands at cy + 5";
  EXPECT_NEAR(services.SeenCentroid.x, 10.0f, kOffsetTolerance);
  EXPECT_NEAR(services.SeenCentroid.y, 20.0f, kOffsetTolerance);
  EXPECT_NEAR(services.SeenEnd.y, 400.0f, kOffsetTolerance) << "the last segment's end";

  // A first segment of length 0: the frame faces (1, 0) from that point.
  TPath still;
  still.AddSegmentRaw(TSegmentPath({100.0f, 0.0f}, {100.0f, 0.0f}));
  TUnitOffsetTable again;
  ComputeFormationOffsets(again, still, Units, services);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Offset(again, i).y, localY[3 - i], kOffsetTolerance) << "unit " << i;
  }
}

TEST_F(FormationOffsetsTest, UnitLayoutOutsideTheWarGameAndEmptyInputs) {
  SetGameType(kGameTypeSettlement);
  FakeOffsetServices services;
  for (int i = 0; i < 5; ++i) {
    services.Positions[Units[std::uint32_t(i)]] = {float(i) * 10.0f, 50.0f};
  }
  TUnitOffsetTable out;
  ComputeFormationOffsets(out, Path, Units, services);
  ASSERT_EQ(out.GetCount(), 5u);
  for (int i = 0; i < 5; ++i) {
    const Vector3 offset = Offset(out, i);
    EXPECT_EQ(offset.x, float(i) * 10.0f);
    EXPECT_EQ(offset.y, -float(i));
    EXPECT_EQ(offset.z, 0.0f) << "the unit layout drops z";
  }
  EXPECT_NEAR(services.SeenCentroid.x, 20.0f, kOffsetTolerance);
  // Entries keep the units' order.
  std::uint32_t index = 0;
  for (const auto &entry : out) {
    EXPECT_EQ(entry.Member, Units[index++]);
  }

  TUnitOffsetTable none;
  ComputeFormationOffsets(none, TPath(), Units, services);
  ComputeFormationOffsets(none, Path, evector<TBaseUnite *>(), services);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(FormationOffsetsTest, UnitsPutDownTogetherTakeNearbyCells) {
  FakeOffsetServices services;
  evector<TBaseUnite *> three;
  for (int i = 0; i < 3; ++i) {
    three.push_back(Units[std::uint32_t(i)]);
    services.Positions[Units[std::uint32_t(i)]] = {float(i) * 10.0f, 0.0f};
  }
  services.Cells = {{520.0f, 500.0f}, {500.0f, 500.0f}, {510.0f, 500.0f}};
  TUnitOffsetTable out;
  PlaceUnitsOnCells(out, three, {500.0f, 500.0f}, services);
  ASSERT_EQ(out.GetCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Offset(out, i).x, 500.0f + float(i) * 10.0f);
    EXPECT_EQ(Offset(out, i).z, 0.0f);
  }

  // Fewer cells than units: one unit gets none. No successful search: nothing.
  services.Cells = {{500.0f, 500.0f}, {510.0f, 500.0f}};
  TUnitOffsetTable fewer;
  PlaceUnitsOnCells(fewer, three, {500.0f, 500.0f}, services);
  EXPECT_EQ(fewer.GetCount(), 2u);
  services.CellsFound = false;
  TUnitOffsetTable failed;
  PlaceUnitsOnCells(failed, three, {500.0f, 500.0f}, services);
  EXPECT_TRUE(failed.IsEmpty());
}

} // namespace
} // namespace Qelvane::IA
