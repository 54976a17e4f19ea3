#include "ia/states/KordaneVisibilityRollRule.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

// A draw that answers a set value and counts its calls.
struct FixedDraw final : IIdentifyRollDraw {
  explicit FixedDraw(float value) : Value(value) {}
  float Draw() override {
    ++Calls;
    return Value;
  }
  float Value;
  int Calls = 0;
};

struct RollFixture : ::testing::Test {
  RollFixture() {
    Table = refptr<TKordaneVisibilityRollRuleDescriptor>(new TKordaneVisibilityRollRuleDescriptor());
    Rule = refptr<TKordaneVisibilityRollRule>(new TKordaneVisibilityRollRule());
    Rule->VisibilityRuleDescriptor = Table;
  }
  refptr<TKordaneVisibilityRollRuleDescriptor> Table;
  refptr<TKordaneVisibilityRollRule> Rule;
};

TEST_F(RollFixture, TheBaseProbabilityDecidesWhetherARollIsDrawn) {
  struct Case {
    float Base;
    float Draw;
    bool Drawn;
    bool Succeeds;
  };
  const Case cases[] = {
      {0.0001f, 0.00005f, true, true},
      {0.00009f, 0.0f, false, false},
      {0.0f, 0.0f, false, false},
      {0.3f, 0.2999f, true, true},
      {0.3f, 0.3f, true, false},
      {0.3f, 0.9f, true, false},
  };
  for (const Case &c : cases) {
    Rule->IdentifyBaseProbability = c.Base;
    FixedDraw draw(c.Draw);
    const TIdentifyRollResult result = Rule->IdentifyRoll(TIdentifyRollInputs{}, draw);
    EXPECT_EQ(draw.Calls, c.Drawn ? 1 : 0) << c.Base << " " << c.Draw;
    EXPECT_EQ(result.Succeeded(), c.Succeeds) << c.Base << " " << c.Draw;
    if (!c.Drawn) {
      EXPECT_EQ(result.Draw, 1.0f) << "no draw reads 1";
      EXPECT_EQ(result.Probability, 0.0f);
    }
  }
}

TEST_F(RollFixture, ModifiersAddUpTimesTheMultiplierAndClampToOne) {
  Rule->IdentifyBaseProbability = 0.1f;
  Table->ShortDistancePercent = 0.25f;
  Table->MediumDistancePercent = 0.5f;
  Table->ShortDistanceModifier = 0.4f;
  Table->MediumDistanceModifier = 0.2f;
  Table->LongDistanceModifier = -0.05f;
  Table->MovingTargetModifier = -0.02f;
  Table->SeveralIdentifyModifier = 0.01f;
  struct Case {
    const char *What;
    float Distance;
    bool Moving;
    std::uint16_t Rolls;
    float Experience;
    float Multiplier;
    float Expected;
  };
  // Sight range 1000: short below 250, medium below 500.
  const Case cases[] = {
      {"short distance", 200.0f, false, 0, 0.0f, 1.0f, 0.5f},
      {"medium distance", 400.0f, false, 0, 0.0f, 1.0f, 0.3f},
      {"long distance", 600.0f, false, 0, 0.0f, 1.0f, 0.05f},
      {"moving, three rolls made, experience", 600.0f, true, 3, 0.25f, 1.0f, 0.31f},
      {"multiplier", 400.0f, false, 0, 0.0f, 2.0f, 0.6f},
      {"clamped", 200.0f, false, 0, 0.9f, 1.0f, 1.0f},
      {"negative sum draws nothing", 600.0f, true, 0, -1.0f, 1.0f, -0.97f},
  };
  for (const Case &c : cases) {
    TIdentifyRollInputs inputs;
    inputs.SquaredDistance = c.Distance * c.Distance;
    inputs.SightRange = 1000.0f;
    inputs.TargetMoving = c.Moving;
    inputs.RollsMade = c.Rolls;
    inputs.ExperienceBonus = c.Experience;
    inputs.Multiplier = c.Multiplier;
    FixedDraw draw(0.99999f);
    const TIdentifyRollResult result = Rule->IdentifyRoll(inputs, draw);
    EXPECT_NEAR(result.Probability, c.Expected, 1e-6f) << c.What;
    EXPECT_EQ(draw.Calls, c.Expected > 0.0f ? 1 : 0) << c.What;
  }
  FixedDraw last(0.99999f);
  TIdentifyRollInputs close;
  close.SquaredDistance = 100.0f;
  close.SightRange = 1000.0f;
  close.ExperienceBonus = 0.9f;
  EXPECT_TRUE(Rule->IdentifyRoll(close, last).Succeeded()) << "clamped to 1 beats any draw below 1";
}

