// Buildings, ground units, infantry and the world's presentation constants, loaded from compiled
// data: what their hooks derive, what their queries answer, and the single instances.
#include "core/testsupport/MessageBoxCapture.h"
#include "ia/gameplay/BaseApparenceConstante.h"
#include "ia/gameplay/BatimentDescriptor.h"
#include "ia/gameplay/FeedbackTextStyle.h"
#include "ia/gameplay/InfanterieDescriptor.h"
#include "ia/gameplay/ParamShaderModifierConstante.h"
#include "ia/gameplay/UniteAuSolDescriptor.h"
#include "ia/gameplay/WorldConstantes.h"
#include "ia/unit/tests/UnitTestData.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

// What the test factory answers: the managers themselves are not this test's business.
int BaseDescriptorsMorphToken = 0;

class BaseDescriptorsData : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Data.IsLoaded()); }
  template <class T> refptr<T> Named(const char *name) const {
    refptr<T> object =
        Data.Named<T>((TQelString<char>("$/Tests/BaseDescriptors/") + name).c_str());
    EXPECT_NE(object, nullptr) << name;
    return object;
  }
  UnitTest::UnitTestData Data{"BaseDescriptors"};
};

TEST_F(BaseDescriptorsData, ABuildingTakesItsRadiusFromItsFirstByPassRoad) {
  const refptr<TBatimentDescriptor> round = Named<TBatimentDescriptor>("RoundBuilding");
  ASSERT_NE(round, nullptr);
  // (3, 4) is 5 from the centre, (-6, 0) is 6.
  EXPECT_EQ(round->Radius, 6.0f);
  EXPECT_EQ(round->DistanceToRoad, 2.5f);
  EXPECT_EQ(round->Menu, 4);
  EXPECT_TRUE(round->IsDepotForIA);
  EXPECT_TRUE(round->CanBeSpawnedInMapMulti);
  EXPECT_EQ(round->GetBatimentPaths(), round->BatimentPaths.Get());
  EXPECT_EQ(round->GetCombatSpeed(), round->VitesseLineaire);
  EXPECT_EQ(round->GetUnitIdleManager(), nullptr);

  const refptr<TBatimentDescriptor> roadless = Named<TBatimentDescriptor>("RoadlessBuilding");
  ASSERT_NE(roadless, nullptr);
  EXPECT_EQ(roadless->Radius, 15.0f);
}

TEST_F(BaseDescriptorsData, ABuildingFiresWithItsDefenceUnitsWeapons) {
  const refptr<TBatimentDescriptor> defended = Named<TBatimentDescriptor>("DefendedBuilding");
  const refptr<TUniteDescriptor> gun = Named<TUniteDescriptor>("DefenceGun");
  const refptr<TBatimentDescriptor> undefended =
      Named<TBatimentDescriptor>("UndefendedBuilding");
  ASSERT_TRUE(defended != nullptr && gun != nullptr && undefended != nullptr);
  EXPECT_TRUE(gun->IsQelLoaded());
  ASSERT_NE(gun->WeaponDescriptor, nullptr);
  EXPECT_EQ(defended->GetEffectiveWeaponManager(), gun->WeaponDescriptor.Get());
  EXPECT_NE(defended->GetEffectiveWeaponManager(), defended->WeaponDescriptor.Get());
  EXPECT_EQ(undefended->GetEffectiveWeaponManager(), undefended->WeaponDescriptor.Get());
}

TEST(BatimentDescriptor, PoliciesAndCommandBuildingsByTheirNumbers) {
  refptr<TBatimentDescriptor> building(static_cast<TBatimentDescriptor *>(
      TBatimentDescriptor::StaticMetaClass()->CreateInstance()));
  const struct {
    std::int32_t BuildPolicy;
    std::int32_t Pathfinder;
  } policies[] = {{0, 0}, {1, 2}, {2, 2}, {3, 0}, {-1, 0}};
  for (const auto &policy : policies) {
    building->BuildPolicy = policy.BuildPolicy;
    EXPECT_EQ(building->GetPathfinderPolicy(), policy.Pathfinder) << policy.BuildPolicy;
  }
  for (std::int32_t type = -1; type <= TBatimentEnum::Count; ++type) {
    building->TypeBatiment = type;
    const bool command = type == 2 || type == 3 || (type >= 8 && type <= 13);
    EXPECT_EQ(building->IsCommandBuilding(), command) << type;
  }
  EXPECT_STREQ(TBatimentEnum::kNames[TBatimentEnum::HeadQuarter], "HeadQuarter");
  EXPECT_STREQ(TBatimentEnum::kNames[24], "FOB");
}

TEST(BatimentDescriptor, WithoutTrafficPolylinesTheDataErrorIsReportedAndTheRadiusKept) {
  refptr<TBatimentDescriptor> building(static_cast<TBatimentDescriptor *>(
      TBatimentDescriptor::StaticMetaClass()->CreateInstance()));
  building->Radius = 9.0f;
  TestSupport::MessageBoxCapture boxes;
  building->CallQelLoaded(nullptr);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(building->Radius, 9.0f);
  EXPECT_EQ(building->GetBatimentPaths(), nullptr);
}

