#include "ia/states/AutomaticCombatChooser.h"

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/data/TunableConstante.h"
#include "ia/states/AutomaticCandidate.h"
#include "ia/states/CombatChoiceWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Qelvane::IA {
namespace {

using Chooser = TAutomaticCombatChooser;
using Status = TAutomaticCombatChooser::Status;

struct FakeCombatUnit {
  std::set<std::uint32_t> Statuses;
  Vector3 Position{};
  bool Alive = true;
  bool Supply = false;
  bool AutomaticCombat = true;
  bool Armed = true;
  bool Holds = false;
  bool Handler = true;
  bool MustNotInterrupt = false;
  bool Moving = false;
  bool AnyDirection = false;
  Vector3 Goal{};
  std::vector<std::int32_t> Known;
  std::vector<std::int32_t> Threats;
  bool Pursues = true;
  bool Radio = false;
  bool MaySupport = true;
  TRecentDamage Damage;
};

// Every pair answers yes to engagement, kind lists, sight and attacks, with ranges of 100 and no
// minimum range, unless a test says otherwise. The most dangerous unit of a list is its first.
class FakeCombatWorld : public ICombatChoiceWorld {
public:
  using Pair = std::pair<std::int32_t, std::int32_t>;
  std::map<std::int32_t, FakeCombatUnit> Units;
  float Time = 100.0f;
  std::set<Pair> CannotEngage, Unlisted, OrderTargets, NoSight, NotAllied, NotEnemy, HiddenFrom,
      NoRetreat, Excluded, SideKind, Refuses;
  std::map<Pair, float> MinimumRange, WeaponRange, SightRange, AttackRange, ReachMargin,
      ThreatRange;
  std::vector<std::int32_t> Supporting;
  std::vector<std::int32_t> Nearby;
  float LastRadius = -1.0f;

  FakeCombatUnit &At(std::int32_t unit, float x, float y) {
    FakeCombatUnit &u = Units[unit];
    u.Position = {x, y, 0.0f};
    u.Goal = u.Position;
    return u;
  }
  FakeCombatUnit &U(TModularUnitId unit) { return Units.at(unit.GetHandle()); }
  const FakeCombatUnit &U(TModularUnitId unit) const { return Units.at(unit.GetHandle()); }
  static Pair P(TModularUnitId a, TModularUnitId b) { return {a.GetHandle(), b.GetHandle()}; }
  static float Range(const std::map<Pair, float> &table, TModularUnitId a, TModularUnitId b,
                     float fallback) {
    const auto found = table.find(P(a, b));
    return found != table.end() ? found->second : fallback;
  }
  static void Append(const std::vector<std::int32_t> &units, evector<TModularUnitId> &out) {
    for (std::int32_t unit : units) {
      out.push_back(TModularUnitId(unit));
    }
  }

