#include "ia/GameType.h"
#include "ia/data/FormationConstantes.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/BaseUniteConstantes.h"
#include "ia/gameplay/UnitDescriptorResource.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/modules/PositionModule.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/states/KordaneVisibilityRollRule.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/unit/tests/UnitTestData.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

// The compiled unit data of the first battles, loaded in the tactical game type.
struct UnitKindsData : ::testing::Test {
  UnitKindsData() { SetGameType(kGameTypeKordane); }
  ~UnitKindsData() override { SetGameType(0); }
};

TEST_F(UnitKindsData, TheGameConstantsPriceEveryKindAndSpaceMovingTanks) {
  UnitTest::UnitTestData data({"Gameplay/Constantes", "Gameplay/Units"});
  ASSERT_TRUE(data.IsLoaded());
  // The prices of the data, whichever game type is the default one.
  const struct {
    std::int32_t Kind;
    std::int32_t Price;
  } kinds[] = {{8001, 150}, {8002, 40}};
  for (const auto &kind : kinds) {
    const TUniteDescriptor *descriptor = TUniteDescriptor::GetFromIDIfPresent(kind.Kind);
    ASSERT_NE(descriptor, nullptr) << kind.Kind;
    EXPECT_EQ(descriptor->GetDefaultProductionPrice(nullptr), kind.Price) << kind.Kind;
  }
  // Tanks ('Char', code 2) move 50 m apart, 200 m to a line, 50 m between lines; 26 units a metre.
  EXPECT_EQ(FormationStatics::GetEspaceEntreSectionEnMouvement(2), 1300.0f);
  EXPECT_EQ(FormationStatics::GetLargeurLigneEnMouvement(2), 5200.0f);
  EXPECT_EQ(FormationStatics::GetEspaceEntreSectionProfondeurEnMouvement(2), 1300.0f);
  TunableStatics::Reset();
  FormationStatics::Reset();
}

TEST_F(UnitKindsData, TheKindsLoadWithTheirDerivedValues) {
  UnitTest::UnitTestData data("Gameplay/Units");
  ASSERT_TRUE(data.IsLoaded());
  const TUnitDescriptorResource *resource = TUnitDescriptorResource::GetInstance();
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->Warmode.size(), 3u);
  ASSERT_NE(TBaseUniteConstantes::GetInstance(), nullptr);
  EXPECT_EQ(TBaseUniteConstantes::GetInstance()->GetCarrier(0), nullptr) << "headless: no graphics";

  TUniteDescriptor *tank = TUniteDescriptor::GetFromID(8001);
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->GetSpeedCategory(), 36);
  EXPECT_EQ(tank->GetInitialFlagSet(), (evector<std::uint32_t>{40, 43}));
  EXPECT_EQ(tank->GetMaxDeployableAmount(), -1);
  EXPECT_EQ(tank->GetMaxLife(), 10.0f);
  EXPECT_EQ(tank->GetProductionPrice(2, 0, nullptr), 150);
  EXPECT_EQ(tank->GetWarmodeValue(), 2) << "menu 1 shown, menu 2 not";
  EXPECT_EQ(tank->GetUnitFamily(), 3) << "no armour in the first data";
  EXPECT_TRUE(tank->IsShownInAnyMenu());
  const auto *position = dynamic_cast<const TPositionModuleDescriptor *>(
      tank->GetModuleDescriptor(TModuleNameToken("Position")));
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->Radius, 40.0f);

  const auto *sensors = dynamic_cast<const TScannerConfigurationDescriptor *>(
      tank->GetModuleDescriptor(TModuleNameToken("ScannerConfiguration")));
  ASSERT_NE(sensors, nullptr);
  EXPECT_EQ(sensors->PorteeVision, 3000.0f);
  const auto *scanner = dynamic_cast<const TKordaneScannerModuleDescriptor *>(
      tank->GetModuleDescriptor(TModuleNameToken("Scanner")));
  ASSERT_NE(scanner, nullptr);
  ASSERT_NE(scanner->VisibilityRollRule, nullptr);
  EXPECT_EQ(scanner->VisibilityRollRule->SpotBaseProbability, 0.0f) << "no spot roll";
  EXPECT_EQ(scanner->VisibilityRollRule->IdentifyBaseProbability, 0.3f);
  const TKordaneVisibilityRollRuleDescriptor *table =
      scanner->VisibilityRollRule->VisibilityRuleDescriptor.Get();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->ShortDistancePercent, 0.3f) << "read under its French name";
  EXPECT_EQ(table->MovingTargetModifier, 0.1f) << "read under its French name";
  EXPECT_EQ(table->MediumDistancePercent, 0.7f);
  const auto *visibility = dynamic_cast<const TVisibilityModuleDescriptor *>(
      tank->GetModuleDescriptor(TModuleNameToken("Visibility")));
  ASSERT_NE(visibility, nullptr);
  EXPECT_EQ(visibility->UnitStealthBonus, 1.0f);

  TUniteDescriptor *squad = TUniteDescriptor::GetFromID(8002);
  TUniteDescriptor *recon = TUniteDescriptor::GetFromID(8003);
  ASSERT_NE(squad, nullptr);
  ASSERT_NE(recon, nullptr);
  EXPECT_TRUE(squad->CanMoveOnTerrain(1024));
  EXPECT_FALSE(recon->CanMoveOnTerrain(1024));
  EXPECT_EQ(TUniteDescriptor::GetDescriptorsOfNation(1).size(), 2u);
  EXPECT_EQ(TUniteDescriptor::GetDescriptorsOfNation(2), (evector<TUniteDescriptor *>{recon}));

  const TKordaneUnitNamesDico *names = TKordaneUnitNamesDico::GetInstance();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->GetUnitName(recon->MotherCountry), TQelString<char16_t>(u"Unit"));
  ASSERT_NE(names->NationToDicoToken.Find(tank->MotherCountry), nullptr);
  EXPECT_EQ(names->NationToDicoToken.Find(tank->MotherCountry)->second,
            TLocalisationToken("NAMES_AST"));
}

} // namespace
} // namespace Qelvane::IA
