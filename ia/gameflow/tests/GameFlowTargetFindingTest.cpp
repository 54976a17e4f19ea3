// The target-finding pass of a battle of the native game flow: the starting army is in it from
// its entry in the world, and a saved battle loads with the same units in the same pass order,
// the pass standing where it stood.
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/tests/UnitTestData.h"
#include "ia/world/TargetFinderProcessing.h"
#include "ia/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

class PassNames final : public IUnitNameLists {
public:
  bool HasList(TLocalisationToken) const override { return true; }
  std::uint32_t GetListSize(TLocalisationToken) const override { return 1; }
  TQelString<char16_t> GetListEntry(TLocalisationToken, std::uint32_t) const override {
    return TQelString<char16_t>(u"Corvo");
  }
};

// The simulation thread, the unit names and the unit bank of a flow battle.
class PassBattleScope {
public:
  PassBattleScope() {
    SetSimulationThreadId(Platform::CurrentThreadId());
    TKordaneUnitNamesDico::SetNameLists(&Names);
    TModularUnitIdAllocatorBank::Create();
  }
  ~PassBattleScope() {
    TModularUnitIdAllocatorBank::Destroy();
    TKordaneUnitNamesDico::SetNameLists(nullptr);
    SetSimulationThreadId(0);
    SetGameType(0);
  }
  PassBattleScope(const PassBattleScope &) = delete;
  PassBattleScope &operator=(const PassBattleScope &) = delete;

private:
  PassNames Names;
};

std::vector<std::uint8_t> PassSavedGame(const TNativeGameFlow &flow) {
  TMemoryStream stream;
  flow.WriteSavedGame(stream);
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return std::vector<std::uint8_t>(data, data + stream.GetSize());
}

std::unique_ptr<TNativeGameFlow> LoadPassSavedGame(const std::vector<std::uint8_t> &saved) {
  TMemoryStream stream;
  stream.Write(saved.data(), std::uint32_t(saved.size()));
  stream.SetPosition(0);
  return TNativeGameFlow::LoadSavedGame(stream);
}

// The saveable ids of the units of the world's pass, in pass order.
std::vector<std::int32_t> PassIds(TNativeGameFlow &flow) {
  std::vector<std::int32_t> ids;
  for (const TBaseUnite *unit : flow.GetWorld().GetTargetFinderProcessing()->GetUnits()) {
    ids.push_back(unit->GetObjectId());
  }
  return ids;
}

