// Formation constants: category names to codes, distances scaled to world units and appended to
// the statics, the designer warnings, and the readers' accessors; the infantry behaviour's group
// size and dispersions.
#include "ia/data/FormationConstantes.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "ia/data/UniteBehaviourDescriptor.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

namespace Formations = FormationStatics;

const std::u16string kFormationMaskorrMessage =
    u"Vos Valeurs PositionMaskorrLargeur ou PositionMaskorrProfondeur sont fausses. Le jeu "
    u"crahera, c'est sur !";
const std::u16string kFormationLengthMessage =
    u"Vos Valeurs LargeurLigne ne correspondent pas a EspaceEntreSection. Le jeu crahera, c'est "
    u"sur !";
const std::u16string kFormationLineMessage =
    u"Vos Valeurs LargeurLigne ou EspaceEntreSection sont fausses.";
const std::u16string kFormationMovingLineMessage =
    u"Vos Valeurs LargeurLigneEnMouvement ou EspaceEntreSectionEnMouvement sont fausses.";

class FormationConstantesTest : public ::testing::Test {
protected:
  FormationConstantesTest() { Formations::Reset(); }
  ~FormationConstantesTest() override { Formations::Reset(); }

  static refptr<TFormationConstantes> NewFormation() {
    return refptr<TFormationConstantes>(static_cast<TFormationConstantes *>(
        TFormationConstantes::StaticMetaClass()->CreateInstance()));
  }
  // The texts of the boxes shown while loading the object.
  std::vector<std::u16string> LoadShowing(TFormationConstantes &formation) {
    TestSupport::MessageBoxCapture boxes;
    formation.CallQelLoaded(nullptr);
    std::vector<std::u16string> texts;
    for (const Platform::MessageBoxRequest &request : boxes.Requests()) {
      EXPECT_TRUE(request.caption.ends_with(u"Quit game ?"));
      texts.push_back(request.text);
    }
    return texts;
  }
};

TEST_F(FormationConstantesTest, NamesBecomeCodesAndDistancesWorldUnits) {
  refptr<TFormationConstantes> formation = NewFormation();
  formation->OrdreCategory = {"Char", "Reco", "Tank", "Stock", "char"};
  formation->OrdreCategoryVolant = {"Scout", "NotDefined", "Helico", "Bombardier"};
  formation->DistanceCategorySuivante = {1.0f, 2.0f};
  formation->EspaceEntreSection = {12.0f};
  formation->EspaceEntreSectionProfondeur = {0.5f};
  formation->EspaceEntreSectionEnMouvement = {3.0f};
  formation->EspaceEntreSectionProfondeurEnMouvement = {4.0f};
  formation->LargeurLigne = {24.0f};
  formation->LargeurLigneEnMouvement = {6.0f};
  formation->EspaceEntreAvionSurMemeLigne = 2.0f;
  formation->EspaceEntreLigneAvion = 3.0f;
  formation->RatioScaleFormation = 1.5f;
  formation->PositionMaskorrLargeur = 1.0f;
  formation->PositionMaskorrProfondeur = 0.0f;
  EXPECT_TRUE(LoadShowing(*formation).empty());
  EXPECT_EQ(std::vector<std::uint32_t>(Formations::OrdreCategory.begin(),
                                       Formations::OrdreCategory.end()),
            (std::vector<std::uint32_t>{2, 1, 11}));
  EXPECT_EQ(std::vector<std::uint32_t>(Formations::OrdreCategoryVolant.begin(),
                                       Formations::OrdreCategoryVolant.end()),
            (std::vector<std::uint32_t>{5, 0, 3}));
  EXPECT_EQ(Formations::DistanceCategorySuivante[1], 52.0f);
  EXPECT_EQ(Formations::EspaceEntreSection[0], 312.0f);
  EXPECT_EQ(Formations::EspaceEntreSectionProfondeur[0], 13.0f);
  EXPECT_EQ(Formations::EspaceEntreSectionEnMouvement[0], 78.0f);
  EXPECT_EQ(Formations::EspaceEntreSectionProfondeurEnMouvement[0], 104.0f);
  EXPECT_EQ(Formations::LargeurLigne[0], 624.0f);
  EXPECT_EQ(Formations::LargeurLigneEnMouvement[0], 156.0f);
  EXPECT_EQ(Formations::EspaceEntreAvionSurMemeLigne, 52.0f);
  EXPECT_EQ(Formations::EspaceEntreLigneAvion, 78.0f);
  EXPECT_EQ(Formations::RatioScaleFormation, 1.5f);
  EXPECT_EQ(Formations::PositionMaskorrLargeur, 26.0f);
  EXPECT_EQ(Formations::PositionMaskorrProfondeur, 0.0f);
  // Readers get 0 for a code the data gave no value for.
  EXPECT_EQ(Formations::GetLargeurLigne(0), 624.0f);
  EXPECT_EQ(Formations::GetLargeurLigne(1), 0.0f);
  EXPECT_EQ(Formations::GetDistanceCategorySuivante(11), 0.0f);
  EXPECT_EQ(Formations::GetEspaceEntreSectionEnMouvement(0xFFFFFFFFu), 0.0f);
}

