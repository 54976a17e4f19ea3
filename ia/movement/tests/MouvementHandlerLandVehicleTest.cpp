#include "ia/movement/MouvementHandlerLandVehicle.h"

#include "core/testsupport/MessageBoxCapture.h"
#include "ia/groups/TargetPosition.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/movement/tests/LandVehicleTestSupport.h"
#include "ia/save/SavedBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane::IA {
namespace {

using LandVehicleTest::TankDescriptor;
using LandVehicleTest::TLandVehicleScene;

std::string LandVehicleBytes(const TMouvementHandler &handler) {
  return SaveToBytes([&](TSaveWriter &writer) { handler.FillHandlerState(writer); });
}

bool LoadLandVehicleBytes(TMouvementHandler &handler, const std::string &bytes) {
  TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  return handler.LoadHandlerState(reader.Get());
}

// The base handler's record of a fresh handler: 84 bytes; the land vehicle's marker follows.
constexpr std::size_t kBaseRecordBytes = 84;
// Offsets in the land vehicle's part: marker, speed limit and state (12 bytes) and the four
// counters (8) come before TicksOnTarget; the fields up to OnRoad end at 98, BlockedAhead's byte.
constexpr std::size_t kTicksOnTargetOffset = 20;
constexpr std::size_t kBlockedAheadOffset = 98;

std::int32_t Int32At(const std::string &bytes, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

TEST(LandVehicleSave, RoundTripsByteForByteWithItsMarkers) {
  TLandVehicleScene scene;
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle({1000, 1000}, 5);
  scene.Tick();
  TLandVehicleScene::Order(tank, {5000, 1000});
  for (int tick = 0; tick < 30; ++tick) {
    scene.Tick();
  }
  ASSERT_EQ(tank.GetState(), TMovementState::MoveTowardTarget);
  const std::string bytes = LandVehicleBytes(tank);
  EXPECT_EQ(Int32At(bytes, kBaseRecordBytes), TMouvementHandlerLandVehicle::kSaveVersion);
  EXPECT_EQ(Int32At(bytes, bytes.size() - 4), 1672484);

  TMouvementHandlerLandVehicle copy(scene.Descriptor.Get());
  ASSERT_TRUE(LoadLandVehicleBytes(copy, bytes));
  EXPECT_EQ(LandVehicleBytes(copy), bytes);
  EXPECT_EQ(copy.GetWaypoints(), tank.GetWaypoints());
  EXPECT_EQ(copy.GetVehicleState(), tank.GetVehicleState());
  ASSERT_NE(copy.GetTarget(), nullptr);
  EXPECT_EQ(copy.GetTarget()->GetTargetKind(), kTargetPositionDefaultPathFind);
  // The loaded obstacle is in the world again, where the saved one was.
  ASSERT_NE(copy.GetObstacle(), nullptr);
  EXPECT_EQ(copy.GetObstacle()->Position, tank.GetObstacle()->Position);
  EXPECT_EQ(copy.GetAgent().ObstacleCount, 1);
}

TEST(LandVehicleSave, OlderVersionsFillTheFieldsTheyLack) {
  TLandVehicleScene scene;
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle({1000, 1000}, 5);
  scene.Tick();
  TLandVehicleScene::Order(tank, {5000, 1000});
  for (int tick = 0; tick < 10; ++tick) {
    scene.Tick();
  }
  const std::string current = LandVehicleBytes(tank);
  ASSERT_EQ(current[kBaseRecordBytes + kBlockedAheadOffset], 0);
  // 1672483: no BlockedAhead byte. Saved as blocked to see the default win.
  std::string older = current;
  older[kBaseRecordBytes + kBlockedAheadOffset] = 1;
  older.erase(kBaseRecordBytes + kBlockedAheadOffset, 1);
  const std::int32_t v83 = 1672483;
  std::memcpy(older.data() + kBaseRecordBytes, &v83, 4);
  TMouvementHandlerLandVehicle loaded(scene.Descriptor.Get());
  ASSERT_TRUE(LoadLandVehicleBytes(loaded, older));
  EXPECT_FALSE(loaded.IsBlockedAhead());
  EXPECT_EQ(loaded.GetTicksOnTarget(), tank.GetTicksOnTarget());
  // 1672482: no TicksOnTarget either; it becomes 100.
  std::string oldest = older;
  oldest.erase(kBaseRecordBytes + kTicksOnTargetOffset, 4);
  const std::int32_t v82 = 1672482;
  std::memcpy(oldest.data() + kBaseRecordBytes, &v82, 4);
  TMouvementHandlerLandVehicle loadedOldest(scene.Descriptor.Get());
  ASSERT_TRUE(LoadLandVehicleBytes(loadedOldest, oldest));
  EXPECT_EQ(loadedOldest.GetTicksOnTarget(), 100);
  EXPECT_EQ(loadedOldest.GetVehicleState(), tank.GetVehicleState());
  EXPECT_EQ(loadedOldest.GetWaypoints(), tank.GetWaypoints());
  EXPECT_EQ(loadedOldest.GetStoppingDistance(), tank.GetStoppingDistance());
}

// A tank drives through one that stands in its way, which is shaken and pushed aside. Saved
// between any two ticks of the contact and loaded into a new scene, the pair goes on tick for
// tick as the original: the contacts' state (the push timer, the blocked and pushed flags, the
// standing obstacle that the pair solver holds until it moves) is part of the save.
TEST(LandVehicleSave, APairSavedWhilePushingGoesOnAsTheOriginal) {
  constexpr int kTicks = 160;
  const auto build = [](TLandVehicleScene &scene) {
    TMouvementHandlerLandVehicle &mover = scene.AddVehicle({1000, 1000}, 5);
    TMouvementHandlerLandVehicle &standing = scene.AddVehicle({4000, 1150}, 6, 1.5707964f);
    scene.Tick();
    return std::pair<TMouvementHandlerLandVehicle *, TMouvementHandlerLandVehicle *>{&mover,
                                                                                    &standing};
  };
  const auto line = [](int tick, const TMouvementHandlerLandVehicle &tank) {
    return LandVehicleTest::TraceLine(tick, tank, {}, 0) + std::to_string(int(tank.GetState())) +
           " " + std::to_string(tank.GetPushTimer()) + "\n";
  };
  std::vector<std::string> saved[2];
  std::vector<std::string> trace;
  int firstPush = -1;
  {
    TLandVehicleScene scene;
    auto [mover, standing] = build(scene);
    TLandVehicleScene::Order(*mover, {9000, 1000});
    for (int tick = 0; tick < kTicks; ++tick) {
      saved[0].push_back(LandVehicleBytes(*mover));
      saved[1].push_back(LandVehicleBytes(*standing));
      scene.Tick();
      trace.push_back(line(tick, *mover) + line(tick, *standing));
      if (firstPush < 0 && standing->GetPushTimer() > 0) {
        firstPush = tick;
      }
    }
  }
  ASSERT_GE(firstPush, 0) << "the standing tank was never pushed";
  ASSERT_LT(firstPush + 30, kTicks);
  for (int save = firstPush - 1; save < firstPush + 30; save += 3) {
    TLandVehicleScene scene;
    auto [mover, standing] = build(scene);
    ASSERT_TRUE(LoadLandVehicleBytes(*mover, saved[0][save]));
    ASSERT_TRUE(LoadLandVehicleBytes(*standing, saved[1][save]));
    for (int tick = save; tick < kTicks; ++tick) {
      scene.Tick();
      ASSERT_EQ(line(tick, *mover) + line(tick, *standing), trace[tick]) << "saved before " << save;
    }
  }
}

TEST(LandVehicleSaveRobustness, UnknownTargetsTruncationsAndHugeCountsFail) {
  TLandVehicleScene scene;
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle({1000, 1000}, 5);
  scene.Tick();
  TLandVehicleScene::Order(tank, {5000, 1000});
  scene.Tick();
  const std::string bytes = LandVehicleBytes(tank);
  // The target's type code follows BlockedAhead.
  const std::size_t codeOffset = kBaseRecordBytes + kBlockedAheadOffset + 1;
  ASSERT_EQ(Int32At(bytes, codeOffset), kTargetPositionDefaultPathFind);
  std::string unknown = bytes;
  const std::int32_t code = 3;
  std::memcpy(unknown.data() + codeOffset, &code, 4);
  TMouvementHandlerLandVehicle loaded(scene.Descriptor.Get());
  EXPECT_FALSE(LoadLandVehicleBytes(loaded, unknown));
  EXPECT_EQ(loaded.GetTarget(), nullptr);
  for (std::size_t size : {bytes.size() - 1, bytes.size() / 2, kBaseRecordBytes + 3}) {
    TMouvementHandlerLandVehicle cut(scene.Descriptor.Get());
    EXPECT_FALSE(LoadLandVehicleBytes(cut, bytes.substr(0, size))) << size;
    EXPECT_TRUE(cut.GetWaypoints().empty()) << size;
  }
  // A waypoint count far beyond the bytes left reserves nothing and fails.
  std::string huge = bytes;
  // Find the count: it is the int32 just before the first waypoint marker after the target.
  std::size_t firstMarker = std::string::npos;
  for (std::size_t i = codeOffset + 4; i + 4 <= huge.size(); ++i) {
    if (Int32At(huge, i) == TMouvementHandlerLandVehicle::kSaveVersion &&
        Int32At(huge, i - 4) == std::int32_t(tank.GetWaypoints().size())) {
      firstMarker = i;
      break;
    }
  }
  ASSERT_NE(firstMarker, std::string::npos);
  const std::int32_t count = 0x7FFFFFF0;
  std::memcpy(huge.data() + firstMarker - 4, &count, 4);
  TMouvementHandlerLandVehicle flooded(scene.Descriptor.Get());
  EXPECT_FALSE(LoadLandVehicleBytes(flooded, huge));
  // The trailing entries end the record: their count, the push timer and the requested mask,
  // the two contact flags and six zero bytes, two zero words and the marker. A push timer
  // beyond its 10 ticks or a flag beyond 1 is a damaged record; a record without the entries
  // (older, or written by a reader that skips them) loads with no push under way.
  const std::size_t entries = bytes.size() - 12 - 2 * 8 - 4;
  ASSERT_EQ(Int32At(bytes, entries), 2);
  const struct {
    std::size_t offset;
    std::int32_t value;
    std::size_t size;
  } damages[] = {{entries + 4, 11, 4}, {entries + 4, -1, 4}, {entries + 12, 2, 1}};
  for (const auto &damage : damages) {
    std::string damaged = bytes;
    std::memcpy(damaged.data() + damage.offset, &damage.value, damage.size);
    TMouvementHandlerLandVehicle refused(scene.Descriptor.Get());
    EXPECT_FALSE(LoadLandVehicleBytes(refused, damaged)) << damage.offset << " " << damage.value;
  }
  std::string older = bytes;
  older.erase(entries + 4, 2 * 8);
  std::memset(older.data() + entries, 0, 4);
  TMouvementHandlerLandVehicle old(scene.Descriptor.Get());
  ASSERT_TRUE(LoadLandVehicleBytes(old, older));
  EXPECT_EQ(old.GetPushTimer(), 0);
  EXPECT_EQ(old.GetVehicleState(), tank.GetVehicleState());
}

TEST(LandVehicleLimits, MaxSpeedAndDecelerationGiveTheStoppingDistance) {
  refptr<TMouvementHandlerLandVehicleDescriptor> descriptor = TankDescriptor();
  descriptor->Maxspeed = 1000.0f;
  descriptor->MaxDeceleration = 1000.0f;
  descriptor->TempsDemiTour = 2.0f;
  TLandVehicleScene scene(descriptor);
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle({0, 0}, 1);
  EXPECT_NEAR(tank.GetStoppingDistance(), 400.0f, 1e-2f);
  EXPECT_NEAR(tank.GetTurnRate(), 3.14159265f / 2.0f, 1e-6f);
  tank.SetRotationModifier(11, 0.01f);
  EXPECT_NEAR(tank.GetTurnRate(), 0.05f * 3.14159265f / 2.0f, 1e-6f);
  // A speed cap lowers the factor; a blocked way ahead (key 12) scales it by 0.95.
  tank.SetSpeedLimit(500.0f);
  EXPECT_FLOAT_EQ(tank.GetSpeedFactor(), 0.5f);
}

TEST(LandVehicleLimits, ABrakeThatCannotStopIsReportedOnceAndEnds) {
  TestSupport::MessageBoxCapture boxes;
  refptr<TMouvementHandlerLandVehicleDescriptor> descriptor = TankDescriptor();
  descriptor->MaxDeceleration = 0.0f;
  TLandVehicleScene scene(descriptor);
  TMouvementHandlerLandVehicle &first = scene.AddVehicle({0, 0}, 1);
  TMouvementHandlerLandVehicle &second = scene.AddVehicle({5000, 0}, 2);
  EXPECT_EQ(first.GetStoppingDistance(), 0.0f);
  EXPECT_EQ(second.GetStoppingDistance(), 0.0f);
  first.SetSpeedLimit(100.0f);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Requests()[0].caption.find(u"Quit game ?"), std::u16string::npos);
}

TEST(LandVehicleStates, AStoppedVehicleBacksUpOnlyWhenPushedFarFromHome) {
  // (Width + Length) × 215 = (3 + 4.5) × 215 = 1612.5.
  const struct {
    float offset;
    TMovementState state;
  } cases[] = {{2.0f, TMovementState::Stopped},
               {1600.0f, TMovementState::Stopped},
               {1700.0f, TMovementState::MoveBackTowardTarget}};
  for (const auto &c : cases) {
    TLandVehicleScene scene;
    TMouvementHandlerLandVehicle &tank = scene.AddVehicle({10000, 10000}, 3);
    scene.Tick();
    scene.Tick();
    ASSERT_EQ(tank.GetState(), TMovementState::Stopped);
    tank.SetHomePointForTest({10000 - c.offset, 10000});
    scene.Tick();
    EXPECT_EQ(tank.GetState(), c.state) << c.offset;
  }
  // Backing up ends in Shaken at the home point, without an event.
  TLandVehicleScene scene;
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle({10000, 10000}, 3);
  scene.Tick();
  tank.SetHomePointForTest({8000, 10000});
  for (int tick = 0; tick < 200 && tank.GetState() != TMovementState::Shaken; ++tick) {
    scene.Tick();
  }
  EXPECT_EQ(tank.GetState(), TMovementState::Shaken);
  EXPECT_LT(std::fabs(tank.GetVehicleState().Position.x - 8000.0f), 1397.5f);
  for (const TMovementEvent &event : scene.EventsOf(tank)) {
    EXPECT_LE(event.Code, kMovementStarted);
  }
}

TEST(LandVehicleStates, APointWhereTheVehicleStandsIsReachedAtOnce) {
  TLandVehicleScene scene;
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle({10000, 10000}, 3);
  scene.Tick();
  TLandVehicleScene::Order(tank, {10000, 10000});
  scene.Tick();
  const std::vector<TMovementEvent> &events = scene.EventsOf(tank);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], (TMovementEvent{kTargetAccepted, 1}));
  EXPECT_EQ(events.back(), (TMovementEvent{kTargetReached, 1}));
  EXPECT_EQ(tank.GetTarget(), nullptr);
  // Braking from standing ends at once: stopped, with a new home point.
  EXPECT_EQ(tank.GetState(), TMovementState::Stopped);
  EXPECT_EQ(tank.GetHomePoint(), (Vector2{10000, 10000}));
}

TEST(LandVehicleStates, ANewTargetCancelsTheHeldOne) {
  TLandVehicleScene scene;
  TMouvementHandlerLandVehicle &tank = scene.AddVehicle({10000, 10000}, 3);
  scene.Tick();
  TLandVehicleScene::Order(tank, {20000, 10000});
  scene.Tick();
  tank.SetTarget(tank.CreatePositionTarget(Vector3{10000, 20000, 0}, 1, 0), false, false, {}, 2);
  scene.Tick();
  const std::vector<TMovementEvent> &events = scene.EventsOf(tank);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2], (TMovementEvent{kTargetCancelled, 1}));
  EXPECT_EQ(events.back(), (TMovementEvent{kTargetAccepted, 2}));
  EXPECT_EQ(tank.GetWaypoints().back().Point, (Vector2{10000, 20000}));
}

} // namespace
} // namespace Qelvane::IA
