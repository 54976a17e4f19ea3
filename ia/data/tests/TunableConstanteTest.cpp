// The tunable constants: the property set the data may name, the copy into the statics with its
// transformations, the named colours, and the choices readers make by difficulty, campaign level,
// score and alliance size.
#include "ia/data/TunableConstante.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "ia/data/AITunableConstante.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/TypeCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace Qelvane::IA {
namespace {

namespace Tunables = TunableStatics;

class TunableConstanteTest : public ::testing::Test {
protected:
  TunableConstanteTest() { Tunables::Reset(); }
  ~TunableConstanteTest() override { Tunables::Reset(); }

  static refptr<TTunableConstante> NewConstants() {
    return refptr<TTunableConstante>(
        static_cast<TTunableConstante *>(TTunableConstante::StaticMetaClass()->CreateInstance()));
  }
  static void Load(TTunableConstante &constants) { constants.CallQelLoaded(nullptr); }
};

TEST_F(TunableConstanteTest, TheDataNamesTwoHundredSeventyThreePropertiesByKind) {
  const RTTI::TMetaClass *meta = TTunableConstante::StaticMetaClass();
  std::map<std::int32_t, int> byCode;
  int accessors = 0;
  for (const auto &entry : meta->GetProperties()) {
    if (dynamic_cast<const RTTI::TProperty<bool, TTunableConstante> *>(entry.Property.Get())) {
      ++accessors;
    } else {
      ++byCode[entry.Property->GetTypeCode()];
    }
  }
  EXPECT_EQ(meta->GetProperties().size(), 273u);
  EXPECT_EQ(byCode[RTTI::TypeCode::Bool], 24);
  EXPECT_EQ(byCode[RTTI::TypeCode::Int], 58);
  EXPECT_EQ(byCode[RTTI::TypeCode::Unsigned], 10);
  EXPECT_EQ(byCode[RTTI::TypeCode::ColorBGRA], 20);
  EXPECT_EQ(byCode[RTTI::TypeCode::List], 12);
  EXPECT_EQ(byCode[RTTI::TypeCode::Object], 4);
  EXPECT_EQ(byCode[RTTI::TypeCode::Float], 144);
  EXPECT_EQ(accessors, 1);
  EXPECT_EQ(meta->FindProperty("UseHexagons")->GetTypeCode(), RTTI::TypeCode::Float);
}

TEST_F(TunableConstanteTest, DebugSwitchWritesOnlyItsOwnBoolean) {
  refptr<TTunableConstante> constants = NewConstants();
  auto *property = dynamic_cast<RTTI::ITypedProperty<bool> *>(
      TTunableConstante::StaticMetaClass()->FindProperty("CombatZoneRadiusSystemDebugEnable"));
  ASSERT_NE(property, nullptr);
  property->SetValue(*constants, true);
  EXPECT_TRUE(constants->CombatZoneRadiusSystemDebugEnable);
  EXPECT_TRUE(property->GetValue(*constants));
  EXPECT_FALSE(constants->CombatZoneRadiusSystemEnable);
  EXPECT_FALSE(constants->GainCommandPointsWithSeveralUnitsOnCommandZone);
  Load(*constants);
  EXPECT_TRUE(Tunables::CombatZoneRadiusSystemDebugEnable);
  EXPECT_FALSE(Tunables::CombatZoneRadiusSystemEnable);
}

TEST_F(TunableConstanteTest, CopyTransformsDistancesTicksAndHexagons) {
  struct Case {
    float relaunch, memory, hexagons;
    float squaredRelaunch;
    std::int32_t ticks;
    bool useHexagons;
  } cases[] = {
      {10.0f, 1.0f, 0.0f, 100.0f, 5, false}, // single precision: 1.0 / 0.2 is 5, not 4.999...
      {3.0f, 0.3f, 0.5f, 9.0f, 1, true},
      {0.0f, 0.19f, -1.0f, 0.0f, 0, true},
      {-4.0f, 2.5f, 0.0f, 16.0f, 12, false},
  };
  for (const Case &c : cases) {
    refptr<TTunableConstante> constants = NewConstants();
    constants->DistanceRelaunchMouvementForMoveAndAttack = c.relaunch;
    constants->TempsMemoireDamageRecu = c.memory;
    constants->UseHexagons = c.hexagons;
    constants->DistanceMaxPourAttackWhileMoving = 30.0f;
    constants->DistanceMaxPourAttackWhileMoving_UnitTirIndirecte = 0.5f;
    constants->AltitudeVol = 1500.0f;
    constants->UsePopCap = true;
    constants->PopCapTotal = -7;
    constants->MaxWaitingRequest = 4000000000u;
    Load(*constants);
    EXPECT_EQ(Tunables::SquaredDistanceRelaunchMouvementForMoveAndAttack, c.squaredRelaunch);
    EXPECT_EQ(Tunables::TempsMemoireDamageRecu, c.ticks) << c.memory;
    EXPECT_EQ(Tunables::UseHexagons, c.useHexagons) << c.hexagons;
    EXPECT_EQ(Tunables::DistanceMaxPourAttackWhileMoving, 30.0f);
    EXPECT_EQ(Tunables::SquaredDistanceMaxPourAttackWhileMoving, 900.0f);
    EXPECT_EQ(Tunables::DistanceMaxPourAttackWhileMoving_UnitTirIndirecte, 0.5f);
    EXPECT_EQ(Tunables::SquaredDistanceMaxPourAttackWhileMoving_UnitTirIndirecte, 0.25f);
    EXPECT_EQ(Tunables::AltitudeVol, 1500.0f);
    EXPECT_TRUE(Tunables::UsePopCap);
    EXPECT_EQ(Tunables::PopCapTotal, -7);
    EXPECT_EQ(Tunables::MaxWaitingRequest, 4000000000u);
  }
}

TEST_F(TunableConstanteTest, DamageMemoryOutsideTheTickRangeSaturates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float seconds;
    std::int32_t ticks;
  } cases[] = {{1e30f, INT32_MAX}, {-1e30f, INT32_MIN}, {nan, 0}, {-0.3f, -1}};
  for (const auto &c : cases) {
    refptr<TTunableConstante> constants = NewConstants();
    constants->TempsMemoireDamageRecu = c.seconds;
    Load(*constants);
    EXPECT_EQ(Tunables::TempsMemoireDamageRecu, c.ticks) << c.seconds;
  }
}