TEST_F(FormationConstantesTest, ASecondObjectAppendsAndDestructionEmptiesTheVectors) {
  refptr<TFormationConstantes> first = NewFormation();
  first->OrdreCategory = {"Infanterie"};
  first->LargeurLigne = {24.0f};
  first->EspaceEntreSection = {12.0f};
  first->RatioScaleFormation = 2.0f;
  LoadShowing(*first);
  refptr<TFormationConstantes> second = NewFormation();
  second->OrdreCategory = {"DCA"};
  second->LargeurLigne = {48.0f};
  second->EspaceEntreSection = {12.0f};
  second->RatioScaleFormation = 3.0f;
  LoadShowing(*second);
  EXPECT_EQ(std::vector<std::uint32_t>(Formations::OrdreCategory.begin(),
                                       Formations::OrdreCategory.end()),
            (std::vector<std::uint32_t>{3, 5}));
  EXPECT_EQ(Formations::LargeurLigne.size(), 2u);
  EXPECT_EQ(Formations::RatioScaleFormation, 3.0f);
  first = nullptr;
  EXPECT_TRUE(Formations::OrdreCategory.empty());
  EXPECT_TRUE(Formations::LargeurLigne.empty());
  EXPECT_TRUE(Formations::EspaceEntreSection.empty());
  EXPECT_EQ(Formations::RatioScaleFormation, 3.0f) << "the floats keep their values";
}

TEST_F(FormationConstantesTest, DesignerWarningsGoOnLoading) {
  struct Case {
    const char *what;
    float largeur;
    std::vector<float> widths, spacings, movingWidths, movingSpacings;
    std::vector<std::u16string> messages;
  } cases[] = {
      {"1.0 is inside", 1.0f, {}, {}, {}, {}, {}},
      {"1.01 is outside", 1.01f, {}, {}, {}, {}, {kFormationMaskorrMessage}},
      {"-0.01 is outside", -0.01f, {}, {}, {}, {}, {kFormationMaskorrMessage}},
      {"10 wide with 12 spacing", 0.5f, {10}, {12}, {}, {}, {kFormationLineMessage}},
      {"24 wide with 12 spacing", 0.5f, {24}, {12}, {}, {}, {}},
      {"three widths for two spacings",
       0.5f,
       {24, 5, 99},
       {12, 12},
       {},
       {},
       {kFormationLengthMessage, kFormationLineMessage}},
      {"spacing 0 is reported, not divided by",
       0.5f,
       {24, 24},
       {0, 12},
       {},
       {},
       {kFormationLineMessage}},
      {"moving lines", 0.5f, {}, {}, {2, 30}, {3, 3}, {kFormationMovingLineMessage}},
      {"moving lengths differ", 0.5f, {}, {}, {30}, {}, {kFormationLengthMessage}},
  };
  {
    refptr<TFormationConstantes> outside = NewFormation();
    outside->PositionMaskorrLargeur = 1.01f;
    LoadShowing(*outside);
    EXPECT_FLOAT_EQ(Formations::PositionMaskorrLargeur, 26.26f);
  }
  for (const Case &c : cases) {
    Formations::Reset();
    refptr<TFormationConstantes> formation = NewFormation();
    formation->PositionMaskorrLargeur = c.largeur;
    formation->PositionMaskorrProfondeur = 0.5f;
    formation->LargeurLigne.Append(c.widths.data(), c.widths.data() + c.widths.size());
    formation->EspaceEntreSection.Append(c.spacings.data(), c.spacings.data() + c.spacings.size());
    formation->LargeurLigneEnMouvement.Append(c.movingWidths.data(),
                                              c.movingWidths.data() + c.movingWidths.size());
    formation->EspaceEntreSectionEnMouvement.Append(
        c.movingSpacings.data(), c.movingSpacings.data() + c.movingSpacings.size());
    EXPECT_EQ(LoadShowing(*formation), c.messages) << c.what;
    EXPECT_FLOAT_EQ(Formations::PositionMaskorrLargeur, c.largeur * 26.0f)
        << "stored even when reported";
    EXPECT_EQ(Formations::LargeurLigne.size(), c.widths.size());
  }
}

TEST(UniteBehaviourDescriptor, GroupSizeIsAtLeastTwoAndDispersionsGrowWithIt) {
  const struct {
    std::int32_t soldiers, kept;
    float total, totalMax;
  } cases[] = {{0, 2, 2.0f, 3.0f}, {1, 2, 2.0f, 3.0f}, {-4, 2, 2.0f, 3.0f}, {5, 5, 8.0f, 12.0f}};
  for (const auto &c : cases) {
    refptr<TUniteBehaviourDescriptor> behaviour(static_cast<TUniteBehaviourDescriptor *>(
        TUniteBehaviourDescriptor::StaticMetaClass()->CreateInstance()));
    behaviour->NbSoldatInGroupeCombat = c.soldiers;
    behaviour->Dispersion = 2.0f;
    behaviour->DispersionMax = 3.0f;
    behaviour->CallQelLoaded(nullptr);
    EXPECT_EQ(behaviour->NbSoldatInGroupeCombat, c.kept) << c.soldiers;
    EXPECT_EQ(behaviour->GetTotalDispersion(), c.total) << c.soldiers;
    EXPECT_EQ(behaviour->GetTotalDispersionMax(), c.totalMax) << c.soldiers;
  }
  EXPECT_EQ(TUniteBehaviourDescriptor::StaticMetaClass()->GetProperties().size(), 45u);
}

} // namespace
} // namespace Qelvane::IA