TEST_F(BaseDescriptorsData, GroundUnitsAnswerTheirCombatSpeedTransportsAndIdleBehaviour) {
  const refptr<TUniteAuSolDescriptor> gun = Named<TUniteAuSolDescriptor>("Gun");
  const refptr<TUniteDescriptor> transport = Named<TUniteDescriptor>("Transport");
  const refptr<TInfanterieDescriptor> rifles = Named<TInfanterieDescriptor>("Rifles");
  ASSERT_TRUE(gun != nullptr && transport != nullptr && rifles != nullptr);
  const TUniteDescriptor &asKind = *gun;
  EXPECT_EQ(asKind.GetCombatSpeed(), 40.0f);
  EXPECT_EQ(asKind.GetParaTransport(), transport.Get());
  EXPECT_EQ(asKind.GetUniteTransportee(), nullptr);
  EXPECT_EQ(asKind.GetCategoryVolant(), 0);
  EXPECT_EQ(asKind.GetBatimentPaths(), nullptr);
  ASSERT_NE(asKind.GetUnitIdleManager(), nullptr);
  EXPECT_EQ(gun->Parachutiste.Get(), rifles.Get());
  EXPECT_TRUE(gun->ReculeSeulementSiUberstress);
  // Infantry answer as ground units.
  EXPECT_EQ(static_cast<const TUniteDescriptor &>(*rifles).GetCombatSpeed(), 50.0f);
  EXPECT_EQ(rifles->GetParaTransport(), nullptr);
  EXPECT_EQ(transport->GetCombatSpeed(), 300.0f);
}

TEST_F(BaseDescriptorsData, OnlyKindsWithATransportFormMakeMorphManagers) {
  const refptr<TUniteAuSolDescriptor> gun = Named<TUniteAuSolDescriptor>("Gun");
  const refptr<TInfanterieDescriptor> rifles = Named<TInfanterieDescriptor>("Rifles");
  ASSERT_TRUE(gun != nullptr && rifles != nullptr);
  // No factory installed: nobody makes one.
  const TMorphManagerFactory previous = TUniteAuSolDescriptor::SetMorphManagerFactory(nullptr);
  EXPECT_EQ(gun->CreateMorphManager(), nullptr);
  static int made = 0;
  made = 0;
  TUniteAuSolDescriptor::SetMorphManagerFactory([](const TUniteAuSolDescriptor &) {
        ++made;
        return reinterpret_cast<TMorphManager *>(&BaseDescriptorsMorphToken);
      });
  EXPECT_EQ(gun->CreateMorphManager(), reinterpret_cast<TMorphManager *>(&BaseDescriptorsMorphToken));
  EXPECT_EQ(rifles->CreateMorphManager(), nullptr);
  EXPECT_EQ(made, 1);
  TUniteAuSolDescriptor::SetMorphManagerFactory(previous);
}

TEST_F(BaseDescriptorsData, InfantryLoadsItsSoldiersGraphics) {
  const refptr<TInfanterieDescriptor> rifles = Named<TInfanterieDescriptor>("Rifles");
  ASSERT_NE(rifles, nullptr);
  for (const TGfxDescriptor *graphic :
       {static_cast<const TGfxDescriptor *>(rifles->GfxDescriptorIconeCadavre.Get()),
        static_cast<const TGfxDescriptor *>(rifles->GfxDescriptorFusilier.Get()),
        static_cast<const TGfxDescriptor *>(rifles->GfxDescriptorBazooka.Get())}) {
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->IsQelLoaded());
  }
}

TEST_F(BaseDescriptorsData, TheWorldsPresentationConstantsAreSingleInstances) {
  const refptr<TWorldConstantes> world = Named<TWorldConstantes>("WorldConstantes");
  const refptr<TBase_Apparence_Constante> apparence =
      Named<TBase_Apparence_Constante>("ApparenceConstante");
  const refptr<TParamShaderModifier_Constante> shaders =
      Named<TParamShaderModifier_Constante>("ShaderModifiers");
  ASSERT_TRUE(world != nullptr && apparence != nullptr && shaders != nullptr);
  EXPECT_EQ(TWorldConstantes::GetInstance(), world.Get());
  EXPECT_EQ(TBase_Apparence_Constante::GetInstance(), apparence.Get());
  EXPECT_EQ(TParamShaderModifier_Constante::GetInstance(), shaders.Get());

  ASSERT_NE(world->GfxTextStun, nullptr);
  EXPECT_TRUE(world->GfxTextStun->IsQelLoaded());
  EXPECT_NE(world->HelperVisibility, nullptr);
  EXPECT_EQ(world->GfxTextCritic, nullptr);

  EXPECT_EQ(apparence->GetMaterialPackFake(),
            Named<TMultiRenderTypeMaterialPack>("FakePack").Get());
  EXPECT_EQ(apparence->GetMaterialPackMorphing(),
            Named<TMultiRenderTypeMaterialPack>("MorphingPack").Get());
  ASSERT_NE(apparence->GfxFeedback_Truck, nullptr);
  EXPECT_TRUE(apparence->GfxFeedback_Truck->IsQelLoaded());
  EXPECT_TRUE(apparence->Cowering_Show);
  EXPECT_EQ(apparence->Cowering_SeuilActivation, 0.75f);

  EXPECT_NE(shaders->GetUberstressOn(), nullptr);
  EXPECT_NE(shaders->GetCowering(), nullptr);
  EXPECT_EQ(shaders->GetStealth(), nullptr);
}

TEST_F(BaseDescriptorsData, AFeedbackTextStyleLoadsItsGraphics) {
  const refptr<TFeedbackTextStyle> style = Named<TFeedbackTextStyle>("StunText");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Color, (ColorRGBA{255, 128, 0, 200}));
  EXPECT_EQ(style->Time, 2.0f);
  EXPECT_EQ(style->MovementSpeed, 1.5f);
  EXPECT_EQ(style->FadingTime, 0.5f);
  ASSERT_EQ(style->GfxList.size(), 2u);
  for (const refptr<TGfxDescriptor> &graphic : style->GfxList) {
    EXPECT_TRUE(graphic->IsQelLoaded());
  }
}

} // namespace
} // namespace Qelvane::IA
