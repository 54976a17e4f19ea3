#include "ia/data/TunableConstante.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/modules/AlliancesManager.h"
#include "ia/save/SavedBytes.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/unit/UnitCreationParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using UnitTest::RecordingTeam;
using LevelList = std::vector<std::int32_t>;

// Side 0 owns the unit and is allied with side 3; sides 1 and 2 are enemies allied together.
class VisibilityFixture : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    for (auto &side : Sides) {
      World->AddCamp(side.get());
    }
    auto &table = *AlliancesManager::TAlliancesManager::GetInstance();
    for (auto [a, b] : {std::pair{0, 3}, std::pair{1, 2}}) {
      table.SetAllie(a, b);
      table.SetAllie(b, a);
    }
    Descriptor = refptr<TVisibilityModuleDescriptor>(new TVisibilityModuleDescriptor());
    Descriptor->CallQelLoaded(nullptr);
    Module = std::make_unique<TVisibilityModule>(Descriptor.Get());
    TBaseUnite &unit = MakeUnit();
    unit.SetTeam(Sides[0].get());
    Module->SetUnit(&unit);
    Unit = &unit;
    TunableStatics::StealthCooldownSeconds = 3.0f;
  }
  void TearDown() override {
    Module.reset();
    TunableStatics::StealthCoefficient = TunableStatics::kDefaultStealthCoefficient;
    TunableStatics::StealthCooldownSeconds = TunableStatics::kDefaultStealthCooldownSeconds;
    UnitWorld::TearDown();
  }
  // One world-wide pass over the module.
  void Pass() {
    TVisibilityModule *modules[] = {Module.get()};
    TVisibilityModule::UpdateAllVisibility(modules);
  }
  std::vector<std::int32_t> Levels() const {
    std::vector<std::int32_t> levels;
    for (std::int32_t side = 0; side < 4; ++side) {
      levels.push_back(Module->GetVisibilityLevel(side));
    }
    return levels;
  }

  std::unique_ptr<RecordingTeam> Sides[4] = {
      std::make_unique<RecordingTeam>(0, 0), std::make_unique<RecordingTeam>(1, 1),
      std::make_unique<RecordingTeam>(2, 1), std::make_unique<RecordingTeam>(3, 0)};
  refptr<TVisibilityModuleDescriptor> Descriptor;
  std::unique_ptr<TVisibilityModule> Module;
  TBaseUnite *Unit = nullptr;
};

TEST_F(VisibilityFixture, MarksOfAPeriodBecomeLevelsSharedWithAlliesAndFadeAfterAPassWithout) {
  Pass();
  EXPECT_EQ(Levels(), (LevelList{2, 0, 0, 2})) << "own side and ally always see it";
  EXPECT_FALSE(Unit->HasStatusFlag(TVisibilityModule::kSeenByEnemyFlag));

  Module->MarkSpotted(2);
  Pass();
  EXPECT_EQ(Levels(), (LevelList{2, 1, 1, 2})) << "side 1 shares side 2's sighting";
  EXPECT_TRUE(Unit->HasStatusFlag(TVisibilityModule::kSeenByEnemyFlag));
  EXPECT_TRUE(Module->IsSpottedBy(1));
  EXPECT_FALSE(Module->IsSteadilySpottedBy(2)) << "it has just become visible";

  Module->MarkIdentified(1);
  Pass();
  EXPECT_EQ(Levels(), (LevelList{2, 2, 2, 2})) << "the ally reaches 2 in the same update";

  Pass();
  EXPECT_EQ(Levels(), (LevelList{2, 0, 0, 2})) << "a period without marks clears the level";
  EXPECT_FALSE(Unit->HasStatusFlag(TVisibilityModule::kSeenByEnemyFlag));
}

TEST_F(VisibilityFixture, SpottedThenIdentifiedInOnePeriodEndsAtTwoWithBothTicksNow) {
  Pass();
  World->SetTimeDeterministe(40);
  Module->MarkSpotted(1);
  Module->MarkIdentified(1);
  EXPECT_TRUE(Module->IsSpottedThisPeriod(1));
  EXPECT_TRUE(Module->IsIdentifiedThisPeriod(1));
  Pass();
  EXPECT_EQ(Module->GetVisibilityLevel(1), 2);
  EXPECT_EQ(Module->GetRecord(1).LastIdentificationTick, 40);
  EXPECT_EQ(Module->GetRecord(1).LastSpottingTick, 40);
  EXPECT_FLOAT_EQ(Module->GetLastIdentifiedTime(1), 8.0f);
  EXPECT_EQ(Module->GetLastIdentifiedTime(3), 0.0f) << "allies read 0";
}

TEST_F(VisibilityFixture, WithoutFogOrWhenItsSideCannotHideEverySideSeesTheUnitAndItNeverStealths) {
  for (bool fogOff : {true, false}) {
    World->SetFow(!fogOff);
    Sides[0]->SetUnableToHide(!fogOff);
    Module->SetStealthFactor(2.0f);
    Pass();
    EXPECT_EQ(Levels(), (LevelList{2, 2, 2, 2})) << fogOff;
    EXPECT_FALSE(Module->IsStealthActive()) << fogOff;
    EXPECT_FALSE(Module->IsHiddenFrom(1)) << fogOff;
  }
}

