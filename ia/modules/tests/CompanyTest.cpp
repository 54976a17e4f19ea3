#include "ia/unit/tests/FakeMovementHandler.h"
#include "ia/modules/Company.h"

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/CompanyWorld.h"
#include "ia/modules/tests/CompanyTestPosition.h"
#include "ia/unit/BaseUniteServices.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using CompanyTest::FakeCompanyPosition;


// Records the cohesion factor it is given, and only that slot; -1 until one is set.
class FakeCompanyHandler final : public UnitTest::FakeMovementHandler {
public:
  float Factor = -1.0f;
  std::int32_t FactorWrites = 0;
  void SetSpeedModifier(std::int32_t set, std::int32_t index, float value) override {
    EXPECT_EQ(set, 0);
    EXPECT_EQ(index, TCompany::kCohesionSpeedSlot);
    Factor = value;
    ++FactorWrites;
  }
  float GetSpeedModifier(std::int32_t, std::int32_t) const override { return Factor; }
};

struct FakeMember {
  std::optional<FakeCompanyPosition> Position;
  std::optional<FakeCompanyHandler> Handler;
  std::int32_t Category = 1;
  std::uint32_t Abilities = 0x1F;
  std::optional<std::vector<Vector3>> Route;
  bool Alive = true;
};

// Cells are 100 x 100 squares, columns 0 to 9, on [0, 1000) x [0, 1000).
class FakeCompanyWorld : public ICompanyWorld {
public:
  std::map<std::int32_t, FakeMember> Members;
  std::int32_t Tick = 0;
  std::vector<TModularUnitId> PathRequests;
  // The member queries, in call order, while Logging.
  mutable std::vector<std::string> Log;
  bool Logging = false;
  void Note(const char *what, TModularUnitId unit) const {
    if (Logging) {
      Log.push_back(std::string(what) + " " + std::to_string(unit.GetHandle()));
    }
  }

  FakeMember &Add(std::int32_t handle, Vector3 at) {
    FakeMember &member = Members[handle];
    member.Position.emplace();
    member.Position->Position = at;
    member.Handler.emplace();
    member.Handler->Destination = at;
    return member;
  }
  FakeMember &Of(std::int32_t handle) { return Members.at(handle); }

  const IUnitPosition *PositionOf(TModularUnitId unit) const override {
    Note("position", unit);
    const auto &member = Members.at(unit.GetHandle());
    return member.Position ? &*member.Position : nullptr;
  }
  IUnitMovementHandler *MovementHandlerOf(TModularUnitId unit) const override {
    Note("handler", unit);
    auto &member = const_cast<FakeMember &>(Members.at(unit.GetHandle()));
    return member.Handler ? &*member.Handler : nullptr;
  }
  std::uint32_t MovementAbilitiesOf(TModularUnitId unit) const override {
    return Members.at(unit.GetHandle()).Abilities;
  }
  std::int32_t CategoryOf(TModularUnitId unit) const override {
    Note("category", unit);
    return Members.at(unit.GetHandle()).Category;
  }
  bool RouteOf(TModularUnitId unit, evector<Vector3> &route) const override {
    route.ClearKeepingStorage();
    const auto &member = Members.at(unit.GetHandle());
    if (!member.Route) {
      return false;
    }
    for (const Vector3 &point : *member.Route) {
      route.push_back(point);
    }
    return true;
  }
  bool HasUnitFlag(TModularUnitId unit, std::uint32_t flag) const override {
    return flag == 26 && unit.GetHandle() == 3;
  }
  const TTeam *SideOf(TModularUnitId) const override { return nullptr; }
  bool IsAlive(TModularUnitId unit) const override { return Members.at(unit.GetHandle()).Alive; }
  void RecomputeGroupPath(TModularUnitId unit) override { PathRequests.push_back(unit); }
  std::int32_t GetCurrentTick() const override { return Tick; }
  std::int32_t GetCellIndexAt(float x, float y) const override {
    Note("cell", TModularUnitId(std::int32_t(x)));
    if (x < 0.0f || y < 0.0f || x >= 1000.0f || y >= 1000.0f) {
      return -1;
    }
    return std::int32_t(x / 100.0f) + 10 * std::int32_t(y / 100.0f);
  }
  Vector2 GetCellCentre(std::int32_t cell) const override {
    return {float(cell % 10) * 100.0f + 50.0f, float(cell / 10) * 100.0f + 50.0f};
  }
};

