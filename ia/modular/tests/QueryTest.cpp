#include "ia/modular/Query.h"
#include "ia/modular/UnitQueryFacts.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/world/GeoDBWithTimer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::FakePosition;
using UnitTest::RecordingTeam;

class FakeDamageFacts final : public IDamageModuleFacts {
public:
  float GetDamage() const override { return Damage; }
  float GetMaxDamage() const override { return Max; }
  std::uint8_t GetRoutStatus() const override { return Rout; }
  float GetStress() const override { return Stress; }
  float Damage = 0.0f;
  float Max = 100.0f;
  std::uint8_t Rout = 0;
  float Stress = 0.0f;
};

// Facts given per unit by the test.
class FakeFacts final : public TUnitQueryFacts {
public:
  std::int32_t GetExperienceLevel(const TBaseUnite &unit) const override {
    return Find(Levels, unit, 0);
  }
  std::int32_t GetSupplyPercentage(const TBaseUnite &unit, std::int32_t) const override {
    return Find(Supply, unit, 0);
  }
  const IDamageModuleFacts *GetDamageModule(const TBaseUnite &unit) const override {
    auto found = Damage.find(&unit);
    return found != Damage.end() ? found->second : nullptr;
  }
  std::int32_t GetArmourIdentifier(const TBaseUnite &unit) const override {
    return Find(Armour, unit, 0);
  }
  template <class Map> static std::int32_t Find(const Map &map, const TBaseUnite &unit, int otherwise) {
    auto found = map.find(&unit);
    return found != map.end() ? found->second : otherwise;
  }
  std::map<const TBaseUnite *, std::int32_t> Levels, Supply, Armour;
  std::map<const TBaseUnite *, const IDamageModuleFacts *> Damage;
};

// A query that answers as told and counts its calls.
class CountingQuery final : public TQuery {
public:
  explicit CountingQuery(bool answer) : Answer(answer) {}
  bool KeepUnit(const TBaseUnite &) const override {
    ++Calls;
    return Answer;
  }
  bool Answer;
  mutable int Calls = 0;
};

class Queries : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    TUnitQueryFacts::Install(&Facts);
  }
  void TearDown() override {
    TUnitQueryFacts::Install(nullptr);
    UnitWorld::TearDown();
  }
  TBaseUnite &Unit(TTeam *team = nullptr) {
    Units.push_back(std::make_unique<TBaseUnite>(true));
    TBaseUnite &unit = *Units.back();
    unit.SetPositionModule(new FakePosition(), true);
    if (team != nullptr) {
      unit.SetTeam(team);
    }
    return unit;
  }
  RecordingTeam &Side(std::int32_t number, std::int32_t alliance) {
    Sides.push_back(std::make_unique<RecordingTeam>(number, alliance));
    return *Sides.back();
  }
  // Queries are counted: the test holds each through a reference, as a script would.
  template <class Q> TQueryRef Hold(Q *query) { return TQueryRef(query); }
  FakeFacts Facts;
  std::vector<std::unique_ptr<RecordingTeam>> Sides;
};

TEST_F(Queries, ComparisonKindsAreSignedAndUnknownKindsKeepAll) {
  struct Case {
    std::int32_t Kind, Unit, Value;
    bool Kept;
  };
  const Case cases[] = {
      {0, 3, 3, true},   {0, 3, 4, false}, {1, 3, 4, true},   {1, 3, 3, false},
      {2, 3, 3, true},   {2, -1, 0, false}, {3, -1, 0, true}, {3, 1, 0, false},
      {4, 1, 0, true},   {4, 0, 0, false}, {5, -5, -4, true}, {5, -4, -4, false},
      {6, 0, 9, true},   {-1, 0, 9, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CompareForQuery(c.Kind, c.Unit, c.Value), c.Kept)
        << c.Kind << " " << c.Unit << " " << c.Value;
  }
}

