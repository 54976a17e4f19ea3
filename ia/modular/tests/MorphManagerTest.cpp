// The morph manager: when a unit takes and leaves its transport form, and its saved state.
#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteAuSolDescriptor.h"
#include "ia/modular/MorphManager.h"
#include "ia/modular/MorphUnit.h"
#include "ia/save/SavedBytes.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// A unit with settable path and speeds that records every flag change and form notice.
class RecordingMorphUnit final : public IMorphUnit {
public:
  bool HasStatusFlag(std::uint32_t flag) const override { return Flags.count(flag) != 0; }
  void SetStatusFlag(std::uint32_t flag) override {
    Flags.insert(flag);
    Log.push_back("set " + std::to_string(flag));
  }
  void ClearStatusFlag(std::uint32_t flag) override {
    Flags.erase(flag);
    Log.push_back("clear " + std::to_string(flag));
  }
  void NotifyTransportForm(bool entered) override {
    Log.push_back(entered ? "entered" : "left");
  }
  float GetRemainingPathLength() const override { return Remaining; }
  bool IsAtPathEnd() const override { return AtEnd; }
  float GetCurrentSpeed() const override { return Speed; }
  float GetCombatSpeed() const override { return CombatSpeed; }

  std::set<std::uint32_t> Flags;
  std::vector<std::string> Log;
  float Remaining = 0.0f;
  bool AtEnd = false;
  float Speed = 10.0f;
  float CombatSpeed = 5.0f;
};

using MorphLog = std::vector<std::string>;

// Combat speed 5, speed 10, a change of form of 4 s, bound to the recording unit.
class MorphManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Manager.BindToUnit(&Unit);
    Unit.Log.clear();
  }
  TMorphManager Manager{4.0f};
  RecordingMorphUnit Unit;
};

TEST_F(MorphManagerTest, TheFormPaysOffOnlyWhenWalkingTakesLongerThanDrivingAndMorphing) {
  struct Case {
    float Remaining;
    bool PaysOff;
  };
  // 30: 6 > 3 + 4 is false; 50: 10 > 5 + 4 is true; no path: 0 > 4 is false.
  for (const Case c : {Case{30.0f, false}, Case{50.0f, true}, Case{0.0f, false}}) {
    Unit.Remaining = c.Remaining;
    EXPECT_EQ(Manager.Evaluate(), c.PaysOff) << c.Remaining;
    EXPECT_EQ(Manager.CanMorphNow(), c.PaysOff) << c.Remaining;
  }
  // A kind whose speeds are not positive never morphs.
  Unit.Remaining = 50.0f;
  Unit.CombatSpeed = 0.0f;
  EXPECT_FALSE(Manager.Evaluate());
}

TEST_F(MorphManagerTest, AMoveMorphsOnceAndItsEndMorphsBackAtOnce) {
  Unit.Remaining = 50.0f;
  Manager.On_Signal_8();
  EXPECT_TRUE(Manager.IsInTransportForm());
  Manager.On_Signal_12();
  Manager.On_Signal_15();
  EXPECT_EQ(Unit.Log, (MorphLog{"set 66", "entered"}));
  // Signal 11 away from the end changes nothing; signal 9 leaves the form at once.
  Manager.On_Signal_11();
  EXPECT_TRUE(Manager.IsInTransportForm());
  Manager.On_Signal_9();
  EXPECT_FALSE(Manager.IsInTransportForm());
  EXPECT_EQ(Unit.Log, (MorphLog{"set 66", "entered", "clear 66", "left"}));
  // Reaching the path's end ends the move the same way.
  Manager.On_Signal_8();
  Unit.AtEnd = true;
  Manager.On_Signal_11();
  EXPECT_FALSE(Manager.IsInTransportForm());
  EXPECT_FALSE(Manager.IsMoveRequested());
}

TEST_F(MorphManagerTest, EngagedTurretsAndCombatModeKeepTheNormalForm) {
  Unit.Remaining = 50.0f;
  Manager.OnTurretEngaged();
  Manager.On_Signal_8();
  EXPECT_FALSE(Manager.IsInTransportForm());
  Manager.OnTurretEngaged();
  Manager.OnTurretReleased();
  EXPECT_FALSE(Manager.IsInTransportForm());
  // The last turret stops: the still wanted form is taken.
  Manager.OnTurretReleased();
  EXPECT_TRUE(Manager.IsInTransportForm());
  // More releases than engagements do not wrap the counter.
  Manager.OnTurretReleased();
  EXPECT_EQ(Manager.GetEngagedTurrets(), 0);
  Manager.SetCombatMode(true);
  EXPECT_FALSE(Manager.IsInTransportForm());
  EXPECT_FALSE(Manager.CanMorphNow());
  Manager.SetCombatMode(false);
  EXPECT_TRUE(Manager.IsInTransportForm());
}