TEST_F(RollFixture, ARecentIdentificationGivesTheModifierOfItsTimeBand) {
  Rule->IdentifyBaseProbability = 0.1f;
  Table->Time1ForAlreadyIdentifyModifier = 10.0f;
  Table->Time2ForAlreadyIdentifyModifier = 20.0f;
  Table->Time3ForAlreadyIdentifyModifier = 30.0f;
  Table->IdentifyAgainLessThanTime1Modifier = 0.3f;
  Table->IdentifyAgainLessThanTime2Modifier = 0.2f;
  Table->IdentifyAgainLessThanTime3Modifier = 0.1f;
  struct Case {
    float Ago;
    float Modifier;
  };
  for (const Case &c : {Case{5.0f, 0.3f}, Case{15.0f, 0.2f}, Case{25.0f, 0.1f}, Case{40.0f, 0.0f}}) {
    TIdentifyRollInputs inputs;
    inputs.Now = 100.0f;
    inputs.LastIdentificationTime = 100.0f - c.Ago;
    FixedDraw draw(0.5f);
    EXPECT_EQ(Rule->IdentifyRoll(inputs, draw).TimeModifier, c.Modifier) << c.Ago;
  }
  TIdentifyRollInputs never;
  never.Now = 3.0f;
  FixedDraw draw(0.5f);
  EXPECT_EQ(Rule->IdentifyRoll(never, draw).TimeModifier, 0.0f) << "never identified";
}

TEST(RollRuleData, LoadingZeroesTheSpotProbabilityAndTheFrenchNamesAreAliases) {
  refptr<TKordaneVisibilityRollRule> rule(new TKordaneVisibilityRollRule());
  rule->SpotBaseProbability = 0.5f;
  rule->CallQelLoaded(nullptr);
  EXPECT_EQ(rule->SpotBaseProbability, 0.0f);

  RTTI::TMetaClass *meta = TKordaneVisibilityRollRuleDescriptor::StaticMetaClass();
  const char *const pairs[][2] = {
      {"ShortDistancePercent", "PourcentageCourteDistance"},
      {"MediumDistancePercent", "PourcentageMoyenneDistance"},
      {"ShortDistanceModifier", "ModificateurCourteDistance"},
      {"MediumDistanceModifier", "ModificateurMoyenneDistance"},
      {"LongDistanceModifier", "ModificateurLongueDistance"},
      {"Time1ForAlreadyIdentifyModifier", "Time1ForReIdentModificateur"},
      {"Time2ForAlreadyIdentifyModifier", "Time2ForReIdentModificateur"},
      {"Time3ForAlreadyIdentifyModifier", "Time3ForReIdentModificateur"},
      {"IdentifyAgainLessThanTime1Modifier", "ModificateurReIdentAvantTime1"},
      {"IdentifyAgainLessThanTime2Modifier", "ModificateurReIdentAvantTime2"},
      {"IdentifyAgainLessThanTime3Modifier", "ModificateurReIdentAvantTime3"},
      {"MovingTargetModifier", "ModificateurCibleEnMouvement"},
      {"SeveralIdentifyModifier", "ModificateurPlusieursIdentSuccessive"},
  };
  for (const auto &pair : pairs) {
    ASSERT_NE(meta->FindProperty(pair[0]), nullptr) << pair[0];
    EXPECT_EQ(meta->FindProperty(pair[1]), meta->FindProperty(pair[0])) << pair[1];
  }
}

} // namespace
} // namespace Qelvane::IA
