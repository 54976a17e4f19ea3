// What a hit does to a unit (the unseen-shooter signal, the impact effect, alerts, the combat
// group's report, the hit effect), whether a unit's kind can attack another, and what the unit
// turns to face: its most pressing turret's target, else the nearest threat its side sees.
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/WeaponDescriptors.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/unit/tests/FakeMovementHandler.h"
#include "ia/world/GeoDBWithTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::FakeMovementHandler;
using UnitTest::FakePosition;
using UnitTest::RecordingTeam;

// Keeps the gameplay signals it hears.
class GameplayLog final : public TPackSignaux_GameplayUnite_Listener {
public:
  void On_Signal_GameplayUnite(EPackSignaux_GameplayUnite signal,
                               const TGameplaySignalArguments &arguments) override {
    Signals.push_back(static_cast<int>(signal));
    Second = arguments.Second;
  }
  std::vector<int> Signals;
  TModularUnitInstance *Second = nullptr;
};

// Keeps what the unit reports of its hits.
class RecordingCombatGroup final : public IUnitCombatGroup {
public:
  void Refresh() override {}
  void OnMoved() override {}
  void OnTeamChanged() override {}
  void ReportDamage(float, std::int32_t pointKind, const Vector3 *point) override {
    Reports.push_back(pointKind);
    Points.push_back(point != nullptr ? point->x : -1.0f);
  }
  void OnHit(const TUnitHit &) override { ++Hits; }
  std::vector<std::int32_t> Reports;
  std::vector<float> Points;
  int Hits = 0;
};

class UnitHits : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    for (auto &side : Sides) {
      World->AddCamp(side.get());
    }
    Target = &Place({0.0f, 0.0f, 0.0f}, *Sides[0]);
    Target->SetGameplaySignalManager(&GameplayPack);
    GameplayPack.Connect(EPackSignaux_GameplayUnite::Signal3, &Gameplay);
  }
  void TearDown() override {
    Target->SetGameplaySignalManager(nullptr);
    World->SetGeoDB(nullptr);
    for (const auto &unit : Units) {
      GeoDB.RemoveAndUnwatch(unit.get());
    }
    UnitWorld::TearDown();
  }
  TBaseUnite &Place(Vector3 at, TTeam &side) {
    TBaseUnite &unit = MakeUnit();
    auto *position = new FakePosition();
    position->Position = at;
    unit.SetPositionModule(position, true);
    unit.InitForSave(&side, nullptr, at, 0.0f);
    return unit;
  }

  // Sides 0 and 1 are enemies (alliances 0 and 1).
  std::unique_ptr<RecordingTeam> Sides[2] = {std::make_unique<RecordingTeam>(0, 0),
                                             std::make_unique<RecordingTeam>(1, 1)};
  TBaseUnite *Target = nullptr;
  TPackSignaux_GameplayUnite_Manager GameplayPack;
  GameplayLog Gameplay;
  TGeoDBWithTimer GeoDB{-300000.0f, -300000.0f, 300000.0f, 300000.0f};
};

TEST_F(UnitHits, AShooterTheSideDoesNotSeeRaisesTheUnseenShooterSignal) {
  TBaseUnite &enemy = Place({100.0f, 0.0f, 0.0f}, *Sides[1]);
  TBaseUnite &friendly = Place({100.0f, 0.0f, 0.0f}, *Sides[0]);
  TUnitHit hit;
  hit.Shooter = &friendly;
  Target->OnHit(hit, 1.0f, 0);
  EXPECT_TRUE(Gameplay.Signals.empty()) << "its own side sees the shooter";
  hit.Shooter = &enemy;
  Target->OnHit(hit, 1.0f, 0);
  EXPECT_EQ(Gameplay.Signals, std::vector<int>{3}) << "no visibility module: the enemy is unseen";
  EXPECT_EQ(Gameplay.Second, &enemy);
}

TEST_F(UnitHits, ThePhysicalImpactEffectByGameTypeKindAndAmmunition) {
  TAmmunition ammunition;
  struct Case {
    std::int32_t GameType;
    bool WithAmmunition;
    bool EffectOff;
    std::int32_t Kind;
    int Effects;
  } cases[] = {{kGameTypeKordane, true, false, 2, 1},
               {kGameTypeKordane, true, false, 1, 0},
               {kGameTypeSettlement, true, false, 1, 1},
               {kGameTypeKordane, true, true, 2, 0},
               {kGameTypeKordane, false, false, 2, 0}};
  for (const Case &c : cases) {
    SetGameType(c.GameType);
    Calls.Calls.clear();
    TUnitHit hit;
    hit.Ammunition = c.WithAmmunition ? &ammunition : nullptr;
    hit.ImpactEffectOff = c.EffectOff;
    Target->OnHit(hit, 1.0f, c.Kind);
    EXPECT_EQ(Calls.Count("FxManager.PhysicImpactEffect"), c.Effects)
        << c.GameType << " " << c.WithAmmunition << c.EffectOff << " kind " << c.Kind;
  }
}

