// Making units from their kinds: where the unit object is made, what its modules receive and in
// which order, the failure path, entering and leaving the world, refreshes, moving modules
// between units and teardown.
#include "ia/modular/ModularUnitMakers.h"
#include "ia/modular/tests/ModularTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;

// A kind of three recording modules "a", "b" and "Position" (a position module when placed).
class CreationKindTest : public ::testing::Test {
protected:
  void Build(bool placed) {
    Kind.Add("A", refptr<TModuleDescriptor>(new RecordingDescriptor("a", Log)));
    Kind.Add("B", refptr<TModuleDescriptor>(new RecordingDescriptor("b", Log)));
    Kind.Add("Position", refptr<TModuleDescriptor>(new RecordingDescriptor("p", Log, placed)));
  }
  TModularUnitInstance *Make(std::int32_t creationKind, TTeam *side = nullptr) {
    TModularUnitDynamicParameters request;
    request.CreationKind = creationKind;
    request.Team = side;
    request.Direction[0] = 1.0f; // heading atan2(1, 0) for the modules, atan2(0, 1) for makers
    return Kind.Create(request, Params, Id, false);
  }
  Strings Log;
  RecordingKind Kind;
  TUnitCreationParameters Params;
  TModularUnitId Id{4u, 0u};
};

TEST_F(CreationKindTest, CreationMakesOwnsLinksThenBindsEveryModuleInKindOrder) {
  Build(false);
  UnitHolder unit(Make(1));
  ASSERT_NE(unit.Unit, nullptr);
  EXPECT_EQ(Log, (Strings{"make a", "make b", "make p", "own a", "own b", "own p", "link a of 3",
                          "link b of 3", "link p of 3", "bind a", "bind b", "bind p"}));
  EXPECT_EQ(unit->GetId(), Id);
  EXPECT_EQ(unit->GetDescriptor(), &Kind);
  EXPECT_EQ(unit->GetBaseUnitFlag(), 0);
  EXPECT_FALSE(unit->IsInWorld());
  EXPECT_EQ(unit->GetActivationReason(), 2);
  auto *a = static_cast<RecordingModule *>(unit->FindModule(TModuleNameToken("A")));
  EXPECT_EQ(a->GetUnitId(), Id);
  EXPECT_EQ(a->Unit, unit.Unit);
}

TEST_F(CreationKindTest, MakersGetThePositionModulesPlaceExceptWhenRestoring) {
  Build(true);
  MakingTeam side;
  struct Case {
    std::int32_t Kind;
    Vector3 Position;
    float Heading;
  };
  const float requestHeading = std::atan2(1.0f, 0.0f);
  for (const Case &c : {Case{15, {10, 20, 0}, 0.5f}, Case{14, {10, 20, 0}, 0.5f},
                        Case{20, {0, 0, 0}, requestHeading}}) {
    UnitHolder unit(Make(c.Kind, &side));
    ASSERT_NE(unit.Unit, nullptr) << c.Kind;
    EXPECT_EQ(Kind.MadePosition, c.Position) << c.Kind;
    EXPECT_EQ(Kind.MadeHeading, c.Heading) << c.Kind;
  }
  // The side's own hooks read the request's place and heading, except the one of kind 14.
  EXPECT_EQ(side.Calls, (Strings{"spawned", "maskorr"}));
  EXPECT_EQ(side.Position, (Vector3{10, 20, 0}));
  EXPECT_EQ(side.Heading, 0.5f);
  EXPECT_EQ(side.Kind, &Kind);
}

TEST_F(CreationKindTest, SideHooksReceiveTheRequestsPlaceAndTheReverseHeading) {
  Build(true);
  MakingTeam side;
  UnitHolder unit(Make(15, &side));
  ASSERT_NE(unit.Unit, nullptr);
  EXPECT_EQ(side.Position, (Vector3{0, 0, 0}));
  EXPECT_EQ(side.Heading, std::atan2(0.0f, 1.0f));
  EXPECT_EQ(unit->GetBaseUnitFlag(), 1);
  EXPECT_NE(side.NetworkableId, nullptr);
}

TEST_F(CreationKindTest, NoUnitObjectUndoesTheModulesLastFirst) {
  Build(false);
  TTeam plainSide(1, 1);
  // Kind 15 is absent: a plain side's spawn hook makes the base unit.
  for (std::int32_t kind : {21, 0, 11}) {
    Log.clear();
    TModularUnitInstance *unit = Make(kind, &plainSide);
    EXPECT_EQ(unit, nullptr) << kind;
    EXPECT_EQ(Log, (Strings{"make a", "make b", "make p", "own a", "own b", "own p", "link a of 3",
                            "link b of 3", "link p of 3", "detach p", "detach b", "detach a",
                            "discard p", "discard b", "discard a"}))
        << kind;
  }
}

TEST_F(CreationKindTest, InstalledMakerMakesItsKind) {
  Build(false);
  SetModularUnitMaker(EModularUnitMaker::Ghost,
                      [](TModularUnitDescriptor &, TModularUnitDynamicParameters &, const Vector3 &,
                         float) { return new TModularUnitInstance(false); });
  UnitHolder ghost(Make(11));
  SetModularUnitMaker(EModularUnitMaker::Ghost, nullptr);
  ASSERT_NE(ghost.Unit, nullptr);
  EXPECT_EQ(ghost->GetBaseUnitFlag(), 1);
}