class FakeCompanyLabel : public ICompanyLabel {
public:
  struct Post {
    Vector3 Position;
    Vector3 Direction;
    std::int32_t State;
  };
  std::vector<Post> Posts;
  void Update(const Vector3 &position, const Vector3 &direction, std::int32_t state) override {
    Posts.push_back({position, direction, state});
  }
};

// A member kind whose companies spread over a radius of 1: radius 2 halved, scale 1.
struct CompanyFixture {
  FakeCompanyWorld World;
  TUniteDescriptor Kind;
  CompanyFixture() {
    Kind.Radius = 2.0f;
    Kind.Scale = 1.0f;
  }
  TCompany Make() { return TCompany(TModularUnitId(100), &Kind, World); }
};

TEST(Company, StartsEmptyWithCellsUnsetAndTheWorldTick) {
  CompanyFixture fixture;
  fixture.World.Tick = 17;
  TCompany company = fixture.Make();
  EXPECT_FLOAT_EQ(company.GetSpreadRadius(), 1.0f);
  EXPECT_FLOAT_EQ(company.GetSpreadRadiusSquared(), 1.0f);
  EXPECT_EQ(company.GetCurrentCell(), -1);
  EXPECT_EQ(company.GetPreviousCell(), -1);
  EXPECT_EQ(company.GetMovingTargetCell(), -1);
  EXPECT_EQ(company.GetCommonCategory(), 5);
  EXPECT_EQ(company.GetPendingCategory(), 5);
  EXPECT_EQ(company.GetStopTick(), 17);
  EXPECT_TRUE(company.IsAllMobile());
  EXPECT_EQ(company.GetMovementAbilities(), 0u);
  EXPECT_FALSE(company.GetFirstUnit().IsValid());
  EXPECT_EQ(company.GetSide(), nullptr);
  EXPECT_FLOAT_EQ(TCompany(TModularUnitId(1), nullptr, fixture.World).GetSpreadRadius(), 0.0f);
}

TEST(Company, ThePassRunsEachStepOverAllCompaniesBeforeTheNext) {
  CompanyFixture fixture;
  fixture.World.Add(1, {100.0f, 0.0f, 0.0f});
  fixture.World.Add(2, {200.0f, 0.0f, 0.0f});
  TCompany first = fixture.Make();
  TCompany second = fixture.Make();
  first.AddUnit(TModularUnitId(1));
  second.AddUnit(TModularUnitId(2));
  fixture.World.Logging = true;
  TCompany *const companies[] = {&first, &second};
  TCompany::RunCompanyPass(companies);
  const std::vector<std::string> expected = {
      "position 1", "position 2",                           // centres
      "position 1", "handler 1", "position 2", "handler 2", // cohesion
      "cell 100",   "cell 200",                             // cells (by centre x)
      "handler 1",  "handler 2",                            // moving
      "category 1", "category 2",                           // categories
  };
  EXPECT_EQ(fixture.World.Log, expected);
}

TEST(Company, CentreSkipsMembersWithoutPositionAndFeedsTheLabel) {
  CompanyFixture fixture;
  fixture.World.Add(1, {0.0f, 0.0f, 0.0f}).Position->State = 1;
  fixture.World.Add(2, {4.0f, 2.0f, 6.0f}).Position->State = 3;
  fixture.World.Add(3, {99.0f, 99.0f, 99.0f}).Position.reset();
  TCompany company = fixture.Make();
  FakeCompanyLabel label;
  company.SetLabel(&label, {7.0f, 8.0f, 9.0f});
  ASSERT_EQ(label.Posts.size(), 1u);
  EXPECT_EQ(label.Posts[0].State, 2);
  EXPECT_FLOAT_EQ(label.Posts[0].Position.x, 7.0f);
  EXPECT_FLOAT_EQ(company.GetPosition().y, 8.0f);
  for (std::int32_t unit : {1, 2, 3}) {
    company.AddUnit(TModularUnitId(unit));
  }
  label.Posts.clear();
  EXPECT_EQ(company.UpdateCentreAndLabel(), 3);
  EXPECT_FLOAT_EQ(company.GetCentre().x, 2.0f);
  EXPECT_FLOAT_EQ(company.GetCentre().y, 1.0f);
  EXPECT_FLOAT_EQ(company.GetCentre().z, 3.0f);
  EXPECT_FLOAT_EQ(company.GetPosition().x, 2.0f);
  ASSERT_EQ(label.Posts.size(), 1u);
  EXPECT_EQ(label.Posts[0].State, 3 + 65536);
  EXPECT_FLOAT_EQ(label.Posts[0].Direction.x, 1.0f);
  EXPECT_FLOAT_EQ(label.Posts[0].Direction.y, 0.0f);
  EXPECT_EQ(company.TakeLabel(), &label);
  EXPECT_EQ(company.TakeLabel(), nullptr);

  TCompany lonely = fixture.Make();
  EXPECT_EQ(lonely.UpdateCentreAndLabel(), 0);
  EXPECT_FLOAT_EQ(lonely.GetCentre().x, 0.0f);
}

