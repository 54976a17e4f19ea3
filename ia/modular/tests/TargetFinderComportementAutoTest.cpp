// The automatic behaviour's target finder: which units it accepts and how far it searches.
#include "ia/modular/TargetFinderComportementAuto.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

// Seen at a fixed level by every side.
class FinderVisibility final : public IUnitVisibility {
public:
  std::int32_t GetLevel(std::int32_t) const override { return Level; }
  bool IsStealth(const TTeam *) const override { return false; }
  void OnUnitReady() override {}
  void OnTeamChanged() override {}
  void Detach() override {}
  std::int32_t Level = 0;
};

class TargetFinderComportementAutoTest : public UnitTest::UnitWorld {};

TEST_F(TargetFinderComportementAutoTest, OnlyVisibleEnemiesAreCandidates) {
  UnitTest::RecordingTeam own(1, 0);
  UnitTest::RecordingTeam friendly(2, 0);
  UnitTest::RecordingTeam enemy(3, 1);
  Neighbours.TeamIndex[&own] = 0;
  TBaseUnite &searcher = MakeUnit();
  searcher.SetTeam(&own);
  TBaseUnite &ally = MakeUnit();
  ally.SetTeam(&friendly);
  TBaseUnite &hidden = MakeUnit();
  hidden.SetTeam(&enemy);
  TBaseUnite &seen = MakeUnit();
  seen.SetTeam(&enemy);
  FinderVisibility spotted;
  spotted.Level = 1;
  seen.SetVisibilityManager(&spotted);
  FinderVisibility unseen;
  hidden.SetVisibilityManager(&unseen);

  TTargetFinderComportementAuto finder(&searcher);
  EXPECT_FALSE(finder.AcceptCandidate(&ally));
  EXPECT_FALSE(finder.AcceptCandidate(&hidden));
  EXPECT_TRUE(finder.AcceptCandidate(&seen));
  // No weapons: the minimum search value.
  EXPECT_EQ(finder.GetRange(), 260000.0f);
  for (TBaseUnite *unit : {&ally, &hidden, &seen, &searcher}) {
    unit->SetVisibilityManager(nullptr);
    unit->SetTeam(nullptr);
  }
}

} // namespace
} // namespace Qelvane::IA
