// The base unit's creation hooks: each is called where the creation sequence and the load call
// it, in that order, and the world registration follows NeedsWorldRegistration.
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/world/WorldUnitRegistries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::UnitWorld;
using HookList = std::vector<std::string>;

// Logs every hook the sequence calls.
class HookedUnit final : public TBaseUnite {
public:
  explicit HookedUnit(bool registerInWorld) : TBaseUnite(true), Register(registerInWorld) {}

  void OnPositionSet() override { Hooks.push_back("OnPositionSet"); }
  void OnCreationParametersLate(const TModularUnitDynamicParameters *) override {
    Hooks.push_back("OnCreationParametersLate");
  }
  void OnMovementCached() override { Hooks.push_back("OnMovementCached"); }
  void OnModulesCached() override { Hooks.push_back("OnModulesCached"); }
  void OnWeaponManagerSet(IUnitWeaponManager *) override { Hooks.push_back("OnWeaponManagerSet"); }
  void OnWeaponsCached() override { Hooks.push_back("OnWeaponsCached"); }
  void OnCreationEnd() override { Hooks.push_back("OnCreationEnd"); }
  void OnCreationParameters(const TModularUnitDynamicParameters *) override {
    Hooks.push_back("OnCreationParameters");
  }
  void OnInitStart() override { Hooks.push_back("OnInitStart"); }
  bool NeedsWorldRegistration() const override {
    Hooks.push_back("NeedsWorldRegistration");
    return Register;
  }
  void CreateMovementFx() override { Hooks.push_back("CreateMovementFx"); }
  void OnWeaponManagerInit(IUnitWeaponManager *, bool loaded) override {
    Hooks.push_back(loaded ? "OnWeaponManagerInit(1)" : "OnWeaponManagerInit(0)");
  }
  void OnInitEnd() override { Hooks.push_back("OnInitEnd"); }
  IUnitPresentationPart *CreateExtraSyncItem() override {
    Hooks.push_back("CreateExtraSyncItem");
    return nullptr;
  }

  mutable HookList Hooks;
  bool Register;
};

using BaseUniteHooks = UnitWorld;

TEST_F(BaseUniteHooks, TheCreationSequenceAndTheLoadCallEachHookInTheirOrder) {
  HookedUnit unit(false);
  unit.InitForSave(nullptr, nullptr, Vector3{}, 0.0f);
  EXPECT_EQ(unit.Hooks, (HookList{"OnPositionSet", "OnCreationParametersLate", "OnMovementCached",
                                  "OnModulesCached", "OnWeaponManagerSet", "OnWeaponsCached",
                                  "OnCreationEnd", "OnCreationParameters"}));
  unit.Hooks.clear();
  unit.Init();
  const HookList init{"OnInitStart", "NeedsWorldRegistration", "CreateMovementFx",
                      "OnWeaponManagerInit(0)", "OnInitEnd"};
  EXPECT_EQ(unit.Hooks, init);
  unit.Hooks.clear();
  unit.PostInit();
  EXPECT_EQ(unit.Hooks, HookList{"CreateExtraSyncItem"});
  unit.Hooks.clear();
  unit.qelloaded();
  EXPECT_EQ(unit.Hooks, (HookList{"OnInitStart", "NeedsWorldRegistration", "CreateMovementFx",
                                  "OnWeaponManagerInit(1)", "OnInitEnd", "CreateExtraSyncItem"}));
}

TEST_F(BaseUniteHooks, UnitsThatAskAreInTheWorldsUnitRegistryUntilTheyDie) {
  TWorldUnitRegistries &registries = World->GetUnitRegistries();
  HookedUnit plain(false);
  plain.Init();
  EXPECT_EQ(registries.GetUnitCount(), 0u);
  {
    HookedUnit registered(true);
    registered.Init();
    EXPECT_TRUE(registries.HoldsUnit(registered));
  }
  EXPECT_EQ(registries.GetUnitCount(), 0u) << "a unit that goes leaves the registry";
  HookedUnit killed(true);
  killed.Init();
  killed.KillLogic();
  EXPECT_FALSE(registries.HoldsUnit(killed));
}

// The base answers: no registration, no synchronisation part, movement effects only for a unit
// with both a corpse module and a movement handler (none here).
TEST_F(BaseUniteHooks, TheBaseUnitMakesNoneOfTheGameplayHelpers) {
  TBaseUnite &unit = MakeUnit();
  unit.InitForSave(nullptr, nullptr, Vector3{}, 0.0f);
  unit.Init();
  unit.PostInit();
  EXPECT_FALSE(unit.NeedsWorldRegistration());
  EXPECT_EQ(unit.GetExtraSyncItem(), nullptr);
  EXPECT_EQ(unit.GetMovementFx(), nullptr);
  EXPECT_EQ(Calls.Count("MovementFx"), 0);
  EXPECT_EQ(World->GetUnitRegistries().GetUnitCount(), 0u);
}

TEST(WorldUnitRegistries, BuildingsTakeTheFirstFreeSlot) {
  TWorldUnitRegistries registries;
  EXPECT_EQ(registries.RegisterBuilding(TModularUnitId(1), Vector3{1.0f, 2.0f, 0.0f}), 0);
  EXPECT_EQ(registries.RegisterBuilding(TModularUnitId(2), Vector3{}), 1);
  EXPECT_EQ(registries.RegisterBuilding(TModularUnitId(3), Vector3{}), 2);
  registries.UnregisterBuilding(1);
  registries.UnregisterBuilding(7);
  EXPECT_EQ(registries.RegisterBuilding(TModularUnitId(4), Vector3{5.0f, 6.0f, 0.0f}), 1);
  ASSERT_EQ(registries.GetBuildingSlots().size(), 3u);
  EXPECT_EQ(registries.GetBuildingSlots()[1].Unit, TModularUnitId(4));
  EXPECT_EQ(registries.GetBuildingSlots()[1].Position.x, 5.0f);
}

} // namespace
} // namespace Qelvane::IA