TEST_F(TunableConstanteTest, ListsAndReferencesAreCopiedAndASecondObjectReplacesEverything) {
  TestSupport::MessageBoxCapture boxes;
  refptr<TTunableConstante> first = NewConstants();
  first->TimeLimitTable = {600, 1200};
  first->VictoryTypeDestructionLevelsTable = {{1, 2}, {3}};
  first->SplashRatioDamage = {1.0f, 0.5f};
  first->Color_01_Blue = ColorRGBA{0, 0, 255, 255};
  first->Color_Neutre = ColorRGBA{9, 9, 9, 255};
  first->Color_Invisible = ColorRGBA{0, 0, 0, 0};
  first->Color_Camp_Surrended = ColorRGBA{1, 2, 3, 4};
  refptr<TTunableConstante> descriptor = NewConstants();
  first->FOBToSpawnPACT = refptr<RTTI::TBaseClass>(descriptor.Get());
  Load(*first);
  EXPECT_EQ(Tunables::TimeLimitTable.size(), 2u);
  EXPECT_EQ(Tunables::TimeLimitTable[1], 1200u);
  ASSERT_EQ(Tunables::VictoryTypeDestructionLevelsTable.size(), 2u);
  EXPECT_EQ(Tunables::VictoryTypeDestructionLevelsTable[0][1], 2u);
  EXPECT_EQ(Tunables::VictoryTypeDestructionLevelsTable[1][0], 3u);
  EXPECT_EQ(Tunables::SplashRatioDamage[1], 0.5f);
  EXPECT_EQ(Tunables::FOBToSpawnPACT, descriptor.Get());
  EXPECT_EQ(Tunables::FOBToSpawnOTAN, nullptr);
  // The table: nine side colours, then neutral, surrendered, invisible.
  EXPECT_EQ(Tunables::NamedColors[0], (ColorRGBA{0, 0, 255, 255}));
  EXPECT_EQ(Tunables::NamedColors[9], (ColorRGBA{9, 9, 9, 255}));
  EXPECT_EQ(Tunables::NamedColors[10], (ColorRGBA{1, 2, 3, 4}));
  EXPECT_EQ(Tunables::NamedColors[11], (ColorRGBA{0, 0, 0, 0}));
  EXPECT_EQ(Tunables::Color_Neutre, (ColorRGBA{9, 9, 9, 255}));
  EXPECT_EQ(Tunables::Color_Camp_Surrended, (ColorRGBA{1, 2, 3, 4}));
  // The special colours are always in the table they are checked against.
  EXPECT_EQ(boxes.Count(), 0u);

  refptr<TTunableConstante> second = NewConstants();
  second->TimeLimitTable = {30};
  second->Color_01_Blue = ColorRGBA{1, 1, 1, 1};
  Load(*second);
  EXPECT_EQ(Tunables::TimeLimitTable.size(), 1u);
  EXPECT_TRUE(Tunables::VictoryTypeDestructionLevelsTable.empty());
  EXPECT_EQ(Tunables::FOBToSpawnPACT, nullptr);
  EXPECT_EQ(Tunables::NamedColors[0], (ColorRGBA{1, 1, 1, 1}));
  EXPECT_EQ(Tunables::NamedColors[9], (ColorRGBA{}));
  EXPECT_EQ(Tunables::Color_Neutre, (ColorRGBA{}));
}