TEST_F(Queries, EmptyAndKeepsAllEmptyOrKeepsNoneAndBothStopEarly) {
  TBaseUnite &unit = Unit();
  TQueryRef emptyAnd = Hold(new TQueryAnd(evector<TQuery *>()));
  TQueryRef emptyOr = Hold(new TQueryOr(evector<TQuery *>()));
  EXPECT_TRUE(emptyAnd->KeepUnit(unit));
  EXPECT_FALSE(emptyOr->KeepUnit(unit));

  auto *yes = new CountingQuery(true);
  auto *no = new CountingQuery(false);
  TQueryRef holdYes = Hold(yes), holdNo = Hold(no);
  TQueryRef both = Hold(new TQueryAnd({no, yes}));
  TQueryRef either = Hold(new TQueryOr({yes, no}));
  EXPECT_FALSE(both->KeepUnit(unit));
  EXPECT_TRUE(either->KeepUnit(unit));
  EXPECT_EQ(yes->Calls, 1) << "And stopped at the refusal, Or at the first yes";
  EXPECT_EQ(no->Calls, 1);

  TQueryRef negated = Hold(MakeQueryNot(no));
  EXPECT_TRUE(negated->KeepUnit(unit));
  EXPECT_EQ(MakeQueryNot(nullptr), nullptr) << "Not of nothing is refused";
}

TEST_F(Queries, CompositesKeepTheirQueriesAliveAfterTheScriptLetsGo) {
  TBaseUnite &unit = Unit();
  TQueryRef composite;
  {
    TQueryRef inner = Hold(new CountingQuery(true));
    composite = Hold(new TQueryAnd({inner.Get()}));
    EXPECT_EQ(inner->GetRefCount(), 2);
  }
  EXPECT_TRUE(composite->KeepUnit(unit)) << "the inner query lives on in the And (asan)";
}

TEST_F(Queries, ExperienceAndSupplyCompareWithTheOverridableValue) {
  TBaseUnite &veteran = Unit();
  TBaseUnite &recruit = Unit();
  Facts.Levels[&veteran] = 3;
  TQueryRef anyLevel = Hold(new TQueryExpLvl(2));
  EXPECT_TRUE(anyLevel->KeepUnit(veteran));
  EXPECT_TRUE(anyLevel->KeepUnit(recruit)) << "level >= 0 keeps every unit";

  class AtLeastTwo final : public TQueryExpLvl {
  public:
    AtLeastTwo() : TQueryExpLvl(2) {}
    std::int32_t ComparisonValue() const override { return 2; }
  };
  TQueryRef atLeastTwo = Hold(new AtLeastTwo());
  EXPECT_TRUE(atLeastTwo->KeepUnit(veteran));
  EXPECT_FALSE(atLeastTwo->KeepUnit(recruit));

  // Fuel at 0 and no fuel at all both compare equal to 0.
  Facts.Supply[&veteran] = 40;
  TQueryRef emptyTank = Hold(new TQueryOnSupply(0, 0));
  EXPECT_FALSE(emptyTank->KeepUnit(veteran));
  EXPECT_TRUE(emptyTank->KeepUnit(recruit));

  // Health: the damage module's remaining share in percent, 100 without one.
  FakeDamageFacts hurt;
  hurt.Damage = 25.5f;
  Facts.Damage[&veteran] = &hurt;
  TQueryOnSupply health(0, TQueryOnSupply::kHealthKind);
  EXPECT_EQ(health.SupplyValue(veteran), 74);
  EXPECT_EQ(health.SupplyValue(recruit), 100);
  EXPECT_EQ(TQueryOnSupply(0, 9).SupplyValue(veteran), 0) << "unknown kinds give 0";
  Facts.Damage.clear();
}

TEST_F(Queries, ArmourMaskUsesTheIdentifierModulo32) {
  TQueryRef query = Hold(new TQueryBlindageId((1u << 0) | (1u << 31)));
  for (std::int32_t armour : {0, 31, 32, 63, 1, 30, 33, 62}) {
    TBaseUnite &unit = Unit();
    Facts.Armour[&unit] = armour;
    const bool expected = armour % 32 == 0 || armour % 32 == 31;
    EXPECT_EQ(query->KeepUnit(unit), expected) << armour;
  }
}

TEST_F(Queries, DamageStateQueriesKeepUnitsWithoutDamageModule) {
  TBaseUnite &bare = Unit();
  TBaseUnite &calm = Unit();
  TBaseUnite &shaken = Unit();
  FakeDamageFacts calmFacts, shakenFacts;
  shakenFacts.Rout = 1;
  shakenFacts.Stress = 0.5f;
  Facts.Damage[&calm] = &calmFacts;
  Facts.Damage[&shaken] = &shakenFacts;
  TQueryRef rout = Hold(new TQueryOnDerouteStatus());
  TQueryRef stress = Hold(new TQueryOnStress());
  for (const TQueryRef &query : {rout, stress}) {
    EXPECT_TRUE(query->KeepUnit(bare));
    EXPECT_FALSE(query->KeepUnit(calm));
    EXPECT_TRUE(query->KeepUnit(shaken));
  }
  TQueryRef behaviour = Hold(new TQueryOnIAComportementType(0));
  EXPECT_FALSE(behaviour->KeepUnit(bare)) << "no strategic-AI module: not kept";
  Facts.Damage.clear();
}

