#include "ia/states/CoverTerrainChooser.h"

#include "core/math/QelVector.h"
#include "ia/ModularUnitId.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/Company.h"
#include "ia/modules/CompanyWorld.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/KordaneTerrainsManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Qelvane::IA {
namespace {

// A company world whose member 1 is in combat (status 26) when asked; nothing else is read.
class CoverCompanyWorld : public ICompanyWorld {
public:
  bool InCombat = false;
  const IUnitPosition *PositionOf(TModularUnitId) const override { return nullptr; }
  IUnitMovementHandler *MovementHandlerOf(TModularUnitId) const override { return nullptr; }
  std::uint32_t MovementAbilitiesOf(TModularUnitId) const override { return 0; }
  std::int32_t CategoryOf(TModularUnitId) const override { return 0; }
  bool RouteOf(TModularUnitId, evector<Vector3> &) const override { return false; }
  bool HasUnitFlag(TModularUnitId, std::uint32_t flag) const override {
    return InCombat && flag == TCoverTerrainChooser::kStatusInCombat;
  }
  const TTeam *SideOf(TModularUnitId) const override { return nullptr; }
  bool IsAlive(TModularUnitId) const override { return true; }
  void RecomputeGroupPath(TModularUnitId) override {}
  std::int32_t GetCurrentTick() const override { return 100; }
  std::int32_t GetCellIndexAt(float, float) const override { return -1; }
  Vector2 GetCellCentre(std::int32_t) const override { return {}; }
};

class CoverUnit : public ICoverTerrainUnit {
public:
  std::set<std::uint32_t> Statuses;
  const TKordaneTerrain *Current = nullptr;
  const TUniteDescriptor *Kind = nullptr;
  const TCompany *Company = nullptr;
  bool HasStatus(std::uint32_t status) const override { return Statuses.count(status) != 0; }
  const TKordaneTerrain *GetCurrentTerrain() const override { return Current; }
  const TUniteDescriptor *GetDescriptor() const override { return Kind; }
  const TCompany *GetCompany() const override { return Company; }
};

struct TerrainValues {
  float Concealment = 0.0f;
  float BulletInfantry = 0.0f;
  float HEInfantry = 0.0f;
  float APVehicle = 0.0f;
  float HEVehicle = 0.0f;
};

// Terrain types registered under codes 6, 10, 14... (identifiers 1, 2, 4...), a company whose
// damage the tests write, and a unit of it.
class CoverTerrainTest : public ::testing::Test {
protected:
  CoverTerrainTest()
      : Registry(std::make_unique<TKordaneTerrainsManager>()),
        Company(TModularUnitId(50), nullptr, World) {
    TunableStatics::TempsMemoireDamageRecu = 1000;
    TunableStatics::TypeDommagePourChoixTerrainIsSuppression = false;
    Company.AddUnit(TModularUnitId(1));
    Unit.Company = &Company;
  }
  ~CoverTerrainTest() override {
    Types.clear();
    Registry.reset();
    TunableStatics::TempsMemoireDamageRecu = SavedWindow;
    TunableStatics::TypeDommagePourChoixTerrainIsSuppression = SavedKind;
  }

  // The identifier of the terrain registered under the code.
  std::uint32_t Add(std::int32_t code, const TerrainValues &values) {
    auto terrain = std::make_unique<TKordaneTerrain>();
    terrain->SDBMask = static_cast<MaskSparseDB::Type>(code);
    terrain->DissimulationModifierGroundGround = values.Concealment;
    terrain->DamageModifierBulletInfantry = values.BulletInfantry;
    terrain->DamageModifierHEInfantry = values.HEInfantry;
    terrain->DamageModifierAPVehicle = values.APVehicle;
    terrain->DamageModifierHEVehicle = values.HEVehicle;
    Registry->RegisterTerrain(*terrain);
    Types.push_back(std::move(terrain));
    return TerrainMaskOfCode(code);
  }
  const TKordaneTerrain *Terrain(std::uint32_t identifier) const {
    return Registry->GetTerrain(identifier);
  }
  TTerrainChoice Choose(bool ignoreCurrent, std::vector<std::uint32_t> list) const {
    return TCoverTerrainChooser::ChooseCoverTerrain(Unit, ignoreCurrent, list);
  }
  void ExpectChoice(const TTerrainChoice &choice, std::uint32_t identifier) const {
    EXPECT_TRUE(choice.Found);
    EXPECT_EQ(choice.Terrain, Terrain(identifier));
  }