TEST_F(UnitHits, AlertsTheCombatGroupsReportAndTheHitEffect) {
  RecordingCombatGroup group;
  Target->SetGroupeCombat(&group);
  TAmmunition ammunition;
  TUnitHit none;
  TUnitHit direct;
  direct.Ammunition = &ammunition;
  direct.DirectHit = true;
  direct.DirectImpact = {7.0f, 0.0f, 0.0f};
  direct.IndirectImpact = {9.0f, 0.0f, 0.0f};
  TUnitHit indirect = direct;
  indirect.DirectHit = false;
  Calls.Calls.clear();
  Target->OnHit(none, 0.0f, 0);
  Target->OnHit(direct, 5.0f, 0);
  Target->OnHit(indirect, 5.0f, 0);
  EXPECT_EQ(group.Reports, (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(group.Points, (std::vector<float>{-1.0f, 7.0f, 9.0f}));
  EXPECT_EQ(group.Hits, 3);
  EXPECT_EQ(Calls.Count("UnderFire"), 3);
  EXPECT_EQ(Calls.Count("SubModels.Hit"), 3);
  EXPECT_EQ(Calls.Count("Graphics.HitEffect"), 2) << "a hit of 0 plays no hit effect";
  Target->SetGroupeCombat(nullptr);

  const struct {
    std::vector<std::uint32_t> Flags;
    const char *Alert;
    int HitEffects;
  } kinds[] = {{{4}, "BuildingHit", 1},
               {{4, 62}, "UnderFire", 1},
               {{29}, nullptr, 1},
               {{39}, "UnderFire", 0}};
  for (const auto &kind : kinds) {
    TFlagSet flags;
    for (std::uint32_t flag : kind.Flags) {
      flags.Set(flag);
    }
    Target->SetFlags(flags);
    Calls.Calls.clear();
    Target->OnHit(none, 1.0f, 0);
    EXPECT_EQ(Calls.Count("BuildingHit") + Calls.Count("UnderFire"), kind.Alert != nullptr ? 1 : 0)
        << kind.Flags[0];
    if (kind.Alert != nullptr) {
      EXPECT_EQ(Calls.Count(kind.Alert), 1) << kind.Flags[0];
    }
    EXPECT_EQ(Calls.Count("Graphics.HitEffect"), kind.HitEffects) << "flag 39: no graphics";
  }
}

TEST_F(UnitHits, AUnitCanAttackWhatItsKindsWeaponsCan) {
  TBaseUnite &other = Place({}, *Sides[1]);
  EXPECT_FALSE(Target->CanAttack(other)) << "no kind";
  TUniteDescriptor unarmed(7901);
  TUniteDescriptor target(7902);
  Target->SetUniteDescriptor(&unarmed);
  other.SetUniteDescriptor(&target);
  EXPECT_FALSE(Target->CanAttack(other)) << "no weapon manager in the tactical game type";
  SetGameType(kGameTypeSettlement);
  EXPECT_TRUE(Target->CanAttack(other)) << "the settlement family's kinds all attack";
  Target->SetUniteDescriptor(nullptr);
}

// A turret behaviour with settable answers.
struct TestTurret final : IUnitTurret {
  TBaseUnite *GetTarget() const override { return Target; }
  bool HasPriority() const override { return Priority; }
  bool IsAiming() const override { return Aiming; }
  bool GetSecondSwitch() const override { return Second; }
  bool CanShootTarget() const override { return Shootable; }
  bool AsksReorientation() const override { return Reorient; }
  TBaseUnite *Target = nullptr;
  bool Priority = false;
  bool Aiming = false;
  bool Second = false;
  bool Shootable = false;
  bool Reorient = false;
};

class UnitOrientation : public UnitHits {
protected:
  void SetUp() override {
    UnitHits::SetUp();
    World->SetGeoDB(&GeoDB);
    Target->AttachModule(TModuleNameToken("WeaponManager"), &Weapons, false);
    // Its cache takes the weapon manager as at creation.
    Target->InitForSave(Sides[0].get(), nullptr, Vector3{}, 0.0f);
    Target->SetMouvementHandler(&Handler);
    Target->ConnectGestionOrientation();
    Target->AddToWorld(0);
  }
  void TearDown() override {
    Target->DetachModule(TModuleNameToken("WeaponManager"));
    UnitHits::TearDown();
  }
  TBaseUnite &InWorld(Vector3 at, TTeam &side, std::vector<std::uint32_t> flags = {24}) {
    TBaseUnite &unit = Place(at, side);
    for (std::uint32_t flag : flags) {
      unit.SetStatusFlag(flag);
    }
    unit.AddToWorld(0);
    return unit;
  }
  FakeMovementHandler Handler;
  UnitTest::FakeWeapons Weapons;
  std::vector<TestTurret> Turrets;
};

TEST_F(UnitOrientation, TheMostPressingTurretTargetWinsTheFartherOnEqualScores) {
  TBaseUnite &nearer = InWorld({10.0f, 0.0f, 0.0f}, *Sides[1]);
  TBaseUnite &farther = InWorld({50.0f, 0.0f, 0.0f}, *Sides[1]);
  TBaseUnite &urgent = InWorld({20.0f, 0.0f, 0.0f}, *Sides[1]);
  Turrets.resize(3);
  Weapons.Turrets = {&Turrets[0], &Turrets[1], &Turrets[2]};
  TestTurret &aiming = Turrets[0];
  aiming.Target = &nearer;
  aiming.Aiming = true;
  aiming.Shootable = true; // 1 + 100 + 10
  TestTurret &priority = Turrets[1];
  priority.Target = &urgent;
  priority.Second = true; // 1 + 0 + 0
  TestTurret &plain = Turrets[2];
  plain.Target = &farther; // 1 + 10

  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, &nearer) << "111 beats 11 and 1";
  EXPECT_TRUE(Handler.FacingShootable);
  EXPECT_EQ(Handler.FacingTurret, &aiming);
  priority.Priority = true; // 1001
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, &urgent);
  priority.Priority = false;
  priority.Second = false;
  aiming.Shootable = false; // all three at 11: the farther
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, &farther);
  farther.RemoveFromWorld(0);
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, nullptr) << "a target out of the world is not faced";

  TestTurret asking;
  asking.Reorient = true;
  Weapons.Turrets = {&asking};
  Handler.Facing = &nearer;
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, nullptr) << "no target but a turret asks to turn: cleared";

  const int calls = Handler.OrientationCalls;
  Handler.Active = false;
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.OrientationCalls, calls) << "an inactive handler is left alone";
  Weapons.Turrets.clear();
}