TEST_F(CreationKindTest, WorldEntryActivatesInMapOrderAndLeavingReversesIt) {
  Build(false);
  struct OrderUnit : TModularUnitInstance {
    OrderUnit(Strings &log) : TModularUnitInstance(false), Log(log) {}
    void VirtualAddToWorld() override { Log.push_back("unit added"); }
    void VirtualRemoveFromWorld() override { Log.push_back("unit removed"); }
    Strings &Log;
  };
  struct OrderKind : RecordingKind {
    OrderKind(Strings &log) : Log(log) {}
    TModularUnitInstance *CreateModularUnit(TModularUnitDynamicParameters &, const float *, float,
                                            bool) override {
      return new OrderUnit(Log);
    }
    Strings &Log;
  };
  OrderKind kind(Log);
  kind.Modules = Kind.Modules;
  TModularUnitDynamicParameters request;
  UnitHolder unit(kind.Create(request, Params, Id, false));
  ASSERT_NE(unit.Unit, nullptr);
  Log.clear();
  unit->AddToWorld(0);
  EXPECT_EQ(Log, (Strings{"add a", "add b", "add p", "unit added"}));
  EXPECT_TRUE(unit->IsInWorld());
  Log.clear();
  unit->RemoveFromWorld(3);
  EXPECT_EQ(Log, (Strings{"unit removed", "remove p+r", "remove b+r", "remove a+r"}));
  EXPECT_FALSE(unit->IsInWorld());
  EXPECT_EQ(unit->GetActivationReason(), 3);
  EXPECT_TRUE(unit->GetActiveModules().empty());
}

TEST_F(CreationKindTest, RefreshOutOfTheWorldRunsOnePassAndKeepsTheReason) {
  Build(false);
  UnitHolder unit(Make(1));
  unit->AddToWorld(5);
  unit->RemoveFromWorld(6);
  Log.clear();
  unit->RefreshActivation();
  EXPECT_EQ(Log, (Strings{"add a", "add b", "add p", "remove p+r", "remove b+r", "remove a+r"}));
  EXPECT_EQ(unit->GetActivationReason(), 6);
  EXPECT_FALSE(unit->IsInWorld());
}

TEST_F(CreationKindTest, MovedModuleKeepsItsStateAndJoinsTheActiveModulesOfItsNewUnit) {
  Build(false);
  UnitHolder from(Make(1));
  UnitHolder to(Make(1));
  to->SetId(TModularUnitId(5u, 0u));
  from->AddToWorld(2);
  to->AddToWorld(2);
  Log.clear();
  const TModuleNameToken name("B");
  const auto [moved, wasActive] = from->DetachModule(name);
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(wasActive);
  EXPECT_FALSE(moved->GetUnitId().IsValid());
  EXPECT_EQ(from->FindModule(name), nullptr);
  EXPECT_EQ(from->GetActiveModules().size(), 2u);
  EXPECT_EQ(from->DetachModule(name), (std::pair<TModuleInstance *, bool>{nullptr, false}));
  const TModuleNameToken newName("Carried");
  to->AttachModule(newName, moved, wasActive);
  EXPECT_EQ(to->FindModule(newName), moved);
  EXPECT_EQ(moved->GetUnitId(), to->GetId());
  EXPECT_EQ(to->GetActiveModules().back(), moved);
  EXPECT_TRUE(Log.empty()) << "no activation hook for a moved module";
  // Teardown destroys the module the kind does not list too: the new unit's own "b" and the moved
  // one; the first unit no longer has one.
  to.Reset(nullptr);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "discard b"), 2);
  Log.clear();
  from.Reset(nullptr);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "discard b"), 0);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "discard a"), 1);
}

TEST_F(CreationKindTest, RefreshInTheWorldActivatesModulesAttachedSince) {
  Build(false);
  UnitHolder unit(Make(1));
  UnitHolder other(Make(1));
  unit->AddToWorld(2);
  auto [module, wasActive] = other->DetachModule(TModuleNameToken("A"));
  unit->AttachModule(TModuleNameToken("Extra"), module, false);
  Log.clear();
  unit->RefreshActivation();
  EXPECT_EQ(Log, (Strings{"add a+r"}));
  EXPECT_EQ(unit->GetActiveModules().size(), 4u);
}

TEST_F(CreationKindTest, ScriptLoadTellsEveryModuleAndRefreshesAPlainUnit) {
  Build(false);
  UnitHolder unit(Make(1));
  Log.clear();
  unit->ScriptQelLoaded();
  EXPECT_EQ(Log, (Strings{"loaded a", "loaded b", "loaded p", "add a", "add b", "add p",
                          "remove p+r", "remove b+r", "remove a+r"}));
}

TEST_F(CreationKindTest, SharedModuleNamesAreEachTornDownOnce) {
  Kind.Add("Twice", refptr<TModuleDescriptor>(new RecordingDescriptor("first", Log)));
  Kind.Add("Twice", refptr<TModuleDescriptor>(new RecordingDescriptor("second", Log)));
  UnitHolder unit(Make(1));
  ASSERT_EQ(unit->GetModules().size(), 2u);
  EXPECT_EQ(static_cast<RecordingModule *>(unit->FindModule(TModuleNameToken("Twice")))->Name,
            "first")
      << "a look-up finds the module inserted first";
  Log.clear();
  unit.Reset(nullptr);
  EXPECT_EQ(Log, (Strings{"detach second", "detach first", "discard second", "discard first"}));
}

} // namespace
} // namespace Qelvane::IA
