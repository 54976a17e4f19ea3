// Real units: the production neighbours answer from the compiled kinds of the first battles, the
// names dictionary and the alliance table; a plain side's spawn hook makes the base unit, which
// goes through the world's passes and dies there.
#include "ia/unit/DescriptorUnitNeighbours.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modules/PositionModule.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteWorldNeighbours.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/StateMachineService.h"
#include "ia/unit/UnitStates.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/World.h"
#include "ia/world/WorldTickEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Qelvane::IA {
namespace {

// Rows of the state service, as many as a battle's.
constexpr std::uint32_t kDescriptorTestStateRows = 3;

class ThreeNames final : public IUnitNameLists {
public:
  bool HasList(TLocalisationToken list) const override {
    return list == TLocalisationToken("NAMES_AST");
  }
  std::uint32_t GetListSize(TLocalisationToken list) const override {
    return HasList(list) ? 3u : 0u;
  }
  TQelString<char16_t> GetListEntry(TLocalisationToken, std::uint32_t index) const override {
    static const char16_t *const names[] = {u"Anselm", u"Bertin", u"Corvo"};
    return TQelString<char16_t>(names[index]);
  }
};

// Makes a unit of the kind through a creation request and the end-of-tick passes; the unit the
// side's hook made, or null.
TBaseUnite *Spawn(TMaskorrMessageDispatcher &dispatcher, TTeam &side, std::int32_t kindId) {
  const std::uint32_t before = std::uint32_t(GetUnitsInSaveableIdOrder().size());
  TIACreateUniteMessage create;
  create.Descriptor = TUniteDescriptor::GetFromID(kindId);
  create.Team = &side;
  create.Position[0] = 100.0f;
  create.AddToWorld = true;
  dispatcher.Post(create, false);
  WorldProcessKillMessage_TOLVEKTMP();
  const auto units = GetUnitsInSaveableIdOrder();
  return units.size() == before + 1 ? dynamic_cast<TBaseUnite *>(units.back()) : nullptr;
}

TEST(DescriptorUnitNeighbours, CompiledKindsGiveLifeNameAndFlagsAndDieInThePasses) {
  SetSimulationThreadId(Platform::CurrentThreadId());
  SetGameType(kGameTypeKordane);
  ThreeNames lists;
  TKordaneUnitNamesDico::SetNameLists(&lists);
  TDescriptorUnitNeighbours services;
  TBaseUniteNeighbours::Install(&services);
  {
    UnitTest::UnitTestData data("Gameplay/Units");
    ASSERT_TRUE(data.IsLoaded());
    auto world = std::make_unique<TWorld>(std::make_unique<TBaseUniteWorldNeighbours>());
    // The kinds carry state machines, whose ended states wait for the service as in a battle.
    StateMachine::TStateMachineService::Create(kDescriptorTestStateRows);
    TModularUnitIdAllocatorBank::Create(nullptr);
    auto dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
    TTeam side(0, 0);

    TBaseUnite *tank = Spawn(*dispatcher, side, 8001);
    ASSERT_NE(tank, nullptr) << "the plain side's spawn hook makes the base unit";
    EXPECT_EQ(tank->GetMaxLife(), 10.0f) << "the kind's MaxDamages";
    EXPECT_EQ(tank->GetBaseLife(), 5.0f) << "half of it in the tactical game";
    const std::vector<TQelString<char16_t>> names = {u"Anselm", u"Bertin", u"Corvo"};
    EXPECT_NE(std::find(names.begin(), names.end(), tank->GetName()), names.end())
        << "a name drawn from the mother country's list";
    EXPECT_TRUE(tank->IsInWorld());
    EXPECT_TRUE(tank->HasStatusFlag(43)) << "the kind's initial flags";
    EXPECT_FALSE(tank->HasStatusFlag(40)) << "no weapon manager: the weapons flag goes";
    auto *position = dynamic_cast<TPositionModule *>(tank->GetPositionModule());
    ASSERT_NE(position, nullptr) << "the kind's \"Position\" module serves the unit";
    EXPECT_EQ(position->GetPosition().x, tank->GetPositionModule()->GetPosition().x);

    TBaseUnite *recon = Spawn(*dispatcher, side, 8003);
    ASSERT_NE(recon, nullptr);
    EXPECT_EQ(recon->GetName(), TQelString<char16_t>(u"Unit")) << "an unknown country: default";

    // Sides through the world's alliance table, not their alliance numbers.
    TTeam other(1, 0);
    side.SetEnnemiBidirectionnel(&other);
    EXPECT_TRUE(services.AreEnemies(&side, &other));
    EXPECT_FALSE(services.AreAllied(&side, &other));
    side.SetAllieBidirectionnel(&other);
    EXPECT_TRUE(services.AreAllied(&side, &other));
    EXPECT_FALSE(services.AreEnemies(&side, &other));
    EXPECT_TRUE(services.AreAllied(&side, &side));

    const TModularUnitId handle = tank->GetId();
    tank->RequestKillGameplay(0);
    WorldProcessKillMessage_TOLVEKTMP();
    EXPECT_EQ(TModularUnitIdAllocatorBank::GetInstance()->Resolve(handle), nullptr)
        << "killed and released after the passes";
    EXPECT_TRUE(recon->IsAlive());
    recon->RequestKillGameplay(0);
    WorldProcessKillMessage_TOLVEKTMP();

    dispatcher.reset();
    TModularUnitIdAllocatorBank::Destroy();
    world.reset();
    StateMachine::TStateMachineService::Destroy();
  }
  TBaseUniteNeighbours::Install(nullptr);
  TKordaneUnitNamesDico::SetNameLists(nullptr);
  SetGameType(0);
  SetSimulationThreadId(0);
}

} // namespace
} // namespace Qelvane::IA