TEST_F(UnitOrientation, WithoutTurretTargetsTheNearestSeenThreatIsFaced) {
  // Flags 67, 78 and 107 exclude; flag 24 is required; allies and stealthy units never count.
  InWorld({5.0f, 0.0f, 0.0f}, *Sides[1], {24, 67});
  InWorld({6.0f, 0.0f, 0.0f}, *Sides[1], {24, 78});
  InWorld({7.0f, 0.0f, 0.0f}, *Sides[1], {24, 107});
  InWorld({8.0f, 0.0f, 0.0f}, *Sides[1], {});
  InWorld({9.0f, 0.0f, 0.0f}, *Sides[0]);
  TBaseUnite &threat = InWorld({30.0f, 0.0f, 0.0f}, *Sides[1]);
  TBaseUnite &closer = InWorld({20.0f, 0.0f, 0.0f}, *Sides[1]);

  // In the tactical game type the enemy must be seen: without visibility modules it is not.
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, nullptr);

  // Elsewhere a threat that can attack the unit is taken while none is seen.
  SetGameType(kGameTypeSettlement);
  TUniteDescriptor kind(7903);
  Target->SetUniteDescriptor(&kind);
  threat.SetUniteDescriptor(&kind);
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, &threat) << "the settlement family's kinds all attack";
  closer.SetUniteDescriptor(&kind);
  Target->UpdateOrientation();
  EXPECT_EQ(Handler.Facing, &closer) << "the nearest wins";
  threat.SetUniteDescriptor(nullptr);
  closer.SetUniteDescriptor(nullptr);
  Target->SetUniteDescriptor(nullptr);
}

} // namespace
} // namespace Qelvane::IA