// Members on the x axis; the centre is their average. Each row: where the member stands and
// goes, and the factor it ends with (-1: untouched).
TEST(Company, KeepTogetherHurriesLaggersAndSlowsLeaders) {
  struct Case {
    const char *Name;
    float At;
    Vector3 Goes;
    float Factor;
  };
  // The partner stands at 0, so the centre is at half the member's position.
  const Case cases[] = {
      {"on the radius", 2.0f, {10.0f, 0.0f, 0.0f}, 1.0f},
      {"within the radius", 1.0f, {10.0f, 0.0f, 0.0f}, 1.0f},
      {"lagging: the centre lies ahead", -4.0f, {10.0f, 0.0f, 0.0f}, 1.5f},
      {"ahead: the centre lies behind", 4.0f, {10.0f, 0.0f, 0.0f}, 0.5f},
      {"perpendicular counts as lagging", 4.0f, {4.0f, 5.0f, 0.0f}, 1.5f},
      {"destination is its own position", 4.0f, {4.0f, 0.0f, 0.0f}, -1.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    CompanyFixture fixture;
    fixture.World.Add(1, {0.0f, 0.0f, 0.0f});
    FakeMember &member = fixture.World.Add(2, {c.At, 0.0f, 0.0f});
    TCompany company = fixture.Make();
    company.AddUnit(TModularUnitId(1));
    company.AddUnit(TModularUnitId(2));
    member.Handler->Factor = -1.0f;
    member.Handler->Destination = c.Goes;
    company.KeepTogether();
    EXPECT_FLOAT_EQ(member.Handler->Factor, c.Factor);
  }
}

TEST(Company, KeepTogetherStopsAtAMemberWithoutPositionAndSkipsIdleHandlers) {
  CompanyFixture fixture;
  fixture.World.Add(1, {0.0f, 0.0f, 0.0f});
  fixture.World.Add(2, {9.0f, 0.0f, 0.0f}).Position.reset();
  fixture.World.Add(3, {-8.0f, 0.0f, 0.0f}).Handler->Destination = {20.0f, 0.0f, 0.0f};
  FakeMember &idle = fixture.World.Add(4, {8.0f, 0.0f, 0.0f});
  idle.Handler->Active = false;
  TCompany company = fixture.Make();
  for (std::int32_t unit : {1, 3, 4}) {
    company.AddUnit(TModularUnitId(unit));
  }
  FakeCompanyHandler &lagger = *fixture.World.Of(3).Handler;
  EXPECT_FLOAT_EQ(lagger.Factor, 1.5f);
  EXPECT_EQ(idle.Handler->FactorWrites, 0);

  // A member without a place stops the pass: the members after it keep their factor.
  company.AddUnit(TModularUnitId(2));
  lagger.Factor = -1.0f;
  company.RemoveUnit(TModularUnitId(3));
  company.AddUnit(TModularUnitId(3));
  lagger.Factor = -1.0f;
  company.KeepTogether();
  EXPECT_FLOAT_EQ(lagger.Factor, -1.0f);
  EXPECT_FLOAT_EQ(fixture.World.Of(1).Handler->Factor, 1.0f);
}

TEST(Company, TheFirstValidCellSetsBothCellsAndOffMapKeepsTheLast) {
  CompanyFixture fixture;
  FakeMember &member = fixture.World.Add(1, {-5.0f, 5.0f, 0.0f});
  TCompany company = fixture.Make();
  company.AddUnit(TModularUnitId(1));
  EXPECT_EQ(company.GetCurrentCell(), -1);

  member.Position->Position = {150.0f, 250.0f, 0.0f};
  company.UpdateCentreAndLabel();
  company.UpdateCell();
  EXPECT_EQ(company.GetCurrentCell(), 21);
  EXPECT_EQ(company.GetPreviousCell(), 21);
  EXPECT_FLOAT_EQ(company.GetCellCentre().x, 150.0f);
  EXPECT_FLOAT_EQ(company.GetCellCentre().y, 250.0f);

  member.Position->Position = {350.0f, 250.0f, 0.0f};
  company.UpdateCentreAndLabel();
  company.UpdateCell();
  EXPECT_EQ(company.GetCurrentCell(), 23);
  EXPECT_EQ(company.GetPreviousCell(), 21);

  member.Position->Position = {5000.0f, 250.0f, 0.0f};
  company.UpdateCentreAndLabel();
  company.UpdateCell();
  EXPECT_EQ(company.GetCurrentCell(), 23);
  EXPECT_EQ(company.GetPreviousCell(), 21);
  EXPECT_FLOAT_EQ(company.GetCellCentre().x, 350.0f);
}

TEST(Company, MovingCopiesTheFirstRouteAndStoppingNotesTheTick) {
  CompanyFixture fixture;
  fixture.World.Add(1, {0.0f, 0.0f, 0.0f}).Route = std::vector<Vector3>{{1.0f, 2.0f, 3.0f}};
  FakeMember &mover = fixture.World.Add(2, {0.0f, 0.0f, 0.0f});
  mover.Route = std::vector<Vector3>{{10.0f, 0.0f, 0.0f}, {450.0f, 120.0f, 0.0f}};
  TCompany company = fixture.Make();
  company.AddUnit(TModularUnitId(1));
  company.AddUnit(TModularUnitId(2));
  EXPECT_FALSE(company.IsMoving());

  mover.Handler->Moving = true;
  mover.Handler->Destination = {450.0f, 120.0f, 0.0f};
  fixture.World.Tick = 40;
  company.UpdateMoving();
  EXPECT_TRUE(company.IsMoving());
  ASSERT_EQ(company.GetRoute().size(), 1u);
  EXPECT_FLOAT_EQ(company.GetRoute()[0].y, 2.0f);
  EXPECT_EQ(company.GetMovingTargetCell(), 14);
  EXPECT_EQ(company.GetStopTick(), 0);

  mover.Handler->Moving = false;
  fixture.World.Tick = 55;
  company.UpdateMoving();
  EXPECT_FALSE(company.IsMoving());
  EXPECT_EQ(company.GetStopTick(), 55);

  // Starting again without routes empties the copy and leaves no target cell.
  fixture.World.Of(1).Route.reset();
  mover.Route.reset();
  mover.Handler->Moving = true;
  company.UpdateMoving();
  EXPECT_TRUE(company.GetRoute().empty());
  EXPECT_EQ(company.GetMovingTargetCell(), -1);
}

TEST(Company, CommonCategoryAndPendingCategory) {
  CompanyFixture fixture;
  fixture.World.Add(1, {}).Category = 2;
  fixture.World.Add(2, {}).Category = 3;
  TCompany company = fixture.Make();
  company.UpdateCommonCategory();
  EXPECT_EQ(company.GetCommonCategory(), 5);
  EXPECT_TRUE(fixture.World.PathRequests.empty());

  company.SetPendingCategory(2);
  company.AddUnit(TModularUnitId(1));
  EXPECT_EQ(company.GetCommonCategory(), 2);
  EXPECT_EQ(company.GetPendingCategory(), 5);
  ASSERT_EQ(fixture.World.PathRequests.size(), 1u);
  EXPECT_EQ(fixture.World.PathRequests[0], TModularUnitId(1));

  // Mixed kinds change nothing.
  company.AddUnit(TModularUnitId(2));
  EXPECT_EQ(company.GetCommonCategory(), 2);
}

TEST(Company, MovementAbilitiesAreSharedAndAnImmobileMemberStopsTheScan) {
  CompanyFixture fixture;
  fixture.World.Add(1, {}).Abilities = 0x1B;
  fixture.World.Add(2, {}).Abilities = 0x0E;
  FakeMember &dead = fixture.World.Add(3, {});
  dead.Abilities = 0;
  dead.Alive = false;
  fixture.World.Add(4, {}).Handler.reset();
  TCompany company = fixture.Make();
  company.AddUnit(TModularUnitId(1));
  company.AddUnit(TModularUnitId(2));
  company.AddUnit(TModularUnitId(3));
  EXPECT_TRUE(company.IsAllMobile());
  EXPECT_EQ(company.GetMovementAbilities(), 0x0Au);
  company.AddUnit(TModularUnitId(4));
  EXPECT_FALSE(company.IsAllMobile());
  EXPECT_EQ(company.GetMovementAbilities(), 0x1u);
}

TEST(Company, RemovingKeepsMemberOrderAndFillsTheRosterFromItsEnd) {
  CompanyFixture fixture;
  TCompany company = fixture.Make();
  for (std::int32_t unit : {1, 2, 3, 4}) {
    fixture.World.Add(unit, {});
    company.AddUnit(TModularUnitId(unit));
    company.ReportDefence(TModularUnitId(unit));
  }
  company.ReportDefence(TModularUnitId(2));
  company.RemoveUnit(TModularUnitId(2));
  EXPECT_EQ(company.GetUnits(),
            (evector<TModularUnitId>{TModularUnitId(1), TModularUnitId(3), TModularUnitId(4)}));
  EXPECT_EQ(company.GetDefenceRoster(),
            (evector<TModularUnitId>{TModularUnitId(1), TModularUnitId(4), TModularUnitId(3)}));
  EXPECT_EQ(company.GetFirstUnit(), TModularUnitId(1));
  EXPECT_TRUE(company.HasUnitWithFlag(26));
  company.RemoveUnit(TModularUnitId(3));
  EXPECT_FALSE(company.HasUnitWithFlag(26));
}

// The tuning values the damage memory reads, restored after each case.
struct DamageTuning {
  std::int32_t Window = TunableStatics::TempsMemoireDamageRecu;
  bool Suppression = TunableStatics::TypeDommagePourChoixTerrainIsSuppression;
  ~DamageTuning() {
    TunableStatics::TempsMemoireDamageRecu = Window;
    TunableStatics::TypeDommagePourChoixTerrainIsSuppression = Suppression;
  }
};

TEST(Company, TheFiftyFirstDamageRecordOverwritesTheFirst) {
  DamageTuning tuning;
  TunableStatics::TempsMemoireDamageRecu = 1000;
  TunableStatics::TypeDommagePourChoixTerrainIsSuppression = false;
  CompanyFixture fixture;
  TCompany company = fixture.Make();
  company.RecordDamage(1000.0f, 2, 7);
  for (std::int32_t i = 0; i < 49; ++i) {
    company.RecordDamage(1.0f, 2, 3);
  }
  std::array<float, 25> sums{};
  company.SumRecentDamage(sums);
  EXPECT_FLOAT_EQ(sums[7], 1000.0f);
  EXPECT_FLOAT_EQ(sums[3], 49.0f);

  company.RecordDamage(1.0f, 2, 3);
  sums = {};
  company.SumRecentDamage(sums);
  EXPECT_FLOAT_EQ(sums[7], 0.0f);
  EXPECT_FLOAT_EQ(sums[3], 50.0f);
}

TEST(Company, RecentDamageCountsOneKindWithinTheWindow) {
  DamageTuning tuning;
  CompanyFixture fixture;
  TCompany company = fixture.Make();
  fixture.World.Tick = 10;
  company.RecordDamage(4.0f, 2, 0);
  company.RecordDamage(8.0f, 1, 0);
  fixture.World.Tick = 30;
  company.RecordDamage(16.0f, 2, 5);
  company.RecordDamage(32.0f, 1, 24);
  company.RecordDamage(64.0f, 2, 25);  // no such cell: ignored
  company.RecordDamage(128.0f, 2, -1); // no such cell: ignored
  fixture.World.Tick = 40;

  struct Case {
    std::int32_t Window;
    bool Suppression;
    float Cell0;
    float Cell5;
    float Cell24;
  };
  const Case cases[] = {
      {1000, false, 4.0f, 16.0f, 0.0f}, // window longer than the match: all physical hits
      {1000, true, 8.0f, 0.0f, 32.0f},  // suppression only
      {10, false, 0.0f, 16.0f, 0.0f},   // starts at tick 30: the older hits stop the walk
      {11, false, 0.0f, 16.0f, 0.0f},
      {30, false, 4.0f, 16.0f, 0.0f},   // starts at tick 10: included
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Window);
    TunableStatics::TempsMemoireDamageRecu = c.Window;
    TunableStatics::TypeDommagePourChoixTerrainIsSuppression = c.Suppression;
    std::array<float, 25> sums{};
    sums[0] = 0.5f;
    company.SumRecentDamage(sums);
    EXPECT_FLOAT_EQ(sums[0], 0.5f + c.Cell0);
    EXPECT_FLOAT_EQ(sums[5], c.Cell5);
    EXPECT_FLOAT_EQ(sums[24], c.Cell24);
  }
}

} // namespace
} // namespace Qelvane::IA