TEST_F(TunableConstanteTest, ReadersChooseByDifficultyCampaignScoreAndAlliance) {
  refptr<TTunableConstante> constants = NewConstants();
  constants->BonusOptiqueEasy = 1;
  constants->BonusOptiqueMedium = 2;
  constants->BonusOptiqueHard = 3;
  constants->BonusMoneyEasy = 10;
  constants->BonusMoneyMedium = 20;
  constants->BonusMoneyHard = 30;
  constants->StockDeviseSupplementaireFacile = 500;
  constants->StockDeviseSupplementaireMoyen = 250;
  constants->StockDeviseSupplementaireDifficile = 100;
  constants->MultiplicateurSeuilPinnedEtMortJoueurMoyen = 1.5f;
  constants->MultiplicateurDegatInfligeParLeJoueur_Difficile = 0.75f;
  constants->MultiplicateurSeuilPinnedEtMortIAFacile = 0.5f;
  constants->PalierVictoireMineure = 1.0f;
  constants->PalierVictoireMajeure = 2.0f;
  constants->PalierVictoireTotale = 3.0f;
  constants->NbInitialCardsInPoolForAllianceTaille_3 = 7;
  constants->PaliersTempsToChooseNewCardForAllianceTaille_4 = {60.0f};
  Load(*constants);

  const struct {
    std::int32_t code, optics;
    float money;
  } difficulties[] = {{0, 1, 10.0f}, {1, 2, 20.0f}, {2, 3, 30.0f}, {3, 2, 20.0f}, {-1, 2, 20.0f}};
  for (const auto &d : difficulties) {
    EXPECT_EQ(Tunables::GetBonusOptique(d.code), d.optics) << d.code;
    EXPECT_EQ(Tunables::GetBonusMoney(d.code), d.money) << d.code;
  }

  EXPECT_EQ(Tunables::GetCampaignDifficulty(1).ExtraStock, 500);
  EXPECT_EQ(Tunables::GetCampaignDifficulty(1).PinnedAndDeathThresholdAI, 0.5f);
  EXPECT_EQ(Tunables::GetCampaignDifficulty(2).ExtraStock, 250);
  EXPECT_EQ(Tunables::GetCampaignDifficulty(2).PinnedAndDeathThresholdPlayer, 1.5f);
  EXPECT_EQ(Tunables::GetCampaignDifficulty(3).DamageByPlayer, 0.75f);
  for (std::int32_t other : {0, 4, -1}) {
    const Tunables::TCampaignDifficulty none = Tunables::GetCampaignDifficulty(other);
    EXPECT_EQ(none.ExtraStock, 0);
    EXPECT_EQ(none.PinnedAndDeathThresholdPlayer, 1.0f);
    EXPECT_EQ(none.DamageByPlayer, 1.0f);
    EXPECT_EQ(none.PinnedAndDeathThresholdAI, 1.0f);
  }

  const struct {
    float ratio;
    Tunables::EVictoryLevel level;
  } scores[] = {{0.99f, Tunables::EVictoryLevel::None},  {1.0f, Tunables::EVictoryLevel::Minor},
                {1.99f, Tunables::EVictoryLevel::Minor}, {2.0f, Tunables::EVictoryLevel::Major},
                {3.0f, Tunables::EVictoryLevel::Total},  {40.0f, Tunables::EVictoryLevel::Total}};
  for (const auto &s : scores) {
    EXPECT_EQ(Tunables::GetVictoryLevel(s.ratio), s.level) << s.ratio;
  }

  EXPECT_EQ(Tunables::GetNbInitialCardsInPool(3), 7);
  EXPECT_EQ(Tunables::GetNbInitialCardsInPool(5), 0);
  ASSERT_NE(Tunables::GetPaliersTempsToChooseNewCard(4), nullptr);
  EXPECT_EQ((*Tunables::GetPaliersTempsToChooseNewCard(4))[0], 60.0f);
  EXPECT_EQ(Tunables::GetPaliersTempsToChooseNewCard(0), nullptr);
}

TEST(AITunableConstante, TheLoadedObjectIsTheInstanceWhileItLives) {
  ASSERT_EQ(TAITunableConstante::GetInstance(), nullptr);
  {
    refptr<TAITunableConstante> constants(static_cast<TAITunableConstante *>(
        TAITunableConstante::StaticMetaClass()->CreateInstance()));
    EXPECT_EQ(TAITunableConstante::GetInstance(), constants.Get());
    EXPECT_EQ(constants->ValeurFuite, 0.0f);
    EXPECT_NE(TAITunableConstante::StaticMetaClass()->FindProperty("DistanceSecurite"), nullptr);
  }
  EXPECT_EQ(TAITunableConstante::GetInstance(), nullptr);
}

} // namespace
} // namespace Qelvane::IA
