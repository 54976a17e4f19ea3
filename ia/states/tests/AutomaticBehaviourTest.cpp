#include "ia/states/AutomaticBehaviourChooser.h"
#include "ia/states/CompanyAutomaticDecision.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateId.h"
#include "ia/states/UniteStateKordaneStand.h"
#include "ia/states/tests/RecordingUnitStateServices.h"
#include "ia/states/tests/StateMachineTestSupport.h"
#include "ia/unit/OrderType.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Qelvane::IA::StateMachineTest {
namespace {

// The chooser's answer when nothing fits: identifier 94 with no unit.
constexpr std::int32_t kNoBehaviourChoice = 94;

// Settable answers per unit.
class FakeQueries final : public IAutomaticBehaviourQueries {
public:
  bool HasMovementHandler(const TBaseUnite &) const override { return true; }
  Vector3 GetHoldPosition(const TBaseUnite &unit) const override { return Of(unit).Hold; }
  std::int32_t GetLastOrderType(const TBaseUnite &unit) const override {
    return Of(unit).LastOrder;
  }
  bool HasAutomaticAttackMark(const TBaseUnite &unit) const override { return Of(unit).Mark; }
  void SetAutomaticAttackMark(TBaseUnite &unit, bool on) override { Units[&unit].Mark = on; }
  void SetHoldPosition(TBaseUnite &unit, const Vector3 &position) override {
    Units[&unit].Hold = position;
  }
  std::int32_t GetCategory(const TBaseUnite &unit) const override { return Of(unit).Category; }
  float GetRadius(const TBaseUnite &) const override { return 50.0f; }
  std::int32_t GetDisplayStage(const TBaseUnite &unit) const override { return Of(unit).Stage; }
  bool HasEngagedTurret(const TBaseUnite &unit) const override { return Of(unit).Engaged; }
  bool IsValidLandingPoint(const Vector3 &) const override { return true; }
  bool HasCompany(const TBaseUnite &) const override { return true; }
  evector<TBaseUnite *> GetCompanyUnits(TBaseUnite &) const override { return Members; }
  void GetCompanyFuel(const TBaseUnite &, float &capacity, float &current) const override {
    capacity = 100.0f;
    current = Fuel;
  }
  std::int32_t GetPhysicalStep(const TBaseUnite &unit) const override { return Of(unit).Step; }
  std::int32_t GetCompanyCategory(const TBaseUnite &) const override { return CompanyCategory; }
  evector<TBaseUnite *> GetUnitsWithin(const Vector3 &, float) const override { return Near; }
  float GetHexagonSize() const override { return 1000.0f; }
  TSupplyModuleView GetSupplyModule(const TBaseUnite &unit) const override {
    return Of(unit).Supply;
  }

  struct Unit {
    Vector3 Hold{};
    std::int32_t LastOrder = TOrderType::Move;
    bool Mark = false;
    std::int32_t Category = 0;
    std::int32_t Stage = 1;
    bool Engaged = false;
    std::int32_t Step = 0;
    TSupplyModuleView Supply;
  };
  const Unit &Of(const TBaseUnite &unit) const {
    static const Unit none;
    auto found = Units.find(&unit);
    return found != Units.end() ? found->second : none;
  }
  std::map<const TBaseUnite *, Unit> Units;
  evector<TBaseUnite *> Members;
  evector<TBaseUnite *> Near;
  float Fuel = 100.0f;
  std::int32_t CompanyCategory = 1;
};

class RecordingCompany final : public ICompanyForAutomaticBehaviour {
public:
  evector<TBaseUnite *> GetMembers() const override { return Members; }
  Vector3 GetCentre() const override { return {1.0f, 2.0f, 3.0f}; }
  Vector3 GetCurrentCellCentre() const override { return {500.0f, 600.0f, 9.0f}; }
  bool FindEscapeCell(const Vector3 &, Vector3 &) const override { return false; }
  void SetPendingCategory(std::int32_t category) override { Pending = category; }
  evector<QelPair<TBaseUnite *, Vector3>> MoveMembersTogether(const Vector3 &point, TBaseUnite *,
                                                              bool) override {
    Moves.push_back(point);
    evector<QelPair<TBaseUnite *, Vector3>> places;
    for (TBaseUnite *member : Members) {
      places.push_back({member, point});
    }
    return places;
  }
  evector<TBaseUnite *> Members;
  std::vector<Vector3> Moves;
  std::int32_t Pending = 0;
};

class AutomaticBehaviour : public StateMachineWorld {
protected:
  void SetUp() override {
    StateMachineWorld::SetUp();
    Services = std::make_unique<RecordingUnitStateServices>();
    Services->AcceptsLowAltitude = true;
    Machine = &MakeMachine();
    Machine->PushNewState(UnitStateId::Stand)->OnEnter();
    Unit = &UnitOf(*Machine);
    Place(*Unit, Vector3{});
    Queries.Members.push_back(Unit);
  }
  void TearDown() override {
    StateMachineWorld::TearDown();
    Services.reset();
  }
  static void Place(TBaseUnite &unit, const Vector3 &point) {
    auto *position = new UnitTest::FakePosition();
    position->Position = point;
    unit.SetPositionModule(position, true);
  }
  TAutomaticCandidate Choose() {
    TAutomaticBehaviourChooser chooser(Queries);
    return chooser.Choose(*Unit);
  }