  float Now() const override { return Time; }
  bool HasStatus(TModularUnitId unit, std::uint32_t status) const override {
    return U(unit).Statuses.count(status) != 0;
  }
  bool IsAlive(TModularUnitId unit) const override {
    return Units.count(unit.GetHandle()) != 0 && U(unit).Alive;
  }
  Vector3 GetPosition(TModularUnitId unit) const override { return U(unit).Position; }
  bool HasSupplyModule(TModularUnitId unit) const override { return U(unit).Supply; }
  bool AutomaticCombatAllowed(TModularUnitId unit) const override {
    return U(unit).AutomaticCombat;
  }
  bool IsArmed(TModularUnitId unit) const override { return U(unit).Armed; }
  bool HoldsFire(TModularUnitId unit) const override { return U(unit).Holds; }
  void SetSupporting(TModularUnitId unit) override { Supporting.push_back(unit.GetHandle()); }
  bool HasMovementHandler(TModularUnitId unit) const override { return U(unit).Handler; }
  bool MustNotBeInterrupted(TModularUnitId unit) const override {
    return U(unit).MustNotInterrupt;
  }
  bool IsMoving(TModularUnitId unit) const override { return U(unit).Moving; }
  bool MovesInAnyDirection(TModularUnitId unit) const override { return U(unit).AnyDirection; }
  Vector3 GetMovementGoal(TModularUnitId unit) const override { return U(unit).Goal; }
  void GetKnownEnemies(TModularUnitId unit, evector<TModularUnitId> &out) const override {
    Append(U(unit).Known, out);
  }
  void GetThreats(TModularUnitId unit, evector<TModularUnitId> &out) const override {
    Append(U(unit).Threats, out);
  }
  TModularUnitId MostDangerousForDefence(TModularUnitId, std::span<const TModularUnitId> units,
                                         bool) const override {
    return units.empty() ? TModularUnitId() : units[0];
  }
  TModularUnitId MostDangerousForRetreat(TModularUnitId, std::span<const TModularUnitId> units,
                                         bool) const override {
    return units.empty() ? TModularUnitId() : units[0];
  }
  bool CanEngage(TModularUnitId unit, TModularUnitId target) const override {
    return CannotEngage.count(P(unit, target)) == 0;
  }
  bool ListsTargetKind(TModularUnitId unit, TModularUnitId target) const override {
    return Unlisted.count(P(unit, target)) == 0;
  }
  bool IsOrderTarget(TModularUnitId unit, TModularUnitId target) const override {
    return OrderTargets.count(P(unit, target)) != 0;
  }
  float GetMinimumRange(TModularUnitId a, TModularUnitId b) const override {
    return Range(MinimumRange, a, b, 0.0f);
  }
  float GetWeaponRange(TModularUnitId a, TModularUnitId b) const override {
    return Range(WeaponRange, a, b, 100.0f);
  }
  float GetSightRange(TModularUnitId a, TModularUnitId b) const override {
    return Range(SightRange, a, b, 100.0f);
  }
  float GetAttackRange(TModularUnitId a, TModularUnitId b) const override {
    return Range(AttackRange, a, b, 100.0f);
  }
  bool CanPursue(TModularUnitId unit) const override { return U(unit).Pursues; }
  float GetReachMargin(TModularUnitId a, TModularUnitId b) const override {
    return Range(ReachMargin, a, b, 100.0f);
  }
  float GetThreatRange(TModularUnitId a, TModularUnitId b) const override {
    return Range(ThreatRange, a, b, 100.0f);
  }
  bool MayRetreatFrom(TModularUnitId a, TModularUnitId b) const override {
    return NoRetreat.count(P(a, b)) == 0;
  }
  bool HasLineOfSight(TModularUnitId a, TModularUnitId b) const override {
    return NoSight.count(P(a, b)) == 0;
  }
  bool IsExcludedFromAttack(TModularUnitId target) const override {
    return Excluded.count({target.GetHandle(), 0}) != 0;
  }
  bool SideKindTest(TModularUnitId unit, TModularUnitId target) const override {
    return SideKind.count(P(unit, target)) != 0;
  }
  bool AcceptsAttacker(TModularUnitId target, TModularUnitId unit) const override {
    return Refuses.count(P(target, unit)) == 0;
  }
  bool InRadioSilence(TModularUnitId unit) const override { return U(unit).Radio; }
  bool KeepsHiddenFrom(TModularUnitId unit, TModularUnitId other) const override {
    return HiddenFrom.count(P(unit, other)) != 0;
  }
  TRecentDamage GetRecentDamage(TModularUnitId unit) const override { return U(unit).Damage; }
  bool MaySupport(TModularUnitId unit) const override { return U(unit).MaySupport; }
  void GetUnitsWithin(const Vector3 &, float radius, evector<TModularUnitId> &out) const override {
    const_cast<FakeCombatWorld *>(this)->LastRadius = radius;
    Append(Nearby, out);
  }
  bool IsAllied(TModularUnitId a, TModularUnitId b) const override {
    return NotAllied.count(P(a, b)) == 0;
  }
  bool IsEnemy(TModularUnitId a, TModularUnitId b) const override {
    return NotEnemy.count(P(a, b)) == 0;
  }
};

const TModularUnitId kUnit(1);
const TModularUnitId kEnemy(2);
const TModularUnitId kOther(3);

// The tuning values the choices read, restored after each test.
struct CombatTuning {
  bool Radio = TunableStatics::ReglesActives_TirReflexSilenceRadio;
  float Fresh = TunableStatics::TempsDepuisDernierDegatPourConsiderAttaqueEnnemi;
  float Support = TunableStatics::DistanceMaxAParcourirPourSupportAttaqueEnnemi;
  float Alert = TunableStatics::DistanceZoneAlerte;
  ~CombatTuning() {
    TunableStatics::ReglesActives_TirReflexSilenceRadio = Radio;
    TunableStatics::TempsDepuisDernierDegatPourConsiderAttaqueEnnemi = Fresh;
    TunableStatics::DistanceMaxAParcourirPourSupportAttaqueEnnemi = Support;
    TunableStatics::DistanceZoneAlerte = Alert;
  }
};

// The unit at the origin knows one enemy 10 to the east that counts as a threat (status 2) and
// that every test of the defence passes.
struct CombatFixture {
  CombatTuning Tuning;
  FakeCombatWorld World;
  CombatFixture() {
    TunableStatics::ReglesActives_TirReflexSilenceRadio = true;
    FakeCombatUnit &unit = World.At(1, 0.0f, 0.0f);
    unit.Known = {2};
    unit.Threats = {2};
    unit.Statuses = {Status::MayEngage, Status::HasWeapons};
    World.At(2, 10.0f, 0.0f).Statuses = {Status::AlwaysAThreat};
    World.At(3, 0.0f, 10.0f);
  }
  Chooser Make() { return Chooser(World); }
};

TAutomaticCandidate None() { return {}; }
TAutomaticCandidate Cand(std::int32_t state, TModularUnitId unit) { return {state, unit}; }

TEST(AutomaticCombatChooser, ThreatFilter) {
  struct Case {
    const char *Name;
    std::function<void(FakeCombatWorld &)> Setup;
    bool Kept;
  };
  // The enemy starts as no threat by itself: engaged, listed, spotted, not infantry.
  const Case cases[] = {
      {"an ordinary engageable enemy is left to the weapons", [](FakeCombatWorld &) {}, false},
      {"status 2 makes it a threat",
       [](FakeCombatWorld &w) { w.U(kEnemy).Statuses.insert(Status::AlwaysAThreat); }, true},
      {"one the unit cannot engage",
       [](FakeCombatWorld &w) { w.CannotEngage.insert({1, 2}); }, true},
      {"a pinned unit takes all",
       [](FakeCombatWorld &w) { w.U(kUnit).Statuses.insert(Status::Pinned); }, true},
      {"an unlisted kind", [](FakeCombatWorld &w) { w.Unlisted.insert({1, 2}); }, true},
      {"an unspotted enemy",
       [](FakeCombatWorld &w) { w.U(kEnemy).Statuses.erase(Status::Spotted); }, true},
      {"infantry", [](FakeCombatWorld &w) { w.U(kEnemy).Statuses.insert(Status::Infantry); },
       true},
      {"a supply-module enemy never",
       [](FakeCombatWorld &w) {
         w.U(kEnemy).Statuses.insert(Status::AlwaysAThreat);
         w.U(kEnemy).Supply = true;
       },
       false},
      {"the listed target of the current order is skipped",
       [](FakeCombatWorld &w) {
         w.U(kEnemy).Statuses.insert(Status::AlwaysAThreat);
         w.OrderTargets.insert({1, 2});
       },
       false},
      {"an unlisted order target is kept",
       [](FakeCombatWorld &w) {
         w.Unlisted.insert({1, 2});
         w.OrderTargets.insert({1, 2});
       },
       true},
      {"status 17 skips every enemy",
       [](FakeCombatWorld &w) {
         w.U(kEnemy).Statuses.insert(Status::AlwaysAThreat);
         w.U(kUnit).Statuses.insert(Status::IgnoresThreats);
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CombatFixture fixture;
    fixture.World.U(kEnemy).Statuses = {Status::Spotted};
    c.Setup(fixture.World);
    evector<TModularUnitId> out;
    out.push_back(kOther);
    const TModularUnitId enemies[] = {kEnemy};
    fixture.Make().FilterThreats(kUnit, enemies, out);
    EXPECT_EQ(out.size(), c.Kept ? 1u : 0u);
  }
}

TEST(AutomaticCombatChooser, DefenceCandidate) {
  struct Case {
    const char *Name;
    std::function<void(FakeCombatWorld &)> Setup;
    TAutomaticCandidate Expected;
  };
  const Case cases[] = {
      {"every test passes", [](FakeCombatWorld &) {}, Cand(29, kEnemy)},
      {"no movement handler", [](FakeCombatWorld &w) { w.U(kUnit).Handler = false; }, None()},
      {"a movement that must not be interrupted",
       [](FakeCombatWorld &w) { w.U(kUnit).MustNotInterrupt = true; }, None()},
      {"supply-module enemies only", [](FakeCombatWorld &w) { w.U(kEnemy).Supply = true; },
       None()},
      {"outranged and unable to pursue",
       [](FakeCombatWorld &w) {
         w.WeaponRange[{1, 2}] = 5.0f;
         w.U(kUnit).Pursues = false;
       },
       None()},
      {"outranged but able to pursue", [](FakeCombatWorld &w) { w.WeaponRange[{1, 2}] = 5.0f; },
       Cand(29, kEnemy)},
      {"within its minimum range the enemy does not outrange it",
       [](FakeCombatWorld &w) {
         w.WeaponRange[{1, 2}] = 5.0f;
         w.MinimumRange[{2, 1}] = 20.0f;
         w.U(kUnit).Pursues = false;
       },
       Cand(29, kEnemy)},
      {"reach margin equal to the distance", [](FakeCombatWorld &w) { w.ReachMargin[{1, 2}] = 10.0f; },
       None()},
      {"reach margin just beyond", [](FakeCombatWorld &w) { w.ReachMargin[{1, 2}] = 10.5f; },
       Cand(29, kEnemy)},
      {"holding fire", [](FakeCombatWorld &w) { w.U(kUnit).Holds = true; }, None()},
      {"no line of sight", [](FakeCombatWorld &w) { w.NoSight.insert({1, 2}); }, None()},
      {"radio silence under the rule", [](FakeCombatWorld &w) { w.U(kUnit).Radio = true; },
       None()},
      {"radio silence without the rule",
       [](FakeCombatWorld &w) {
         w.U(kUnit).Radio = true;
         TunableStatics::ReglesActives_TirReflexSilenceRadio = false;
       },
       Cand(29, kEnemy)},
      {"moving towards the enemy",
       [](FakeCombatWorld &w) {
         w.U(kUnit).Moving = true;
         w.U(kUnit).Goal = {50.0f, 40.0f, 0.0f};
       },
       Cand(29, kEnemy)},
      {"an enemy behind a moving unit is ignored",
       [](FakeCombatWorld &w) {
         w.U(kUnit).Moving = true;
         w.U(kUnit).Goal = {-50.0f, 10.0f, 0.0f};
       },
       None()},
      {"an enemy square to the way is ignored",
       [](FakeCombatWorld &w) {
         w.U(kUnit).Moving = true;
         w.U(kUnit).Goal = {0.0f, 30.0f, 7.0f};
       },
       None()},
      {"behind, but the path allows any direction",
       [](FakeCombatWorld &w) {
         w.U(kUnit).Moving = true;
         w.U(kUnit).Goal = {-50.0f, 0.0f, 0.0f};
         w.U(kUnit).AnyDirection = true;
       },
       Cand(29, kEnemy)},
      {"moving onto its own position skips the test",
       [](FakeCombatWorld &w) { w.U(kUnit).Moving = true; }, Cand(29, kEnemy)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CombatFixture fixture;
    c.Setup(fixture.World);
    EXPECT_EQ(fixture.Make().DefenceCandidate(kUnit), c.Expected);
  }
}

TEST(AutomaticCombatChooser, RetreatCandidate) {
  struct Case {
    const char *Name;
    std::function<void(FakeCombatWorld &)> Setup;
    TAutomaticCandidate Expected;
  };
  const Case cases[] = {
      {"a threat within its threat range", [](FakeCombatWorld &) {}, Cand(27, kEnemy)},
      {"on the threat range", [](FakeCombatWorld &w) { w.ThreatRange[{1, 2}] = 10.0f; }, None()},
      {"no movement handler", [](FakeCombatWorld &w) { w.U(kUnit).Handler = false; }, None()},
      {"a threat that cannot engage the unit is dropped, the next one taken",
       [](FakeCombatWorld &w) {
         w.U(kUnit).Threats = {2, 3};
         w.CannotEngage.insert({2, 1});
       },
       Cand(27, kOther)},
      {"a pinned unit keeps every threat",
       [](FakeCombatWorld &w) {
         w.U(kUnit).Threats = {2, 3};
         w.CannotEngage.insert({2, 1});
         w.U(kUnit).Statuses.insert(Status::Pinned);
       },
       Cand(27, kEnemy)},
      {"one it may not retreat from", [](FakeCombatWorld &w) { w.NoRetreat.insert({1, 2}); },
       None()},
      {"no threats", [](FakeCombatWorld &w) { w.U(kUnit).Threats.clear(); }, None()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CombatFixture fixture;
    c.Setup(fixture.World);
    EXPECT_EQ(fixture.Make().RetreatCandidate(kUnit), c.Expected);
  }
}

TEST(AutomaticCombatChooser, AttackTestAndAttackWhileMoving) {
  struct Case {
    const char *Name;
    std::function<void(FakeCombatWorld &)> Setup;
    TAutomaticCandidate Attack;
    TAutomaticCandidate WhileMoving;
  };
  const Case cases[] = {
      {"all tests pass", [](FakeCombatWorld &) {}, Cand(15, kEnemy), Cand(15, kEnemy)},
      {"excluded kind", [](FakeCombatWorld &w) { w.Excluded.insert({2, 0}); }, None(), None()},
      {"the side's kind test answers true", [](FakeCombatWorld &w) { w.SideKind.insert({1, 2}); },
       None(), None()},
      {"the target refuses the side", [](FakeCombatWorld &w) { w.Refuses.insert({2, 1}); },
       None(), None()},
      {"exactly at attack range", [](FakeCombatWorld &w) { w.AttackRange[{1, 2}] = 10.0f; },
       Cand(15, kEnemy), Cand(15, kEnemy)},
      {"beyond attack range", [](FakeCombatWorld &w) { w.AttackRange[{1, 2}] = 9.5f; }, None(),
       None()},
      {"no line of sight", [](FakeCombatWorld &w) { w.NoSight.insert({1, 2}); }, None(), None()},
      {"unarmed", [](FakeCombatWorld &w) { w.U(kUnit).Armed = false; }, Cand(15, kEnemy), None()},
      {"without status 40",
       [](FakeCombatWorld &w) { w.U(kUnit).Statuses.erase(Status::HasWeapons); },
       Cand(15, kEnemy), None()},
      {"pinned", [](FakeCombatWorld &w) { w.U(kUnit).Statuses.insert(Status::Pinned); },
       Cand(15, kEnemy), None()},
      {"a threat it cannot engage", [](FakeCombatWorld &w) { w.CannotEngage.insert({1, 2}); },
       Cand(15, kEnemy), None()},
      {"no threats", [](FakeCombatWorld &w) { w.U(kUnit).Threats.clear(); }, Cand(15, kEnemy),
       None()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CombatFixture fixture;
    c.Setup(fixture.World);
    EXPECT_EQ(fixture.Make().AttackTest(kUnit, kEnemy), c.Attack);
    EXPECT_EQ(fixture.Make().AttackWhileMovingCandidate(kUnit), c.WhileMoving);
  }
}

TEST(AutomaticCombatChooser, AutomaticCombatCandidateFacingThreats) {
  struct Case {
    const char *Name;
    std::function<void(FakeCombatWorld &)> Setup;
    TAutomaticCandidate Expected;
  };
  const auto unableToFight = [](FakeCombatWorld &w) {
    w.U(kUnit).Statuses.erase(Status::MayEngage);
  };
  const auto noDefence = [](FakeCombatWorld &w) { w.U(kUnit).Holds = true; };
  const Case cases[] = {
      {"the automatic-combat byte is clear",
       [](FakeCombatWorld &w) { w.U(kUnit).AutomaticCombat = false; }, None()},
      {"able to fight: defend first", [](FakeCombatWorld &) {}, Cand(29, kEnemy)},
      {"able to fight, no defence: attack", noDefence, Cand(15, kEnemy)},
      {"able to fight, no defence, hidden from the threat's side",
       [&](FakeCombatWorld &w) {
         noDefence(w);
         w.HiddenFrom.insert({1, 2});
       },
       None()},
      {"able to fight, no defence, cannot engage: retreat",
       [&](FakeCombatWorld &w) {
         noDefence(w);
         w.CannotEngage.insert({1, 2});
       },
       Cand(27, kEnemy)},
      {"able to fight, no defence, attack refused: none",
       [&](FakeCombatWorld &w) {
         noDefence(w);
         w.Refuses.insert({2, 1});
       },
       None()},
      {"able to fight, unarmed: nothing to add",
       [&](FakeCombatWorld &w) {
         noDefence(w);
         w.U(kUnit).Armed = false;
       },
       None()},
      {"unable to fight: retreat first", unableToFight, Cand(27, kEnemy)},
      {"pinned: retreat first",
       [](FakeCombatWorld &w) { w.U(kUnit).Statuses.insert(Status::Pinned); }, Cand(27, kEnemy)},
      {"unable to fight, no retreat: defend",
       [&](FakeCombatWorld &w) {
         unableToFight(w);
         w.NoRetreat.insert({1, 2});
       },
       Cand(29, kEnemy)},
      {"unable to fight, no retreat, cannot engage: none",
       [&](FakeCombatWorld &w) {
         unableToFight(w);
         w.NoRetreat.insert({1, 2});
         w.CannotEngage.insert({1, 2});
       },
       None()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CombatFixture fixture;
    c.Setup(fixture.World);
    EXPECT_EQ(fixture.Make().AutomaticCombatCandidate(kUnit), c.Expected);
  }
}

TEST(AutomaticCombatChooser, AnUnseenShooterIsEscapedWithinTwoSeconds) {
  struct Case {
    const char *Name;
    float SinceHit;
    bool Flag;
    bool FirstAlive;
    bool SeesSecond;
    TAutomaticCandidate Expected;
  };
  // The unit knows no enemy; its first attacker is 2, its second 3 (10 to the north).
  const Case cases[] = {
      {"hit 1.8 s ago", 1.8f, false, true, false, Cand(28, kEnemy)},
      {"hit 2 s ago", 2.0f, false, true, false, None()},
      {"the flag says to ignore it", 1.0f, true, true, false, None()},
      {"the first attacker is dead: the unseen second", 1.0f, false, false, false,
       Cand(28, kOther)},
      {"the first attacker is dead: the second is in sight", 1.0f, false, false, true, None()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CombatFixture fixture;
    FakeCombatWorld &w = fixture.World;
    w.U(kUnit).Known.clear();
    w.U(kUnit).MaySupport = false;
    w.Time = 50.0f;
    w.U(kUnit).Damage = {true, 50.0f - c.SinceHit, c.Flag, kEnemy, kOther};
    w.U(kEnemy).Alive = c.FirstAlive;
    if (!c.SeesSecond) {
      w.NoSight.insert({1, 3});
    }
    EXPECT_EQ(fixture.Make().AutomaticCombatCandidate(kUnit), c.Expected);
  }

  // A second attacker out of its own reach is not escaped.
  CombatFixture fixture;
  FakeCombatWorld &w = fixture.World;
  w.U(kUnit).Known.clear();
  w.U(kUnit).MaySupport = false;
  w.U(kUnit).Damage = {true, w.Time - 1.0f, false, TModularUnitId(), kOther};
  w.NoSight.insert({1, 3});
  w.SightRange[{3, 1}] = 9.0f;
  EXPECT_EQ(fixture.Make().AutomaticCombatCandidate(kUnit), None());
}

TEST(AutomaticCombatChooser, SupportsTheAllyWhoseAttackerIsNearestByTheMixedMeasure) {
  CombatFixture fixture;
  FakeCombatWorld &w = fixture.World;
  TunableStatics::DistanceZoneAlerte = 300.0f;
  TunableStatics::DistanceMaxAParcourirPourSupportAttaqueEnnemi = 10.0f; // squared: 100
  TunableStatics::TempsDepuisDernierDegatPourConsiderAttaqueEnnemi = 5.0f;
  w.U(kUnit).Known.clear();
  w.Time = 100.0f;
  // Allies 10 to 13, each attacked by 20 + its number.
  struct Ally {
    std::int32_t Id;
    float AttackerX; // the attacker stands on the x axis
    float Range;     // the unit's weapon range against the attacker
    float HitAt;
  };
  const Ally allies[] = {
      {10, 12.0f, 50.0f, 99.0f}, // L = 144 - 50 = 94
      {11, 10.0f, 5.0f, 99.0f},  // L = 100 - 5 = 95
      {12, 11.0f, 40.0f, 99.0f}, // L = 81: the smallest
      {13, 11.0f, 60.0f, 95.0f}, // L = 61, but its hit is 5 s old: not after now
  };
  for (const Ally &ally : allies) {
    FakeCombatUnit &unit = w.At(ally.Id, 5.0f, 5.0f);
    unit.Statuses = {Status::UnderAttack};
    unit.Damage = {true, ally.HitAt, false, TModularUnitId(), TModularUnitId(ally.Id + 10)};
    w.At(ally.Id + 10, ally.AttackerX, 0.0f);
    w.WeaponRange[{1, ally.Id + 10}] = ally.Range;
    w.Nearby.push_back(ally.Id);
  }
  w.Nearby.push_back(1);
  EXPECT_EQ(fixture.Make().AutomaticCombatCandidate(kUnit), Cand(15, TModularUnitId(22)));
  EXPECT_FLOAT_EQ(w.LastRadius, 300.0f);
  EXPECT_EQ(w.Supporting, std::vector<std::int32_t>{1});

  struct Case {
    const char *Name;
    std::function<void(FakeCombatWorld &)> Setup;
    TAutomaticCandidate Expected;
  };
  const Case cases[] = {
      {"status 21 missing",
       [](FakeCombatWorld &x) { x.U(kUnit).Statuses.erase(Status::MayEngage); }, None()},
      {"the support module refuses", [](FakeCombatWorld &x) { x.U(kUnit).MaySupport = false; },
       None()},
      {"status 1", [](FakeCombatWorld &x) { x.U(kUnit).Statuses.insert(Status::Hidden); }, None()},
      {"status 75", [](FakeCombatWorld &x) { x.U(kUnit).Statuses.insert(Status::Busy); }, None()},
      {"the best ally is not allied: the next",
       [](FakeCombatWorld &x) { x.NotAllied.insert({1, 12}); }, Cand(15, TModularUnitId(20))},
      {"the best ally is not under attack: the next",
       [](FakeCombatWorld &x) { x.U(TModularUnitId(12)).Statuses.clear(); },
       Cand(15, TModularUnitId(20))},
      {"its attacker is no enemy: the next",
       [](FakeCombatWorld &x) { x.NotEnemy.insert({1, 22}); }, Cand(15, TModularUnitId(20))},
      {"no weapon range against it: the next",
       [](FakeCombatWorld &x) { x.WeaponRange[{1, 22}] = 0.0f; }, Cand(15, TModularUnitId(20))},
      {"nothing below the support distance",
       [](FakeCombatWorld &) {
         TunableStatics::DistanceMaxAParcourirPourSupportAttaqueEnnemi = 9.0f;
       },
       None()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TunableStatics::DistanceMaxAParcourirPourSupportAttaqueEnnemi = 10.0f;
    FakeCombatWorld copy = w;
    copy.Supporting.clear();
    c.Setup(copy);
    EXPECT_EQ(Chooser(copy).AutomaticCombatCandidate(kUnit), c.Expected);
    EXPECT_EQ(copy.Supporting.size(), c.Expected.HasUnit() ? 1u : 0u);
  }
}

} // namespace
} // namespace Qelvane::IA
