// The playable unit's answers to the base unit's creation hooks: which helpers it makes (morph
// manager, movement effects, production path, order-path drawer, depiction state writer, idle
// manager, construction state), its registration with the world's registries, and the morph
// manager's place in the unit's saved state.
#include "core/files/MemoryStream.h"
#include "ia/gameplay/UniteAuSolDescriptor.h"
#include "ia/gameplay/UniteGamePlay.h"
#include "ia/modular/MorphManager.h"
#include "ia/rules/GameRules.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/unit/tests/FakeMovementHandler.h"
#include "ia/world/WorldUnitRegistries.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::FakeIdleManager;

class HookDamage final : public TModuleInstance, public IUnitDamageModule {
public:
  float GetCurrentDamage() const override { return 0.0f; }
  void TakeDamage(float, TBaseUnite *, std::int32_t, std::int32_t, std::int32_t) override {}
  void SetBonus(float) override {}
};

class GamePlayHooks : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    Neighbours.MakeParts = true;
    Kind = refptr<TUniteAuSolDescriptor>(static_cast<TUniteAuSolDescriptor *>(
        TUniteAuSolDescriptor::StaticMetaClass()->CreateInstance()));
  }
  void TearDown() override {
    Made.clear();
    UnitWorld::TearDown();
  }
  // A playable unit of the kind with the status flags, through the creation sequence.
  TUniteGamePlay &Make(std::vector<std::uint32_t> flags = {},
                       const std::function<void(TUniteGamePlay &)> &modules = {}) {
    Made.push_back(std::make_unique<TUniteGamePlay>(true));
    TUniteGamePlay &unit = *Made.back();
    unit.SetUniteDescriptor(Kind.Get());
    unit.SetPositionModule(new UnitTest::FakePosition(), true);
    TFlagSet set;
    for (std::uint32_t flag : flags) {
      set.Set(flag, true);
    }
    if (modules) {
      modules(unit);
    }
    unit.InitForSave(nullptr, Kind.Get(), Vector3{10.0f, 20.0f, 0.0f}, 0.0f, 0.0f, 0.0f, &set);
    unit.Init();
    unit.PostInit();
    return unit;
  }
  refptr<TUniteAuSolDescriptor> Kind;
  std::vector<std::unique_ptr<TUniteGamePlay>> Made;
};

TEST_F(GamePlayHooks, OrderPathDrawerByCategoryAndProductionPathForFlag63) {
  const struct {
    std::int32_t Category;
    const char *Drawer;
  } cases[] = {{6, "OrderPathDrawer:artillerie"},
               {7, "OrderPathDrawer:air"},
               {0, "OrderPathDrawer:sol"},
               {3, "OrderPathDrawer:sol"}};
  for (const auto &c : cases) {
    Kind->Category = c.Category;
    Neighbours.Parts.clear();
    TUniteGamePlay &unit = Make();
    EXPECT_NE(unit.GetOrderBuffer(), nullptr) << c.Category;
    EXPECT_EQ(Neighbours.Parts, std::vector<std::string>{c.Drawer}) << "no other part";
  }
  Neighbours.Parts.clear();
  TUniteGamePlay &pathed = Make({63});
  EXPECT_NE(pathed.GetTeamColourItem(), nullptr);
  EXPECT_EQ(Neighbours.Parts.back(), "TeamColourItem:GfxChemin");
  const int live = Neighbours.LiveParts;
  Made.pop_back();
  EXPECT_EQ(Neighbours.LiveParts, live - 2) << "the unit deletes the parts it owns";
}

TEST_F(GamePlayHooks, MovementEffectsWithAHandlerAndAStateWriterForKindsWithOne) {
  UnitTest::FakeMovementHandler handler;
  Neighbours.Parts.clear();
  TUniteGamePlay &plain = Make();
  EXPECT_EQ(plain.GetMovementFx(), nullptr);
  EXPECT_EQ(plain.GetExtraSyncItem(), nullptr) << "the kind has no state writer";
  TUniteGamePlay &moving =
      Make({}, [&](TUniteGamePlay &unit) { unit.SetMouvementHandler(&handler); });
  EXPECT_NE(moving.GetMovementFx(), nullptr) << "no corpse module needed";

  Kind->GfxDescriptorSDBWriter =
      refptr<TGfxDescriptorStateDBWriter>(static_cast<TGfxDescriptorStateDBWriter *>(
          TGfxDescriptorStateDBWriter::StaticMetaClass()->CreateInstance()));
  TUniteGamePlay &shown = Make();
  EXPECT_NE(shown.GetExtraSyncItem(), nullptr);
  EXPECT_EQ(Neighbours.Parts.back(), "StateWriter:GfxDescriptorSDBWriter");
  shown.ReleaseExtraSyncItem();
  EXPECT_EQ(shown.GetExtraSyncItem(), nullptr);
  Kind->GfxDescriptorSDBWriter = nullptr;
}

