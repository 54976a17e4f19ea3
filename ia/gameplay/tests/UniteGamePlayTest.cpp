// The playable unit: its creation answers (position code, gameplay signal pack, bound modules),
// what its death is worth, and to whom the points go, in a small world of sides.
#include "ia/Team.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/DepotSlab.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/UniteGamePlay.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/world/FeedbackTextSink.h"
#include "ia/world/World.h"
#include "ia/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

class GamePlayVisibility final : public TModuleInstance, public IUnitVisibility {
public:
  void SetUnit(TModularUnitInstance *unit) override { Unit = unit; }
  std::int32_t GetLevel(std::int32_t) const override { return 0; }
  bool IsStealth(const TTeam *) const override { return false; }
  void OnUnitReady() override {}
  void OnTeamChanged() override {}
  void Detach() override {}
  TModularUnitInstance *Unit = nullptr;
};

// A damage module that remembers who hit the unit last.
class GamePlayDamage final : public TModuleInstance, public IUnitDamageModule {
public:
  float GetCurrentDamage() const override { return 0.0f; }
  void TakeDamage(float, TBaseUnite *, std::int32_t, std::int32_t, std::int32_t) override {}
  void SetBonus(float) override {}
  TBaseUnite *GetLastAttacker() const override { return Attacker; }
  TTeam *GetLastAttackerTeam() const override { return AttackerTeam; }
  TBaseUnite *Attacker = nullptr;
  TTeam *AttackerTeam = nullptr;
};

class GamePlaySlab final : public TBaseUnite, public IDepotSlab {
public:
  GamePlaySlab() : TBaseUnite(TModularUnitId(90), nullptr) {}
  std::int32_t GetTruckCount() const override { return 3; }
  std::int32_t GetOriginalTruckCount() const override { return 5; }
};

struct GamePlayTexts final : IFeedbackTextSink {
  void ShowText(const std::string &text, const Vector3 &, const TTeam *) override {
    Texts.push_back(text);
  }
  std::vector<std::string> Texts;
};

TEST(UniteGamePlay, PositionCodeSignalPackAndBoundModules) {
  TUniteDescriptor kind(7801);
  struct Case {
    std::vector<std::uint32_t> Flags;
    std::int32_t Code;
  } cases[] = {{{2, 101}, 4}, {{101}, 3}, {{}, 1}};
  for (const Case &c : cases) {
    TUniteGamePlay unit(TModularUnitId(1), &kind);
    for (std::uint32_t flag : c.Flags) {
      unit.SetStatusFlag(flag);
    }
    EXPECT_EQ(unit.GetPositionModuleCode(), c.Code) << c.Flags.size();
  }

  TUniteGamePlay unit(TModularUnitId(2), &kind);
  unit.ActivateCppSignals();
  TPackSignaux_GameplayUnite_Manager *first = unit.GetGameplaySignalManager();
  ASSERT_NE(first, nullptr);
  unit.ActivateCppSignals(); // the first pack is deleted (the sanitizer build checks it)
  EXPECT_NE(unit.GetGameplaySignalManager(), nullptr);
  unit.DeactivateCppSignals();
  EXPECT_EQ(unit.GetGameplaySignalManager(), nullptr);

  // Absent modules leave the pointers null.
  unit.OnCreationParametersLate(nullptr);
  unit.OnCreationParameters(nullptr);
  EXPECT_EQ(unit.GetDamageManager(), nullptr);
  EXPECT_EQ(unit.GetVisibilityManager(), nullptr);
  auto *visibility = new GamePlayVisibility;
  auto *damage = new GamePlayDamage;
  unit.AttachModule(TModuleNameToken("Visibility"), visibility, false);
  unit.AttachModule(TModuleNameToken("Damage"), damage, false);
  unit.OnCreationParametersLate(nullptr);
  unit.OnCreationParameters(nullptr);
  EXPECT_EQ(unit.GetDamageManager(), damage);
  EXPECT_EQ(unit.GetVisibilityManager(), visibility);
  EXPECT_EQ(visibility->Unit, &unit);
  unit.DetachModule(TModuleNameToken("Visibility"));
  unit.DetachModule(TModuleNameToken("Damage"));
  delete visibility;
  delete damage;
}

// Side 0 loses units; sides 1 to 3 are its enemies of camp type 6; side 4 is neutral.
class UniteGamePlayScore : public ::testing::Test {
protected:
  UniteGamePlayScore() {
    for (TTeam &side : Sides) {
      Scope.World->AddCamp(&side);
    }
    auto &table = Table();
    for (std::int32_t enemy : {1, 2, 3}) {
      table.SetEnnemiBidirectionnel(0, enemy);
      Sides[enemy].SetTypeCamp(6);
    }
    for (std::int32_t a : {1, 2, 3}) {
      for (std::int32_t b : {1, 2, 3}) {
        if (a != b) {
          table.SetAllie(a, b);
        }
      }
    }
    Scope.World->SetCampDuJoueur(&Sides[1]);
    Kind.SetActualProductionPrice(10);
    IFeedbackTextSink::Install(&Texts);
  }
  // The world lets go of the sides before they die.
  ~UniteGamePlayScore() override {
    IFeedbackTextSink::Install(nullptr);
    TunableStatics::Reset();
    Scope.World.reset();
  }
  AlliancesManager::TAlliancesManager &Table() {
    return *AlliancesManager::TAlliancesManager::GetInstance();
  }
  // A unit of side 0 with a damage module naming its last attacker.
  void Arm(TUniteGamePlay &unit, GamePlayDamage &damage, TTeam *attackerTeam) {
    unit.SetTeam(&Sides[0]);
    damage.AttackerTeam = attackerTeam;
    unit.SetDamageManager(&damage);
  }