TEST_F(VisibilityFixture, AnUnspottedUnitStealthsUntilItFiresAndTheCooldownRunsOut) {
  Module->SetStealthFactor(2.0f);
  Pass();
  EXPECT_TRUE(Module->IsStealthActive());
  EXPECT_TRUE(Module->IsHiddenFrom(1));
  EXPECT_FLOAT_EQ(Module->GetStealthDistance(100.0f), 200.0f);

  World->SetTimeDeterministe(10);
  Module->StartStealthCooldown(4.0f);
  EXPECT_FALSE(Module->IsStealthActive());
  EXPECT_FLOAT_EQ(Module->GetStealthValue(), 0.5f) << "the divisor scales the stealth value";
  World->GetDeterministicTable().RunUntil(24);
  EXPECT_TRUE(Module->IsInCooldown()) << "3.0 s is 15 ticks";
  World->GetDeterministicTable().RunUntil(25);
  EXPECT_FALSE(Module->IsInCooldown());
  EXPECT_TRUE(Module->IsStealthActive());
  EXPECT_FLOAT_EQ(Module->GetStealthValue(), 2.0f);

  Module->MarkSpotted(1);
  Pass();
  EXPECT_FALSE(Module->IsStealthActive()) << "a spotted unit does not stealth";
}

TEST_F(VisibilityFixture, TheTunableCoefficientScalesStealthAndTheCooldownRoundsToNearestTicks) {
  TunableStatics::StealthCoefficient = 0.5f;
  Module->SetStealthFactor(3.0f);
  EXPECT_FLOAT_EQ(Module->GetStealthValue(), 1.5f);

  // Five ticks a second, rounded to the nearest tick.
  struct TCooldownCase {
    float Seconds;
    std::int32_t Ticks;
  };
  const TCooldownCase cases[] = {{3.0f, 15}, {0.26f, 1}, {0.34f, 2}};
  std::int32_t now = 100;
  for (const TCooldownCase &c : cases) {
    TunableStatics::StealthCooldownSeconds = c.Seconds;
    World->SetTimeDeterministe(now);
    Module->StartStealthCooldown(1.0f);
    World->GetDeterministicTable().RunUntil(now + c.Ticks - 1);
    EXPECT_TRUE(Module->IsInCooldown()) << c.Seconds;
    World->GetDeterministicTable().RunUntil(now + c.Ticks);
    EXPECT_FALSE(Module->IsInCooldown()) << c.Seconds;
    now += 100;
  }
}

TEST_F(VisibilityFixture, TeamsOutsideTheRecordsReadZeroAndAreNeverMarked) {
  RecordingTeam stray(-1, 5);
  Module->MarkSpotted(-1);
  Module->MarkIdentified(32);
  Pass();
  EXPECT_EQ(Module->GetVisibilityLevel(-1), 0);
  EXPECT_EQ(Module->GetVisibilityLevel(32), 0);
  EXPECT_EQ(Module->GetVisibilityLevel(&stray), 0);
  EXPECT_EQ(Module->GetLevel(-7), 0);
  EXPECT_EQ(Levels(), (LevelList{2, 0, 0, 2}));
}

std::string VisibilityBytes(const TVisibilityModule &module) {
  return SaveToBytes([&](TSaveWriter &writer) { module.WriteRawState(writer); });
}

TEST_F(VisibilityFixture, TheRawFormHoldsEveryRecordAndARunningCooldownResumesAfterALoad) {
  TUnitCreationParameters params;
  Module->SetOwner(TModularUnitId(5), 0, params);
  Module->SetStealthFactor(2.0f);
  Module->MarkSpotted(1);
  Pass();
  World->SetTimeDeterministe(100);
  Module->StartStealthCooldown(2.0f);
  World->SetTimeDeterministe(104);
  const std::string bytes = VisibilityBytes(*Module);
  ASSERT_EQ(bytes.size(), TVisibilityModule::kRawBytes);
  std::int32_t remaining = 0;
  std::memcpy(&remaining, bytes.data() + bytes.size() - 4, 4);
  EXPECT_EQ(remaining, 11);

  TVisibilityModule loaded(Descriptor.Get());
  loaded.SetUnit(Unit);
  TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  ASSERT_TRUE(loaded.ReadRawState(reader.Get()));
  EXPECT_EQ(loaded.GetVisibilityLevel(1), 1);
  EXPECT_TRUE(loaded.IsInCooldown());
  World->SetTimeDeterministe(200);
  loaded.SetOwner(TModularUnitId(6), 0, params);
  EXPECT_EQ(VisibilityBytes(loaded), bytes) << "the cooldown is rescheduled by the binding";
  World->GetDeterministicTable().RunUntil(210);
  EXPECT_TRUE(loaded.IsInCooldown());
  World->GetDeterministicTable().RunUntil(211);
  EXPECT_FALSE(loaded.IsInCooldown());
  Module.reset();
}

