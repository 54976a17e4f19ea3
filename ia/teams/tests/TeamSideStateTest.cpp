#include "ia/Team.h"
#include "ia/data/PackSignauxTeam.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

TEST(TeamSideState, ANewSideFightsWithScoreZeroAndItsOwnColour) {
  TTeam side(3, 1);
  EXPECT_EQ(side.GetState(), 6);
  EXPECT_FALSE(side.IsDefeated());
  EXPECT_FALSE(side.HasSurrender());
  EXPECT_EQ(side.GetActualScore(), 0);
  EXPECT_FALSE(side.Is_IA());
  EXPECT_TRUE(side.IsSharingMoney());
  side.SetState(TTeam::kStateSurrender);
  EXPECT_TRUE(side.IsDefeated());
  EXPECT_TRUE(side.HasSurrender());
  side.SetState(2);
  EXPECT_TRUE(side.IsDefeated());
  EXPECT_FALSE(side.HasSurrender());
}

class FixedColourTable final : public ITeamColorTable {
public:
  TTeamColor GetRelativeColor(const TTeam *, bool relative, bool variant) const override {
    return TTeamColor{relative ? std::uint8_t(1) : std::uint8_t(0),
                      variant ? std::uint8_t(2) : std::uint8_t(0), 3, 4};
  }
};

TEST(TeamSideState, TheDisplayColourIsTheOwnOneUnlessTheTableIsAsked) {
  TTeam side;
  side.SetColor(TTeamColor{255, 0, 51, 255});
  float components[4];
  side.GetColorAsFloat4(components);
  EXPECT_FLOAT_EQ(components[0], 1.0f);
  EXPECT_FLOAT_EQ(components[2], 51.0f * 0.003921569f);
  EXPECT_EQ(side.GetDisplayColor(true, true), (TTeamColor{255, 0, 51, 255})) << "no table";
  FixedColourTable table;
  TTeam::SetColorTable(&table);
  EXPECT_EQ(side.GetDisplayColor(false, false), (TTeamColor{255, 0, 51, 255}));
  EXPECT_EQ(side.GetDisplayColor(true, false), (TTeamColor{1, 0, 3, 4}));
  EXPECT_EQ(side.GetDisplayColor(false, true), (TTeamColor{0, 2, 3, 4}));
  TTeam::SetLocalSideIsObserver(true);
  EXPECT_EQ(side.GetDisplayColor(false, false), (TTeamColor{0, 0, 3, 4}));
  TTeam::SetLocalSideIsObserver(false);
  TTeam::SetColorTable(nullptr);
}

class EliminationSide final : public TTeam {
public:
  void On_Signal_Team_5(TTeam *team) override { Eliminated.push_back(team); }
  void AddUnit(TBaseUnite *unit) override { Added.push_back(unit); }
  void RemoveUnit(TBaseUnite *unit) override { Removed.push_back(unit); }
  std::vector<TTeam *> Eliminated;
  std::vector<TBaseUnite *> Added, Removed;
};

TEST(TeamSideState, TheSignalManagerCarriesTheEliminationToTheSideOnlyWhileSet) {
  TPackSignaux_Team_Manager first, second;
  EliminationSide side;
  side.Set_PackSignaux_Team(&first);
  EXPECT_EQ(side.Get_PackSignaux_Team(), &first);
  first.Emit(EPackSignaux_Team::Signal5, &side);
  first.Emit(EPackSignaux_Team::Signal0, &side);
  side.Set_PackSignaux_Team(&second);
  first.Emit(EPackSignaux_Team::Signal5, &side);
  second.Emit(EPackSignaux_Team::Signal5, nullptr);
  ASSERT_EQ(side.Eliminated.size(), 2u);
  EXPECT_EQ(side.Eliminated[0], &side);
  EXPECT_EQ(side.Eliminated[1], nullptr);
  side.Set_PackSignaux_Team(nullptr);
  EXPECT_FALSE(second.IsConnected(EPackSignaux_Team::Signal5, &side));
  // The membership slots reach the subclass.
  TTeam &base = side;
  base.AddUnit(nullptr);
  base.RemoveUnit(nullptr);
  EXPECT_EQ(side.Added.size(), 1u);
  EXPECT_EQ(side.Removed.size(), 1u);
}

} // namespace
} // namespace Qelvane::IA