  std::unique_ptr<RecordingUnitStateServices> Services;
  TStateMachineModule *Machine = nullptr;
  TBaseUnite *Unit = nullptr;
  FakeQueries Queries;
};

TEST_F(AutomaticBehaviour, ReturnsToTheHoldPositionOnlyBeyond5200) {
  Neighbours.Tunables["RetourSurPositionDesRecosActif"] = 1.0f;
  Neighbours.Tunables["RetourSurPositionApresAttackAutoActif"] = 1.0f;
  Queries.Units[Unit].Stage = 0;
  struct Case {
    float Distance;
    std::int32_t Category;
    std::int32_t LastOrder;
    bool Mark;
    std::int32_t Choice;
  };
  const Case cases[] = {
      {5201.0f, 1, TOrderType::Move, false, UnitStateId::MoveAlias1},
      {5200.0f, 1, TOrderType::Move, false, kNoBehaviourChoice},
      {5201.0f, 1, TOrderType::DoNothing, false, kNoBehaviourChoice}, // never ordered
      {5201.0f, 2, TOrderType::Move, false, kNoBehaviourChoice},
      {5201.0f, 2, TOrderType::Move, true, UnitStateId::MoveAlias2},
      {5200.0f, 2, TOrderType::Move, true, kNoBehaviourChoice},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Distance << " " << c.Category << " " << c.Mark);
    FakeQueries::Unit &fields = Queries.Units[Unit];
    fields.Hold = Vector3{c.Distance, 0.0f, 7.0f};
    fields.Category = c.Category;
    fields.LastOrder = c.LastOrder;
    fields.Mark = c.Mark;
    const TAutomaticCandidate choice = Choose();
    EXPECT_EQ(choice.State, c.Choice);
    if (c.Choice == UnitStateId::MoveAlias2) {
      EXPECT_FALSE(Queries.Units[Unit].Mark) << "the return clears the mark";
      EXPECT_EQ(choice.GetUnit(), Unit);
    }
  }
}

TEST_F(AutomaticBehaviour, TakeOffNeedsFuelAnUnhurtCompanyAndAReason) {
  TBaseUnite &supplier = UnitOf(MakeMachine());
  TBaseUnite &member = UnitOf(MakeMachine());
  Queries.Members.push_back(&member);
  struct Case {
    bool InCombat;
    bool Engaged;
    bool SupplierServesIt;
    float Fuel;
    std::int32_t MemberStep;
    bool TakesOff;
  };
  const Case cases[] = {
      {true, false, false, 15.5f, 0, true},
      {true, false, true, 15.5f, 0, true}, // in combat the supplier does not hold it
      {true, false, false, 14.5f, 0, false},
      {true, false, false, 100.0f, 1, false},
      {false, false, false, 100.0f, 0, false}, // nothing to take off for
      {false, true, false, 100.0f, 0, true},
      {false, true, true, 100.0f, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.InCombat << c.Engaged << c.SupplierServesIt << " "
                                      << c.Fuel << " " << c.MemberStep);
    if (c.InCombat) {
      Unit->SetStatusFlag(26);
    } else {
      Unit->ClearStatusFlag(26);
    }
    Queries.Units[Unit].Engaged = c.Engaged;
    Queries.Units[&supplier].Stage = 0;
    Queries.Units[&supplier].Supply.Present = true;
    Queries.Units[&supplier].Supply.Master = true;
    Queries.Units[&supplier].Supply.UnitToSupply = c.SupplierServesIt ? Unit : nullptr;
    Queries.Near.Clear();
    Queries.Near.push_back(&supplier);
    Queries.Fuel = c.Fuel;
    Queries.Units[&member].Step = c.MemberStep;
    TAutomaticBehaviourChooser chooser(Queries);
    const std::optional<TAutomaticCandidate> takeOff = chooser.TakeOffCandidate(*Unit);
    EXPECT_EQ(takeOff.has_value(), c.TakesOff);
    if (takeOff) {
      EXPECT_EQ(takeOff->State, UnitStateId::MoveNearGround);
    }
  }
}