TEST_F(MorphManagerTest, ANegativeEvaluationIsRepeatedOnlyWhileTheSwitchIsSet) {
  Unit.Remaining = 30.0f;
  Manager.On_Signal_8();
  EXPECT_FALSE(Manager.IsInTransportForm());
  Unit.Remaining = 50.0f;
  Manager.On_Signal_15();
  EXPECT_TRUE(Manager.IsInTransportForm());

  // A saved state with the switch clear evaluates only new requests.
  Manager.On_Signal_9();
  TBytesSaveReader reader(std::string("\x01\x00\x00", 3));
  ASSERT_TRUE(Manager.LoadState(reader.Get()));
  Manager.On_Signal_8();
  EXPECT_FALSE(Manager.IsInTransportForm());
  Manager.On_Signal_9();
  Manager.On_Signal_8();
  EXPECT_TRUE(Manager.IsInTransportForm());
}

TEST_F(MorphManagerTest, BindingAppliesTheFormEvenWhenTheFlagAlreadyHolds) {
  RecordingMorphUnit other;
  other.Flags = {TMorphManager::kCombatModeFlag};
  TMorphManager manager(4.0f);
  manager.BindToUnit(&other);
  EXPECT_EQ(other.Log, (MorphLog{"clear 66", "left"}));
  // In combat mode from the start: a move that pays off keeps the normal form.
  other.Remaining = 50.0f;
  manager.On_Signal_8();
  EXPECT_FALSE(manager.IsInTransportForm());
}

TEST_F(MorphManagerTest, SavedStateIsThreeBytesAndANewStateIsNotRequested) {
  const auto bytesOf = [](const TMorphManager &manager) {
    return SaveToBytes([&](TSaveWriter &writer) { manager.FillState(writer); });
  };
  EXPECT_EQ(bytesOf(TMorphManager(1.0f)), std::string("\x00\x00\x01", 3));
  Unit.Remaining = 50.0f;
  Manager.On_Signal_8();
  const std::string saved = bytesOf(Manager);
  EXPECT_EQ(saved, std::string("\x01\x01\x01", 3));

  TMorphManager loaded(4.0f);
  TBytesSaveReader reader(saved);
  ASSERT_TRUE(loaded.LoadState(reader.Get()));
  EXPECT_TRUE(loaded.IsMoveRequested());
  EXPECT_TRUE(loaded.PaysOff());
  EXPECT_EQ(bytesOf(loaded), saved);
}

TEST(MorphManagerRobustness, ShortOrOddSavedStatesLoadWholeOrLeaveTheManagerAlone) {
  const auto bytesOf = [](const TMorphManager &manager) {
    return SaveToBytes([&](TSaveWriter &writer) { manager.FillState(writer); });
  };
  for (const std::string &bytes : {std::string(), std::string("\x01", 1), std::string("\x01\x01", 2)}) {
    TMorphManager manager(4.0f);
    TBytesSaveReader reader(bytes);
    EXPECT_FALSE(manager.LoadState(reader.Get())) << bytes.size();
    EXPECT_EQ(bytesOf(manager), std::string("\x00\x00\x01", 3));
  }
  // Any byte other than 0 reads as set, and saves back as 1.
  TMorphManager manager(4.0f);
  TBytesSaveReader reader(std::string("\xFF\x80\x00", 3));
  ASSERT_TRUE(manager.LoadState(reader.Get()));
  EXPECT_EQ(bytesOf(manager), std::string("\x01\x01\x00", 3));
}

TEST(MorphManagerKinds, KindsWithATransportFormGetAManagerWithTheirDuration) {
  const float move = TunableStatics::MorphTimeToGoToMovePosition;
  const float attack = TunableStatics::MorphTimeToGoToAttackPosition;
  TunableStatics::MorphTimeToGoToMovePosition = 2.5f;
  TunableStatics::MorphTimeToGoToAttackPosition = 1.25f;
  const refptr<TUniteAuSolDescriptor> gun(static_cast<TUniteAuSolDescriptor *>(
      TUniteAuSolDescriptor::StaticMetaClass()->CreateInstance()));
  const refptr<TUniteAuSolDescriptor> limbered(static_cast<TUniteAuSolDescriptor *>(
      TUniteAuSolDescriptor::StaticMetaClass()->CreateInstance()));
  EXPECT_EQ(gun->CreateMorphManager(), nullptr);
  gun->TransportPourMorphe = weakptr<TUniteDescriptor>(limbered.Get());
  std::unique_ptr<TMorphManager> tuned(gun->CreateMorphManager());
  ASSERT_NE(tuned, nullptr);
  EXPECT_EQ(tuned->GetMorphDuration(), 3.75f);
  gun->Category = 3;
  std::unique_ptr<TMorphManager> fixed(gun->CreateMorphManager());
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->GetMorphDuration(), 1.0f);
  TunableStatics::MorphTimeToGoToMovePosition = move;
  TunableStatics::MorphTimeToGoToAttackPosition = attack;
}

} // namespace
} // namespace Qelvane::IA