TEST_F(GamePlayHooks, WorldRegistriesAndConstructionState) {
  TWorldUnitRegistries &registries = World->GetUnitRegistries();
  TUniteGamePlay &unit = Make();
  EXPECT_TRUE(registries.HoldsUnit(unit)) << "every playable unit";
  EXPECT_EQ(unit.GetRegistryId(), -1) << "not a building";

  Calls.Calls.clear();
  TUniteGamePlay &site = Make({4});
  EXPECT_EQ(site.GetRegistryId(), 0);
  EXPECT_EQ(registries.GetBuildingSlots()[0].Position.x, 10.0f);
  EXPECT_EQ(Calls.Count("ConstructionPart.Create"), 1) << "a building not yet built";
  TUniteGamePlay &built = Make({4, 60});
  EXPECT_EQ(built.GetRegistryId(), 1);
  EXPECT_EQ(Calls.Count("ConstructionPart.Create"), 1);
  site.KillLogic();
  EXPECT_EQ(site.GetRegistryId(), -1);
  EXPECT_FALSE(registries.GetBuildingSlots()[0].Used) << "the slot is free again";

  TGameRules rules;
  rules.RuleSwitches = TGameRules::kDisableCapture;
  EXPECT_EQ(Make({4}).GetRegistryId(), -1) << "capture off";
}

TEST_F(GamePlayHooks, UnitsWithWeaponsGetTheIdleManagerTheirKindNames) {
  Kind->UnitIdleManager =
      refptr<TUnitIdleManagerDescriptor>(static_cast<TUnitIdleManagerDescriptor *>(
          TUnitIdleManagerDescriptor::StaticMetaClass()->CreateInstance()));
  TUniteGamePlay &unarmed = Make();
  EXPECT_EQ(unarmed.GetIdleManager(), nullptr) << "no weapon manager";
  UnitTest::FakeWeapons weapons;
  TUniteGamePlay &armed = Make({}, [&](TUniteGamePlay &unit) {
    unit.AttachModule(TModuleNameToken("WeaponManager"), &weapons, false);
  });
  ASSERT_EQ(Neighbours.IdleManagers.size(), 1u);
  FakeIdleManager *idle = Neighbours.IdleManagers[0];
  EXPECT_EQ(armed.GetIdleManager(), idle);
  EXPECT_EQ(weapons.Idle, idle);
  armed.qelloaded();
  EXPECT_EQ(idle->Bindings,
            (std::vector<std::pair<TBaseUnite *, bool>>{{&armed, false}, {&armed, true}}));
  armed.DetachModule(TModuleNameToken("WeaponManager"));
  Kind->UnitIdleManager = nullptr;
}

// A kind with a transport form gives its units a morph manager that hears their move signals and
// saves its three bytes after the group number.
TEST_F(GamePlayHooks, KindsWithATransportFormGiveTheirUnitsAMorphManager) {
  TUniteGamePlay &plain = Make();
  EXPECT_EQ(plain.GetMorphManager(), nullptr);
  TMemoryStream plainState;
  plain.FillState(plainState);

  const refptr<TUniteAuSolDescriptor> limbered(static_cast<TUniteAuSolDescriptor *>(
      TUniteAuSolDescriptor::StaticMetaClass()->CreateInstance()));
  Kind->TransportPourMorphe = weakptr<TUniteDescriptor>(limbered.Get());
  TUniteGamePlay &gun = Make();
  TMorphManager *manager = gun.GetMorphManager();
  ASSERT_NE(manager, nullptr);
  TPackSignaux_BaseUnite_Manager_CPP *pack = gun.Get_PackSignaux_BaseUnite();
  ASSERT_NE(pack, nullptr);
  for (EPackSignaux_BaseUnite signal :
       {EPackSignaux_BaseUnite::Signal15, EPackSignaux_BaseUnite::Signal11,
        EPackSignaux_BaseUnite::Signal12}) {
    EXPECT_TRUE(pack->IsConnected(signal, manager));
  }
  EXPECT_FALSE(manager->IsMoveRequested());
  gun.EmitSignal(EPackSignaux_BaseUnite::Signal12);
  EXPECT_TRUE(manager->IsMoveRequested()) << "a move started";

  TMemoryStream state;
  gun.FillState(state);
  EXPECT_EQ(state.GetSize(), plainState.GetSize() + TMorphManager::kSavedSize);
  Made.push_back(std::make_unique<TUniteGamePlay>(true));
  TUniteGamePlay &loaded = *Made.back();
  loaded.SetUniteDescriptor(Kind.Get());
  loaded.InitForSave(nullptr, Kind.Get(), Vector3{}, 0.0f);
  state.SetPosition(0);
  ASSERT_TRUE(loaded.TryLoadUnitState(state));
  ASSERT_NE(loaded.GetMorphManager(), nullptr);
  EXPECT_TRUE(loaded.GetMorphManager()->IsMoveRequested());

  gun.KillLogic();
  EXPECT_FALSE(pack->IsConnected(EPackSignaux_BaseUnite::Signal12, manager))
      << "the functional kill disconnects it";
  Kind->TransportPourMorphe = nullptr;
}

} // namespace
} // namespace Qelvane::IA