TEST_F(Queries, TeamQueries) {
  RecordingTeam &blue = Side(0, 0);
  RecordingTeam &friendly = Side(1, 0);
  RecordingTeam &red = Side(2, 1);
  TBaseUnite &teamless = Unit();
  TBaseUnite &ours = Unit(&blue);
  TBaseUnite &ally = Unit(&friendly);
  TBaseUnite &enemy = Unit(&red);
  struct Case {
    const char *Name;
    TQueryRef Query;
    std::vector<bool> Kept; // teamless, ours, ally, enemy
  };
  const Case cases[] = {
      {"equal none", Hold(new TQueryTeamEqual(nullptr)), {true, false, false, false}},
      {"different none", Hold(new TQueryTeamDifferent(nullptr)), {false, true, true, true}},
      {"equal blue", Hold(new TQueryTeamEqual(&blue)), {false, true, false, false}},
      {"different blue", Hold(new TQueryTeamDifferent(&blue)), {true, false, true, true}},
      {"allied blue", Hold(new TQueryTeamAllie(&blue)), {false, true, true, false}},
      {"enemy blue", Hold(new TQueryTeamEnnemi(&blue)), {false, false, false, true}},
      {"allied none", Hold(new TQueryTeamAllie(nullptr)), {false, false, false, false}},
  };
  for (const Case &c : cases) {
    std::vector<bool> kept;
    for (TBaseUnite *unit : {&teamless, &ours, &ally, &enemy}) {
      kept.push_back(c.Query->KeepUnit(*unit));
    }
    EXPECT_EQ(kept, c.Kept) << c.Name;
  }
}

TEST_F(Queries, FlagQueriesTestEveryWord) {
  TBaseUnite &unit = Unit();
  unit.SetFlags([] {
    TFlagSet flags;
    flags.SetFromList({3, 40, 127});
    return flags;
  }());
  auto set = [](std::initializer_list<std::uint32_t> bits) {
    TFlagSet flags;
    flags.SetFromList(bits);
    return flags;
  };
  EXPECT_TRUE(TQueryRef(new TQueryAllFlags(set({3, 127})))->KeepUnit(unit));
  EXPECT_FALSE(TQueryRef(new TQueryAllFlags(set({3, 126})))->KeepUnit(unit));
  EXPECT_TRUE(TQueryRef(new TQueryAnyFlags(set({1, 40})))->KeepUnit(unit));
  EXPECT_FALSE(TQueryRef(new TQueryAnyFlags(set({1, 126})))->KeepUnit(unit));
  EXPECT_TRUE(TQueryRef(new TQueryAllFlags(TFlagSet()))->KeepUnit(unit));
  EXPECT_FALSE(TQueryRef(new TQueryAnyFlags(TFlagSet()))->KeepUnit(unit));
}

TEST_F(Queries, FindUnitesKeepsTheFiltersUnitsInQueryOrder) {
  RecordingTeam &blue = Side(0, 0);
  RecordingTeam &red = Side(1, 1);
  TGeoDBWithTimer db(0.0f, 0.0f, 300000.0f, 300000.0f);
  std::vector<TBaseUnite *> units;
  for (int i = 0; i < 6; ++i) {
    TBaseUnite &unit = Unit(i % 2 == 0 ? &blue : &red);
    unit.GetPositionModule()->SetPosition({1000.0f + 100.0f * float(i), 1000.0f, 0.0f});
    db.Add(&unit);
    units.push_back(&unit);
  }
  TQueryRef reds = Hold(new TQueryTeamEqual(&red));
  TUnitList found;
  db.FindUnites(1000, 1000, 5000, reds.Get(), found);
  EXPECT_EQ(std::vector<TBaseUnite *>(found.begin(), found.end()),
            (std::vector<TBaseUnite *>{units[1], units[3], units[5]}));
  TUnitList all;
  db.FindUnites(1000, 1000, 5000, nullptr, all);
  EXPECT_EQ(std::vector<TBaseUnite *>(all.begin(), all.end()), units);
}

} // namespace
} // namespace Qelvane::IA