  std::int32_t SavedWindow = TunableStatics::TempsMemoireDamageRecu;
  bool SavedKind = TunableStatics::TypeDommagePourChoixTerrainIsSuppression;
  std::unique_ptr<TKordaneTerrainsManager> Registry;
  std::vector<std::unique_ptr<TKordaneTerrain>> Types;
  CoverCompanyWorld World;
  TCompany Company;
  CoverUnit Unit;
};

TEST_F(CoverTerrainTest, OnlyTheCurrentTerrainIsNotFound) {
  const std::uint32_t forest = Add(6, {.Concealment = 3.0f});
  Unit.Current = Terrain(forest);
  EXPECT_FALSE(Choose(false, {forest}).Found);
  // Ignoring the current terrain, it competes like any other.
  ExpectChoice(Choose(true, {forest}), forest);
  EXPECT_FALSE(Choose(false, {}).Found);
}

TEST_F(CoverTerrainTest, ConcealmentWinsOutOfCombatAndTiesKeepTheFirst) {
  const std::uint32_t field = Add(6, {.Concealment = 1.0f});
  const std::uint32_t wood = Add(10, {.Concealment = 4.0f});
  const std::uint32_t town = Add(14, {.Concealment = 4.0f});
  const std::uint32_t bare = Add(18, {.Concealment = 0.0f});
  ExpectChoice(Choose(false, {field, wood, town}), wood);
  ExpectChoice(Choose(false, {town, wood, field}), town);
  EXPECT_FALSE(Choose(false, {bare}).Found);
  // A unit on the best terrain keeps it.
  Unit.Current = Terrain(town);
  EXPECT_FALSE(Choose(false, {field, wood}).Found);
  // Without company the concealment rule applies too.
  Unit.Current = Terrain(field);
  Unit.Company = nullptr;
  ExpectChoice(Choose(false, {field, wood}), wood);
  // Identifiers without a registered type are passed over.
  ExpectChoice(Choose(false, {1u << 12, wood}), wood);
}

TEST_F(CoverTerrainTest, ShelteredUnitsDoNotChoose) {
  const std::uint32_t wood = Add(10, {.Concealment = 4.0f});
  for (std::uint32_t status : {101u, 102u}) {
    Unit.Statuses = {status};
    EXPECT_FALSE(Choose(false, {wood}).Found) << status;
  }
}

TEST_F(CoverTerrainTest, InCombatTheDamageReceivedPicksTheModifier) {
  // Each terrain is best for one modifier (lowest wins); every value lies below the current's.
  const std::uint32_t current = Add(6, {9.0f, 9.0f, 9.0f, 9.0f, 9.0f});
  const std::uint32_t bulletProof = Add(10, {0.0f, 1.0f, 5.0f, 5.0f, 5.0f});
  const std::uint32_t heProof = Add(14, {0.0f, 5.0f, 1.0f, 5.0f, 1.0f});
  const std::uint32_t apProof = Add(18, {0.0f, 5.0f, 5.0f, 1.0f, 5.0f});
  const std::vector<std::uint32_t> list = {bulletProof, heProof, apProof};
  World.InCombat = true;
  Unit.Current = Terrain(current);

  struct Case {
    const char *Name;
    bool Infantry;
    std::vector<std::pair<std::int32_t, float>> Hits; // weapon type, amount
    std::uint32_t Expected;
  };
  const Case cases[] = {
      {"infantry under bullets", true, {{0, 5.0f}, {3, 4.0f}}, bulletProof},
      {"infantry, equal bullet and HE damage compares HE", true, {{0, 4.0f}, {3, 4.0f}}, heProof},
      {"infantry under HE", true, {{3, 4.0f}}, heProof},
      {"vehicle under AP summed over types 5 to 24", false, {{5, 2.0f}, {24, 2.5f}, {3, 4.0f}},
       apProof},
      {"vehicle, equal AP and HE compares HE", false, {{7, 4.0f}, {3, 4.0f}}, heProof},
      {"vehicle, bullets count for nothing", false, {{0, 9.0f}}, heProof},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TCompany company(TModularUnitId(51), nullptr, World);
    company.AddUnit(TModularUnitId(1));
    for (const auto &[type, amount] : c.Hits) {
      company.RecordDamage(amount, TCompany::kPhysicalDamage, type);
    }
    Unit.Company = &company;
    Unit.Statuses.clear();
    if (c.Infantry) {
      Unit.Statuses.insert(TCoverTerrainChooser::kStatusInfantry);
    }
    ExpectChoice(Choose(false, list), c.Expected);
  }
}

TEST_F(CoverTerrainTest, InCombatTheStartingBoundIsTheCurrentValueOrZero) {
  const std::uint32_t current = Add(6, {.HEVehicle = 3.0f});
  const std::uint32_t worse = Add(10, {.HEVehicle = 3.0f});
  const std::uint32_t better = Add(14, {.HEVehicle = 2.0f});
  const std::uint32_t same = Add(18, {.HEVehicle = 2.0f});
  World.InCombat = true;
  Unit.Current = Terrain(current);
  ExpectChoice(Choose(false, {worse, better, same}), better);
  EXPECT_FALSE(Choose(false, {worse}).Found);
  // Without a current terrain the bound starts at 0, which no positive modifier beats.
  EXPECT_FALSE(Choose(true, {worse, better}).Found);
}

TEST_F(CoverTerrainTest, OnlyAdmittedTerrainsCount) {
  // Code 46 is terrain bit 1024, code 50 bit 2048: closed to a kind of moving type 1.
  const std::uint32_t shallow = Add(46, {.Concealment = 9.0f});
  const std::uint32_t deep = Add(50, {.Concealment = 8.0f});
  const std::uint32_t wood = Add(10, {.Concealment = 1.0f});
  TUniteDescriptor kind;
  kind.UnitMovingType = 1;
  Unit.Kind = &kind;
  ExpectChoice(Choose(false, {shallow, deep, wood}), wood);
  const TTerrainChoice concealing =
      TCoverTerrainChooser::ChooseConcealingTerrain(&kind, std::vector<std::uint32_t>{shallow, deep, wood});
  EXPECT_TRUE(concealing.Found);
  EXPECT_EQ(concealing.Terrain, Terrain(wood));
  kind.UnitMovingType = 0;
  ExpectChoice(Choose(false, {shallow, deep, wood}), shallow);
}

TEST_F(CoverTerrainTest, ConcealingTerrainTakesTheFirstBestAbove0) {
  const std::uint32_t none = Add(6, {.Concealment = 0.0f});
  const std::uint32_t a = Add(10, {.Concealment = 2.0f});
  const std::uint32_t b = Add(14, {.Concealment = 2.0f});
  const auto choose = [](std::vector<std::uint32_t> list) {
    return TCoverTerrainChooser::ChooseConcealingTerrain(nullptr, list);
  };
  EXPECT_FALSE(choose({none}).Found);
  EXPECT_EQ(choose({none, b, a}).Terrain, Terrain(b));
  EXPECT_FALSE(choose({}).Found);
}

} // namespace
} // namespace Qelvane::IA