TEST_F(AutomaticBehaviour, LandingAndDescent) {
  TBaseUnite &supplier = UnitOf(MakeMachine());
  TBaseUnite &other = UnitOf(MakeMachine());
  Place(supplier, Vector3{100.0f, 0.0f, 0.0f});
  Place(other, Vector3{0.0f, 100.0f, 0.0f});
  FakeQueries::Unit &supply = Queries.Units[&supplier];
  supply.Supply = {true, true, true, 10.0f, 500.0f, nullptr};
  struct Case {
    std::int32_t Stage;
    bool AcceptsLanding;
    int Blockers; // 0 none, 1 the supplier, 2 the supplier and another unit
    std::uint16_t Choice;
  };
  const Case cases[] = {
      {3, false, 0, UnitStateId::MoveNearGround}, // low altitude, clear: descends
      {2, false, 0, 0},                           // near the ground it stays
      {2, true, 1, UnitStateId::HelicoLand},      // one supplier blocker: lands beside it
      {2, true, 2, 0},                            // two blockers: neither lands nor descends
      {3, true, 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Stage << c.AcceptsLanding << c.Blockers);
    Queries.Units[Unit].Stage = c.Stage;
    Queries.CompanyCategory = c.Stage;
    Services->AcceptsLanding = c.AcceptsLanding;
    supply.Stage = c.Blockers >= 1 ? 1 : 0;
    Queries.Units[&other].Stage = c.Blockers >= 2 ? 2 : 0;
    Queries.Near.Clear();
    Queries.Near.push_back(Unit);
    Queries.Near.push_back(&supplier);
    Queries.Near.push_back(&other);
    TAutomaticBehaviourChooser chooser(Queries);
    const std::optional<TAutomaticCandidate> landing = chooser.LandingCandidate(*Unit);
    EXPECT_EQ(landing ? landing->State : 0, c.Choice);
  }
}

TEST_F(AutomaticBehaviour, CompanyStartsOnlyWhenEveryMemberIsIdle) {
  TStateMachineModule &busy = MakeMachine();
  busy.PushNewState(UnitStateId::Stand)->OnEnter();
  Place(UnitOf(busy), Vector3{});
  RecordingCompany company;
  company.Members.push_back(Unit);
  company.Members.push_back(&UnitOf(busy));
  UnitOf(busy).SetCurrentOrder(TOrderType::Move, Vector3{10.0f, 10.0f, 0.0f}, nullptr,
                               TOrderParams(), 1);
  TCompanyAutomaticDecision decision(company, Queries);
  decision.Decide({UnitStateId::MoveNearGround, Unit->GetId()}, UnitStateId::Stand);
  EXPECT_TRUE(company.Moves.empty()) << "a member busy with an order";

  UnitOf(busy).SetCurrentOrder(TOrderType::DoNothing, Vector3{}, nullptr, TOrderParams(), 1);
  while (busy.GetStates().size() > 1) {
    busy.GetCurrentState()->Finish();
  }
  decision.Decide({UnitStateId::MoveNearGround, Unit->GetId()}, UnitStateId::Stand);
  ASSERT_EQ(company.Moves.size(), 1u);
  EXPECT_EQ(company.Moves[0], (Vector3{500.0f, 600.0f, 0.0f})) << "the current cell's centre";
  EXPECT_EQ(company.Pending, 2);
  EXPECT_EQ(Machine->GetCurrentState()->GetKind(), UnitStateId::MoveNearGround);
  EXPECT_EQ(busy.GetStates()[1]->GetKind(), UnitStateId::InterpretComportementAuto);
}

TEST_F(AutomaticBehaviour, PostAttackReturnNeedsAnotherMarkedMember) {
  Neighbours.Tunables["RetourSurPositionApresAttackAutoActif"] = 1.0f;
  Queries.Units[Unit] = FakeQueries::Unit{};
  Queries.Units[Unit].Stage = 0;
  Queries.Units[Unit].Hold = Vector3{9000.0f, 0.0f, 0.0f};
  Queries.Units[Unit].Mark = true;
  RecordingCompany alone;
  alone.Members.push_back(Unit);
  const TAutomaticCandidate choice = Choose();
  ASSERT_EQ(choice.State, UnitStateId::MoveAlias2);
  TCompanyAutomaticDecision(alone, Queries).Decide(choice, UnitStateId::Stand);
  EXPECT_TRUE(alone.Moves.empty()) << "a company of one never makes the return";

  TStateMachineModule &second = MakeMachine();
  second.PushNewState(UnitStateId::Stand)->OnEnter();
  Place(UnitOf(second), Vector3{});
  Queries.Units[&UnitOf(second)].Hold = Vector3{7000.0f, 1.0f, 0.0f};
  Queries.Units[&UnitOf(second)].Mark = true;
  RecordingCompany pair;
  pair.Members.push_back(Unit);
  pair.Members.push_back(&UnitOf(second));
  TCompanyAutomaticDecision(pair, Queries).Decide(choice, UnitStateId::Stand);
  ASSERT_EQ(pair.Moves.size(), 1u);
  EXPECT_EQ(pair.Moves[0], (Vector3{7000.0f, 1.0f, 0.0f}));
}

} // namespace
} // namespace Qelvane::IA::StateMachineTest
