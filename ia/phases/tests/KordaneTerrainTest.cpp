#include "ia/data/MapInfoVisionCache.h"
#include "ia/phases/ClusterInitialisationIAKordane.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qelvane::IA {
namespace {

class TerrainRegistryTest : public ::testing::Test {
protected:
  TerrainRegistryTest() : Registry(std::make_unique<TKordaneTerrainsManager>()) {}
  // Types go before the registry, as the data unloads before the step cleans up.
  ~TerrainRegistryTest() override {
    Types.clear();
    Registry.reset();
  }

  TKordaneTerrain &Add(std::int32_t code, float gg, float ga, float slice) {
    auto terrain = std::make_unique<TKordaneTerrain>();
    terrain->SDBMask = static_cast<MaskSparseDB::Type>(code);
    terrain->DissimulationModifierGroundGround = gg;
    terrain->DissimulationModifierGroundAir = ga;
    terrain->DissimulationSliceSizeInGameUnits = slice;
    Types.push_back(std::move(terrain));
    return *Types.back();
  }
  static void Load(TKordaneTerrain &terrain) { terrain.CallQelLoaded(nullptr); }

  std::unique_ptr<TKordaneTerrainsManager> Registry;
  std::vector<std::unique_ptr<TKordaneTerrain>> Types;
};

TEST(TerrainCodes, CodesSixToFiftyEightNameTheFourteenBits) {
  EXPECT_EQ(TerrainMaskOfCode(6), 1u);
  EXPECT_EQ(TerrainMaskOfCode(10), 2u);
  EXPECT_EQ(TerrainMaskOfCode(58), 8192u);
  for (std::int32_t code : {0, 2, 4, 7, 62, -2}) {
    EXPECT_EQ(TerrainMaskOfCode(code), 0u) << code;
  }
}

TEST_F(TerrainRegistryTest, TablesSeeTheRawValuesOfTheTypeBeingLoaded) {
  TKordaneTerrain &forest = Add(6, 2.0f, 6.0f, 2.0f);
  Load(forest);
  EXPECT_FLOAT_EQ(forest.DissimulationModifierGroundGround, 1.0f);
  EXPECT_FLOAT_EQ(forest.DissimulationModifierGroundAir, 3.0f);
  EXPECT_TRUE(forest.IsRegistered());
  for (std::int32_t i = 0; i < 6; ++i) {
    for (std::int32_t j = 0; j < 6; ++j) {
      float expected = 0.0f;
      if (i <= 3 && (j == 1 || j == 3)) {
        expected = 2.0f;
      } else if (i <= 3 && (j == 4 || j == 5)) {
        expected = 6.0f;
      } else if (i >= 4 && (j == 1 || j == 3)) {
        expected = 6.0f;
      }
      EXPECT_EQ(Registry->GetMaxDissimulationModifier(i, j), expected) << i << "," << j;
    }
  }
  Load(Add(10, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(Registry->GetMaxDissimulationModifier(0, 1), 1.0f);
  EXPECT_EQ(Registry->GetMaxDissimulationModifier(2, 4), 3.0f);
  EXPECT_EQ(Registry->GetMaxDissimulationModifier(5, 3), 3.0f);
  EXPECT_EQ(Registry->GetTerrain(1), &forest);
  EXPECT_EQ(Registry->GetTerrain(3), nullptr) << "not a single bit";
}

// The map caches' signature reads the registered types' visibility modifiers in slot order, and
// nothing once the registry is gone.
TEST_F(TerrainRegistryTest, TheRegistryFeedsTheMapCacheSignatureInSlotOrder) {
  Load(Add(10, 4.0f, 8.0f, 2.0f));
  Load(Add(6, 2.0f, 6.0f, 1.0f));
  const TTerrainVisibilitySource source = SetTerrainVisibilitySource(nullptr);
  SetTerrainVisibilitySource(source);
  ASSERT_NE(source, nullptr);
  evector<TTerrainVisibilityModifiers> terrains;
  source(terrains);
  ASSERT_EQ(terrains.size(), 2u);
  EXPECT_EQ(terrains[0].GroundGround, 2.0f); // code 6, bit 0, scaled by its slice of 1
  EXPECT_EQ(terrains[0].GroundAir, 6.0f);
  EXPECT_EQ(terrains[1].GroundGround, 2.0f); // code 10, bit 1, 4 / 2
  EXPECT_EQ(terrains[1].GroundAir, 4.0f);
  Types.clear();
  Registry.reset();
  EXPECT_EQ(SetTerrainVisibilitySource(nullptr), nullptr);
}

TEST_F(TerrainRegistryTest, LoadScalesHeightAndDefaultsTheStealthBonus) {
  TKordaneTerrain &a = Add(6, 0, 0, 1);
  a.Height = 12.0f;
  a.OneMeterInGameUnits = 2.5f;
  TKordaneTerrain &b = Add(10, 0, 0, 1);
  b.StealthBonus = 0.5f;
  Load(a);
  Load(b);
  EXPECT_EQ(a.Height, 30.0f);
  EXPECT_EQ(a.StealthBonus, 1.0f);
  EXPECT_EQ(b.StealthBonus, 0.5f);
}

TEST_F(TerrainRegistryTest, LayersCollectTheBitsOfTheirTypes) {
  TKordaneTerrain &seeThrough = Add(6, 0, 0, 1);
  seeThrough.BloqueVision = true;
  TKordaneTerrain &wall = Add(10, 0, 0, 1);
  wall.BloqueVehicule = true;
  wall.BloqueInfanterie = true;
  TKordaneTerrain &pad = Add(14, 0, 0, 1);
  pad.BloqueAtterrissage = true;
  TKordaneTerrain &other = Add(3, 0, 0, 1); // a code outside the fourteen: mask 0
  for (TKordaneTerrain *t : {&seeThrough, &wall, &pad, &other}) {
    Load(*t);
  }
  EXPECT_EQ(Registry->GetLayerMask(0), 7u);
  EXPECT_EQ(Registry->GetLayerMask(1), 1u) << "BloqueVision alone is enough";
  EXPECT_EQ(Registry->GetLayerMask(2), 2u);
  EXPECT_EQ(Registry->GetLayerMask(3), 2u);
  EXPECT_EQ(Registry->GetLayerMask(4), 4u);
  EXPECT_EQ(Registry->GetLayerMask(5), 0u);
  EXPECT_EQ(Registry->GetTerrain(0), &other);
}

TEST_F(TerrainRegistryTest, UnregisteringOneOfTwoTypesOfACodeClearsItsBit) {
  TKordaneTerrain &first = Add(6, 1, 1, 1);
  TKordaneTerrain &second = Add(6, 1, 1, 1);
  Load(first);
  Load(second);
  EXPECT_EQ(Registry->GetTerrain(1), &second) << "the later type replaces the earlier";
  Types.erase(Types.begin()); // destroys the first
  EXPECT_EQ(Registry->GetLayerMask(1), 0u);
  EXPECT_EQ(Registry->GetLayerMask(0), 0u);
  EXPECT_EQ(Registry->GetTerrain(1), &second) << "the replaced type leaves its successor";
  Types.clear();
  EXPECT_EQ(Registry->GetTerrain(1), nullptr);
  EXPECT_EQ(Registry->GetMaxDissimulationModifier(0, 1), 0.0f);
}

TEST(KordaneTerrain, ModifiersByKind) {
  TKordaneTerrain terrain;
  terrain.HitModifierInfantry = 0.3f;
  terrain.HitModifierVehicle = 0.6f;
  terrain.SpeedModifierInfantry = 0.5f;
  terrain.SpeedModifierTrack = 0.7f;
  terrain.DamageModifierHEInfantry = 2.0f;
  terrain.DamageModifierBulletInfantry = 3.0f;
  terrain.DamageModifierHEVehicle = 4.0f;
  terrain.DamageModifierAPVehicle = 5.0f;
  terrain.DissimulationModifierGroundGround = 1.0f;
  terrain.DissimulationModifierGroundAir = 3.0f;
  EXPECT_EQ(terrain.GetHitModifier(1), 0.3f);
  EXPECT_EQ(terrain.GetHitModifier(4), 0.6f);
  EXPECT_EQ(terrain.GetHitModifier(5), 0.0f);
  EXPECT_EQ(terrain.GetSpeedModifier(0), 0.5f);
  EXPECT_EQ(terrain.GetSpeedModifier(4), 0.7f);
  EXPECT_EQ(terrain.GetSpeedModifier(5), 1.0f);
  EXPECT_EQ(terrain.GetSpeedModifier(6), 0.0f);
  struct Damage {
    std::int32_t kind, arme, projectile;
    float expected;
  };
  for (const Damage &d : {Damage{1, TerrainArme::HE, 0, 2.0f}, Damage{1, 2, 0, 3.0f},
                          Damage{1, TerrainArme::AP_1, 0, 1.0f}, Damage{3, TerrainArme::Balle, 0, 1.0f},
                          Damage{4, TerrainArme::HE, 0, 4.0f}, Damage{3, 9, 0, 5.0f},
                          Damage{3, 9, 1, 1.0f}, Damage{0, TerrainArme::HE, 0, 1.0f}}) {
    EXPECT_EQ(terrain.GetDamageModifier(d.kind, d.arme, d.projectile), d.expected)
        << d.kind << " " << d.arme << " " << d.projectile;
  }
  // Air observers see ground targets through the blend; ground observers blend for air targets.
  EXPECT_EQ(terrain.GetDissimulationModifier(4, 1, 0.5f), 2.0f);
  EXPECT_EQ(terrain.GetDissimulationModifier(4, 4, 0.5f), 0.0f);
  EXPECT_EQ(terrain.GetDissimulationModifier(0, 3, 0.5f), 1.0f);
  EXPECT_EQ(terrain.GetDissimulationModifier(2, 5, 1.0f), 3.0f);
  EXPECT_EQ(terrain.GetDissimulationModifier(1, 2, 1.0f), 0.0f);
  EXPECT_TRUE(terrain.AffectsSight(1));
  EXPECT_FALSE(terrain.AffectsSight(2));
}

TEST(KordaneTerrain, DataPublishesEveryProperty) {
  RTTI::TMetaClass *metaClass = RTTI::TMetaClassRegistry::GetInstance()->FindMetaClass("TKordaneTerrain");
  ASSERT_NE(metaClass, nullptr);
  for (const char *name :
       {"DissimulationModifierGroundGround", "DissimulationModifierGroundAir", "HitModifierInfantry",
        "HitModifierVehicle", "DamageModifierHEInfantry", "DamageModifierBulletInfantry",
        "DamageModifierHEVehicle", "DamageModifierAPVehicle", "SpeedModifierInfantry",
        "SpeedModifierWheel", "SpeedModifierAllTerrainWheel", "SpeedModifierHalfTrack",
        "SpeedModifierTrack", "CriticalEffectProbability", "StealthBonus", "Height",
        "OneMeterInGameUnits", "DissimulationSliceSizeInGameUnits", "BloqueAtterrissage",
        "BloqueVision", "BloqueInfanterie", "BloqueVehicule", "Name", "LocalizationToken",
        "DebugColor", "SDBMask"}) {
    EXPECT_NE(metaClass->FindProperty(name), nullptr) << name;
  }
}

TEST(ClusterInitialisationIAKordane, RunMakesTheRegistryAndCleanUpDeletesIt) {
  ASSERT_EQ(TKordaneTerrainsManager::GetInstance(), nullptr);
  RTTI::TMetaClass *metaClass =
      RTTI::TMetaClassRegistry::GetInstance()->FindMetaClass("TClusterInitialisationIAKordane");
  ASSERT_NE(metaClass, nullptr);
  TClusterInitialisationIAKordane step;
  step.Run();
  ASSERT_NE(TKordaneTerrainsManager::GetInstance(), nullptr);
  // A terrain loaded now registers.
  {
    TKordaneTerrain terrain;
    terrain.SDBMask = static_cast<MaskSparseDB::Type>(6);
    terrain.BloqueVision = true;
    terrain.CallQelLoaded(nullptr);
    EXPECT_EQ(TKordaneTerrainsManager::GetInstance()->GetTerrain(1), &terrain);
  }
  step.CleanUp();
  EXPECT_EQ(TKordaneTerrainsManager::GetInstance(), nullptr);
}

} // namespace
} // namespace Qelvane::IA