// A battle saved after the pass of tick 40 and loaded before tick 41: the unit's loaded hooks
// (the modules', then the unit's readiness) leave the records as the pass left them: side 1
// identified it at tick 40 and has just seen it appear. The next pass updates as usual.
TEST_F(VisibilityFixture, ALoadedModuleKeepsItsRecordsThroughTheLoadedHooksUntilItsNextPass) {
  Pass();
  World->SetTimeDeterministe(40);
  Module->MarkIdentified(1);
  Pass();
  ASSERT_TRUE(Module->GetRecord(1).BecameVisible);
  const std::string bytes = VisibilityBytes(*Module);

  World->SetTimeDeterministe(41);
  TVisibilityModule loaded(Descriptor.Get());
  loaded.SetUnit(Unit);
  TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  ASSERT_TRUE(loaded.ReadRawState(reader.Get()));
  loaded.OnUnitLoaded();
  loaded.OnUnitReady();
  EXPECT_EQ(VisibilityBytes(loaded), bytes);
  EXPECT_EQ(loaded.GetRecord(1).LastIdentificationTick, 40);
  EXPECT_FALSE(loaded.IsSteadilySpottedBy(1)) << "it has just appeared to side 1";

  loaded.MarkIdentified(1);
  TVisibilityModule *modules[] = {&loaded};
  TVisibilityModule::UpdateAllVisibility(modules);
  EXPECT_EQ(loaded.GetRecord(1).LastIdentificationTick, 41);
  EXPECT_FALSE(loaded.GetRecord(1).BecameVisible);
  Module.reset();
}

// The loaded hooks of a unit read from a save keep its records as saved (the ticks of its last
// sightings, a period not yet shifted); a unit made new is updated by them, stamped now.
TEST_F(VisibilityFixture, LoadedRecordsKeepTheirTicksThroughTheLoadedHooks) {
  World->SetTimeDeterministe(6);
  Module->MarkIdentified(1);
  Pass();
  Module->MarkSpotted(2);
  Module->RequestUpdate(true);
  const std::string bytes = VisibilityBytes(*Module);
  TVisibilityModule loaded(Descriptor.Get());
  loaded.SetUnit(Unit);
  TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  ASSERT_TRUE(loaded.ReadRawState(reader.Get()));
  World->SetTimeDeterministe(7);
  loaded.OnUnitLoaded();
  loaded.OnUnitReady();
  EXPECT_EQ(VisibilityBytes(loaded), bytes);
  EXPECT_FLOAT_EQ(loaded.GetLastIdentifiedTime(1), 6 * 0.2f);
  // The next pass updates it as it would have the saved one.
  TVisibilityModule *both[] = {Module.get(), &loaded};
  TVisibilityModule::UpdateAllVisibility(both);
  EXPECT_EQ(VisibilityBytes(loaded), VisibilityBytes(*Module));
  EXPECT_FLOAT_EQ(loaded.GetLastSpottedTime(2), 7 * 0.2f);
  // A module that was never loaded is brought up to date by the same hook.
  TVisibilityModule fresh(Descriptor.Get());
  fresh.SetUnit(Unit);
  fresh.MarkSpotted(1);
  fresh.RequestUpdate(true);
  World->SetTimeDeterministe(9);
  fresh.OnUnitLoaded();
  EXPECT_EQ(fresh.GetVisibilityLevel(1), 1);
  EXPECT_FLOAT_EQ(fresh.GetLastSpottedTime(1), 9 * 0.2f);
}

TEST_F(VisibilityFixture, VisibilityRobustnessCutOrDamagedRawFormsChangeNothing) {
  Module->MarkIdentified(2);
  Pass();
  const std::string saved = VisibilityBytes(*Module);
  TVisibilityModule target(Descriptor.Get());
  const std::string fresh = VisibilityBytes(target);
  for (std::size_t length = 0; length < saved.size(); length += 7) {
    TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(saved.data()), length);
    EXPECT_FALSE(target.ReadRawState(reader.Get())) << length;
    EXPECT_EQ(VisibilityBytes(target), fresh) << length;
  }
  std::string damaged = saved;
  damaged[13] = 9; // side 0's level
  TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(damaged.data()), damaged.size());
  EXPECT_FALSE(target.ReadRawState(reader.Get())) << "levels above 3 do not exist";
  EXPECT_EQ(VisibilityBytes(target), fresh);
}

TEST(VisibilityDescriptor, ABonusOfZeroReadsOne) {
  refptr<TVisibilityModuleDescriptor> descriptor(new TVisibilityModuleDescriptor());
  descriptor->CallQelLoaded(nullptr);
  EXPECT_EQ(descriptor->UnitStealthBonus, 1.0f);
  descriptor->UnitStealthBonus = 0.5f;
  descriptor->CallQelLoaded(nullptr);
  EXPECT_EQ(descriptor->UnitStealthBonus, 0.5f);
}

} // namespace
} // namespace Qelvane::IA