TEST(GameFlowTargetFinding, ALoadedBattleKeepsThePassOrderAndWhereThePassStood) {
  UnitTest::UnitTestData data({"Simulation", "Gameplay/Units"});
  ASSERT_TRUE(data.IsLoaded());
  PassBattleScope scope;
  std::vector<std::uint8_t> saved;
  std::vector<std::int32_t> order;
  std::int32_t cursor = 0;
  float passStart = 0.0f;
  {
    TNativeGameFlow flow(31);
    const std::uint32_t made = flow.CreateStartingUnits();
    ASSERT_GT(made, 2u);
    const evector<TModularUnitInstance *> army = flow.GetStartingUnits();
    std::vector<std::int32_t> entered;
    for (TModularUnitInstance *unit : army) {
      entered.push_back(dynamic_cast<TBaseUnite &>(*unit).GetObjectId());
    }
    EXPECT_EQ(PassIds(flow), entered) << "the army joins the pass as it enters the world";
    // The first unit leaves the world and comes back: last in the pass, unlike its save order.
    army[0]->RemoveFromWorld(2);
    army[0]->AddToWorld(2);
    std::rotate(entered.begin(), entered.begin() + 1, entered.end());
    ASSERT_EQ(PassIds(flow), entered);
    // Two ticks into a pass of 1.5 s (0.4 s): some units visited, not all.
    for (int tick = 0; tick < 9; ++tick) {
      flow.Tick();
    }
    const TTargetFinderProcessing &pass = *flow.GetWorld().GetTargetFinderProcessing();
    ASSERT_GT(pass.GetCursor(), 0);
    ASSERT_LT(pass.GetCursor(), std::int32_t(made));
    order = PassIds(flow);
    cursor = pass.GetCursor();
    passStart = pass.GetPassStart();
    saved = PassSavedGame(flow);
  }
  std::unique_ptr<TNativeGameFlow> loaded = LoadPassSavedGame(saved);
  ASSERT_NE(loaded, nullptr);
  const TTargetFinderProcessing &pass = *loaded->GetWorld().GetTargetFinderProcessing();
  EXPECT_EQ(PassIds(*loaded), order);
  EXPECT_EQ(pass.GetCursor(), cursor);
  EXPECT_FLOAT_EQ(pass.GetPassStart(), passStart);
  loaded.reset();

  // The same save with one unit listed twice in the pass (the first unit's index in place of the
  // last's) is refused.
  const std::int32_t count = std::int32_t(order.size());
  std::vector<std::int32_t> listed{count};
  for (std::int32_t i = 1; i < count; ++i) {
    listed.push_back(i);
  }
  listed.push_back(0);
  const auto *first = reinterpret_cast<const std::uint8_t *>(listed.data());
  auto at = std::search(saved.begin(), saved.end(), first, first + listed.size() * 4);
  ASSERT_NE(at, saved.end()) << "the pass lists the saved units rotated by one";
  std::vector<std::uint8_t> twice = saved;
  const std::int32_t repeated = 1;
  std::memcpy(twice.data() + (at - saved.begin()) + std::ptrdiff_t(count) * 4, &repeated, 4);
  EXPECT_EQ(LoadPassSavedGame(twice), nullptr);
}

// When another side last saw each unit (which identification rolls read) comes back as it was
// saved: stamped at the tick of the last sighting, neither 0 nor the tick of the load.
TEST(GameFlowTargetFinding, LoadedUnitsKeepWhenTheyWereLastSeen) {
  UnitTest::UnitTestData data({"Simulation", "Gameplay/Units"});
  ASSERT_TRUE(data.IsLoaded());
  PassBattleScope scope;
  // (unit's saveable id, side) -> last time seen, of the units another side sees.
  const auto sightings = [](const evector<TModularUnitInstance *> &units) {
    std::vector<std::pair<std::int32_t, float>> seen;
    for (TModularUnitInstance *unit : units) {
      auto *base = dynamic_cast<TBaseUnite *>(unit);
      auto *visibility =
          base != nullptr ? dynamic_cast<TVisibilityModule *>(base->GetVisibilityManager()) : nullptr;
      for (std::int32_t team = 0; visibility != nullptr && team < 2; ++team) {
        if (team != base->GetTeamNumber() && visibility->IsSpottedBy(team)) {
          seen.emplace_back(base->GetObjectId() * 2 + team, visibility->GetLastSpottedTime(team));
        }
      }
    }
    return seen;
  };
  std::vector<std::uint8_t> saved;
  std::vector<std::pair<std::int32_t, float>> original;
  {
    TNativeGameFlow flow(31);
    ASSERT_GT(flow.CreateStartingUnits(), 0u);
    for (int tick = 0; tick < 9; ++tick) {
      flow.Tick();
    }
    saved = PassSavedGame(flow);
    original = sightings(flow.GetStartingUnits());
  }
  ASSERT_FALSE(original.empty()) << "the battle has units another side sees";
  // The last pass ran at tick 8, 0.2 s a tick; the battle was saved at tick 9.
  for (const auto &[unit, seconds] : original) {
    EXPECT_FLOAT_EQ(seconds, 8 * 0.2f) << unit;
  }
  std::unique_ptr<TNativeGameFlow> loaded = LoadPassSavedGame(saved);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetWorld().GetTimeDeterministe(), 9);
  EXPECT_EQ(sightings(loaded->GetStartingUnits()), original);
}

} // namespace
} // namespace Qelvane::IA