  WorldTest::WorldScope Scope;
  TTeam Sides[5] = {TTeam(0, 0), TTeam(1, 1), TTeam(2, 1), TTeam(3, 1), TTeam(4, 2)};
  TUniteDescriptor Kind{7802};
  GamePlayTexts Texts;
};

TEST_F(UniteGamePlayScore, PointsArePriceSharedByTheCompanySize) {
  struct Case {
    std::int32_t Spawn, Max;
    std::uint32_t Flag;
    std::int32_t Points;
    bool HasKind;
  } cases[] = {
      {4, 0, 0, 3, true},  {5, 0, 0, 2, true},  {0, 2, 0, 5, true}, {0, 0, 0, 10, true},
      {4, 0, 63, 10, false}, {4, 0, 64, 13, true}, {4, 0, 59, 3, true},
  };
  TunableStatics::QteDeviseParCamion = 50;
  for (const Case &c : cases) {
    Kind.NbUniteInCompagnieToSpawn = c.Spawn;
    Kind.NbUniteInCompagnieMax = c.Max;
    TUniteGamePlay unit(TModularUnitId(3), &Kind);
    if (c.Flag != 0) {
      unit.SetStatusFlag(c.Flag);
    }
    const TUniteGamePlay::TScoreValue value = unit.GetScoreValue();
    EXPECT_EQ(value.Points, c.Points) << c.Spawn << " " << c.Flag;
    EXPECT_EQ(value.Descriptor != nullptr, c.HasKind) << c.Spawn << " " << c.Flag;
  }

  GamePlaySlab slab;
  TUniteGamePlay truck(TModularUnitId(4), &Kind);
  EXPECT_EQ(truck.GetMoneyAvailable(), 0) << "not on a slab";
  truck.SetSnap(&slab);
  EXPECT_EQ(truck.GetMoneyAvailable(), 150);
  EXPECT_EQ(truck.GetOriginalMoneyAvailable(), 250);
}

TEST_F(UniteGamePlayScore, AnEliminationIsSharedAmongOneAllianceOfEliminators) {
  GamePlayDamage damage;
  TUniteGamePlay unit(TModularUnitId(5), &Kind);
  Arm(unit, damage, nullptr);
  unit.gestion_score_ifn(6);
  for (std::int32_t side : {1, 2, 3}) {
    EXPECT_EQ(Sides[side].GetActualScore(), 3) << side;
    EXPECT_EQ(Sides[side].GetBookkeeping()->GetKillValue(), 3) << side;
  }
  EXPECT_EQ(Sides[0].GetBookkeeping()->GetLossValue(), 10);
  EXPECT_EQ(Texts.Texts, (std::vector<std::string>{""}));

  // Eliminators over two alliances: nobody is credited, the loss is still booked.
  Table().SetNeutre(1, 3);
  TUniteGamePlay second(TModularUnitId(6), &Kind);
  Arm(second, damage, nullptr);
  second.gestion_score_ifn(6);
  EXPECT_EQ(Sides[1].GetActualScore(), 3);
  EXPECT_EQ(Sides[0].GetBookkeeping()->GetLossValue(), 20);
  second.SetTeam(nullptr);
  unit.SetTeam(nullptr);
}

TEST_F(UniteGamePlayScore, AKillCreditsTheEnemyThatHitLast) {
  GamePlayDamage damage;
  TUniteGamePlay attacker(TModularUnitId(7), &Kind);
  damage.Attacker = &attacker;
  struct Case {
    const char *What;
    std::int32_t Cause;
    TTeam *Attacker;
    std::uint32_t Flag;
    std::int32_t AttackerScore;
    std::int32_t Loss;
    std::vector<std::string> Texts;
  } cases[] = {
      {"cause 0", 0, &Sides[1], 0, 0, 0, {""}},
      {"decoy", 7, &Sides[1], 29, 0, 0, {}},
      {"local enemy", 7, &Sides[1], 0, 10, 10, {"+10"}},
      {"neutral attacker", 7, &Sides[4], 0, 0, 10, {""}},
      {"no attacker", 7, nullptr, 0, 0, 10, {""}},
  };
  for (const Case &c : cases) {
    const std::int32_t scoreBefore = c.Attacker != nullptr ? c.Attacker->GetActualScore() : 0;
    const std::int32_t lossBefore = Sides[0].GetBookkeeping()->GetLossValue();
    Texts.Texts.clear();
    TUniteGamePlay unit(TModularUnitId(8), &Kind);
    Arm(unit, damage, c.Attacker);
    if (c.Flag != 0) {
      unit.SetStatusFlag(c.Flag);
    }
    unit.gestion_score_ifn(c.Cause);
    if (c.Attacker != nullptr) {
      EXPECT_EQ(c.Attacker->GetActualScore() - scoreBefore, c.AttackerScore) << c.What;
    }
    EXPECT_EQ(Sides[0].GetBookkeeping()->GetLossValue() - lossBefore, c.Loss) << c.What;
    EXPECT_EQ(Texts.Texts, c.Texts) << c.What;
    unit.SetTeam(nullptr);
  }
  EXPECT_EQ(Sides[1].GetBookkeeping()->GetKillsByUnit().size(), 1u)
      << "the local side's unit kill is booked once";
}

} // namespace
} // namespace Qelvane::IA
