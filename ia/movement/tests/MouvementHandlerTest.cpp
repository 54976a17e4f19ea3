#include "ia/movement/MouvementHandler.h"

#include "core3d/world/ZQueryBatchForIA.h"
#include "ia/movement/ModifierContainer.h"
#include "ia/movement/tests/MouvementHandlerTestSupport.h"
#include "ia/unit/UnitCreationParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using MouvementHandlerTest::LoadHandlerBytes;
using MouvementHandlerTest::SavedHandlerBytes;
using MouvementHandlerTest::TFixedOrientationSource;
using MouvementHandlerTest::TKeyframeRecorder;
using MouvementHandlerTest::TPlainHandler;
using SpeedModifier::TModifierContainer;

std::vector<std::int32_t> Keys(const TModifierContainer &container) {
  std::vector<std::int32_t> keys;
  for (const TModifierContainer::TEntry &entry : container.GetEntries()) {
    keys.push_back(entry.Key);
  }
  return keys;
}

std::string Word(std::int32_t value) {
  return std::string(reinterpret_cast<const char *>(&value), 4);
}
std::string Float(float value) { return std::string(reinterpret_cast<const char *>(&value), 4); }

TEST(ModifierContainer, SuppressedEntriesCountAsOneInEveryProduct) {
  TModifierContainer modifiers;
  EXPECT_TRUE(modifiers.SetFactor(3, 0.5f));
  EXPECT_TRUE(modifiers.SetFactor(4, 0.8f));
  EXPECT_TRUE(modifiers.SetSuppressed(4, true));
  EXPECT_FLOAT_EQ(modifiers.GetProduct(), 0.5f);
  EXPECT_FLOAT_EQ(modifiers.ProductExcept(3), 1.0f);
  EXPECT_FLOAT_EQ(modifiers.GetFactor(4), 1.0f);
  EXPECT_FLOAT_EQ(modifiers.GetFactor(3), 0.5f);
  EXPECT_FLOAT_EQ(modifiers.GetFactor(9), 1.0f);
}

TEST(ModifierContainer, EntriesLiveOnlyWhileTheyChangeSomething) {
  TModifierContainer modifiers;
  EXPECT_FALSE(modifiers.SetFactor(7, 1.0f)) << "absent key at 1.0: no change";
  EXPECT_TRUE(modifiers.GetEntries().empty());

  // A suppressed entry at 1.0 stays until the suppression is released.
  EXPECT_FALSE(modifiers.SetSuppressed(4, true));
  EXPECT_EQ(Keys(modifiers), std::vector<std::int32_t>{4});
  EXPECT_FALSE(modifiers.SetFactor(4, 1.0f));
  EXPECT_EQ(Keys(modifiers), std::vector<std::int32_t>{4});
  EXPECT_FALSE(modifiers.SetSuppressed(4, false));
  EXPECT_TRUE(modifiers.GetEntries().empty());

  // A middle removal moves the last entry into its place.
  modifiers.SetFactor(1, 0.5f);
  modifiers.SetFactor(2, 0.25f);
  modifiers.SetFactor(3, 2.0f);
  EXPECT_TRUE(modifiers.SetFactor(1, 1.0f));
  EXPECT_EQ(Keys(modifiers), (std::vector<std::int32_t>{3, 2}));
  EXPECT_FLOAT_EQ(modifiers.GetProduct(), 0.5f);
}

TEST(ModifierContainer, LoadTakesOnlyAnExactOneAsSuppressed) {
  const std::string bytes = Word(2) + Word(5) + Word(2) + Float(0.5f) + Word(6) + Word(1) +
                            Float(0.25f);
  TBytesSaveReader reader(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
  TModifierContainer modifiers;
  modifiers.SetFactor(9, 3.0f);
  ASSERT_TRUE(modifiers.LoadState(reader.Get()));
  EXPECT_EQ(Keys(modifiers), (std::vector<std::int32_t>{5, 6}));
  EXPECT_FALSE(modifiers.GetEntries()[0].Suppressed);
  EXPECT_TRUE(modifiers.GetEntries()[1].Suppressed);
  EXPECT_FLOAT_EQ(modifiers.GetProduct(), 0.5f) << "product recomputed after the load";
}

TEST(MouvementHandler, AFreshHandlerSavesEightyFourFramedBytes) {
  TPlainHandler handler;
  const std::string bytes = SavedHandlerBytes(handler);
  ASSERT_EQ(bytes.size(), 84u);
  const std::string marker("\xD9\x41\xE7\x03", 4);
  const std::string eventMarker("\xF8\xFA\x01\x00", 4);
  EXPECT_EQ(bytes.substr(0, 4), marker);
  EXPECT_EQ(bytes.substr(80, 4), marker);
  // Key, speed, rotor time, two empty modifier sets, three vectors, then the four flag bytes:
  // only "stopped" is set on a fresh handler.
  EXPECT_EQ(bytes.substr(60, 4), std::string("\x00\x01\x00\x00", 4));
  EXPECT_EQ(bytes.substr(64, 4), eventMarker);
  EXPECT_EQ(bytes.substr(68, 4), Word(0));
  EXPECT_EQ(bytes.substr(72, 4), eventMarker);
  EXPECT_EQ(bytes.substr(76, 4), Float(-1.0f));
}

TEST(MouvementHandler, SavesRoundTripByteForByte) {
  TPlainHandler handler;
  handler.SetSpeedModifier(3, 0.5f);
  handler.SetSpeedModifierSuppressed(4, true);
  handler.SetRotationModifier(11, 1.25f);
  handler.SetRotorStartTime(12.5f);
  handler.SetPositionAndDirection({100, 200, 3}, {0.5f, 0, 0});
  for (std::int32_t i = 0; i < 6; ++i) {
    handler.GetData().Events.AddEvent(kTargetAccepted, 40 + i);
  }
  handler.GetData().Flags = TMouvementHandlerData::kTargetInProgress |
                            TMouvementHandlerData::kMoving | 0x80;
  const std::string bytes = SavedHandlerBytes(handler);

  TPlainHandler loaded;
  ASSERT_TRUE(LoadHandlerBytes(loaded, bytes));
  EXPECT_EQ(SavedHandlerBytes(loaded), bytes);
  EXPECT_FLOAT_EQ(loaded.GetSpeedProduct(), 0.5f);
  EXPECT_EQ(loaded.GetData().Events.GetCount(), 6u);
  EXPECT_EQ(loaded.GetData().Flags & 0x80, 0) << "unsaved bits are not invented";
}

TEST(MouvementHandlerRobustness, BrokenRecordsFailAndChangeNothing) {
  TPlainHandler source;
  source.SetSpeedModifier(3, 0.5f);
  source.GetData().Events.AddEvent(kTargetReached, 9);
  const std::string bytes = SavedHandlerBytes(source);

  TPlainHandler target;
  target.SetPositionAndDirection({1, 2, 3}, {});
  const std::string before = SavedHandlerBytes(target);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(LoadHandlerBytes(target, bytes.substr(0, size))) << size;
    ASSERT_EQ(SavedHandlerBytes(target), before) << size;
  }
  // Huge counts in the modifier set and in the event list.
  for (std::size_t offset : {16u, 20u + 12u + 4u + 36u + 4u + 4u}) {
    std::string mutated = bytes;
    const std::string huge = Word(0x7FFFFFF0);
    mutated.replace(offset, 4, huge);
    EXPECT_FALSE(LoadHandlerBytes(target, mutated)) << offset;
    EXPECT_EQ(SavedHandlerBytes(target), before) << offset;
  }
}

TEST(MouvementHandler, MaxSpeedPrefersTheSpecificParameterRecord) {
  TMouvementHandlerDescriptor descriptor;
  descriptor.Maxspeed = 300.0f;
  struct TRecord {
    std::int32_t Variant;
    float Value;
  };
  struct TCase {
    std::vector<TRecord> Records;
    float Expected;
  };
  const TCase cases[] = {
      {{{-1, 100.0f}, {11, 200.0f}}, 200.0f},
      {{{11, 200.0f}, {-1, 100.0f}}, 200.0f},
      {{{-1, 100.0f}}, 100.0f},
      {{{7, 50.0f}}, 300.0f},
      {{}, 300.0f},
  };
  for (const TCase &c : cases) {
    TUnitCreationParameters params;
    for (const TRecord &record : c.Records) {
      params.Set(TMouvementHandler::kMaxSpeedParameter, record.Variant, record.Value);
    }
    TPlainHandler handler(&descriptor);
    handler.SetOwner(TModularUnitId(), 0, params);
    EXPECT_FLOAT_EQ(handler.GetMaxSpeed(), c.Expected) << c.Records.size();
  }
}

// Commits one tick after StepMovement added the handler's pending keyframes.
TMovementEventList CommitTick(TPlainHandler &handler) {
  auto batch = std::make_unique<TZQueryBatchForIA>();
  handler.StepMovement(handler.GetData().Keyframes, *batch);
  TMovementEventList events;
  handler.CommitData(events);
  handler.GetData().Keyframes.Clear();
  return events;
}

TMovementKeyframe PositionKeyframe(const Vector3 &position, std::uint16_t kind) {
  TMovementKeyframe keyframe;
  keyframe.Position = position;
  keyframe.Kind = kind;
  keyframe.Mask = TMovementKeyframe::kHasPosition;
  return keyframe;
}

TEST(MouvementHandlerCommit, PlacementKeyframesCarryNoVelocity) {
  struct TCase {
    std::uint16_t Kind;
    float ExpectedVelocityX;
  };
  const TCase cases[] = {{0, 500.0f}, {3, 500.0f}, {1, 0.0f}, {2, 0.0f}, {4, 0.0f}};
  for (const TCase &c : cases) {
    TPlainHandler handler;
    handler.Pending.push_back(PositionKeyframe({100, 0, 0}, c.Kind));
    const TMovementEventList events = CommitTick(handler);
    EXPECT_FLOAT_EQ(handler.GetVelocity().x, c.ExpectedVelocityX) << c.Kind;
    EXPECT_TRUE(handler.HasPositionChanged());
    EXPECT_EQ(handler.IsMoving(), c.ExpectedVelocityX > 0) << c.Kind;
    // A placement stays stopped: no start event.
    EXPECT_EQ(events.GetCount(), c.ExpectedVelocityX > 0 ? 1u : 0u) << c.Kind;
  }
}

TEST(MouvementHandlerCommit, TurningAndSlowSpeedsDecideStoppedAndMoving) {
  struct TCase {
    Vector3 Move;
    float Turn;
    bool Stopped;
    bool Moving;
  };
  const TCase cases[] = {
      {{0, 0, 0}, 0.02f, false, false},  // turning on the spot is not stopped
      {{0, 0, 0}, 0.005f, true, false},  // a slight turn is
      {{0.4f, 0, 0}, 0.0f, false, false}, // exactly 2 units per second: not moving yet
      {{0.5f, 0, 0}, 0.0f, false, true},
      {{0.001f, 0, 0}, 0.0f, true, false}, // 0.005 units per second
  };
  for (const TCase &c : cases) {
    TPlainHandler handler;
    TMovementKeyframe keyframe = PositionKeyframe(c.Move, TMovementKeyframe::kKindMove);
    keyframe.Orientation = {c.Turn, 0, 0};
    keyframe.Mask |= TMovementKeyframe::kHasOrientation;
    handler.Pending.push_back(keyframe);
    const TMovementEventList events = CommitTick(handler);
    const bool stopped = (handler.GetData().Flags & TMouvementHandlerData::kStopped) != 0;
    EXPECT_EQ(stopped, c.Stopped) << c.Move.x << " " << c.Turn;
    EXPECT_EQ(handler.IsMoving(), c.Moving) << c.Move.x << " " << c.Turn;
    if (c.Stopped) {
      EXPECT_EQ(events.GetCount(), 0u);
    } else {
      ASSERT_EQ(events.GetCount(), 1u);
      EXPECT_EQ(events[0], (TMovementEvent{kMovementStarted, -1}));
    }
  }
}

TEST(MouvementHandlerCommit, QueuedEventsFollowTheStartAndSetTheTargetBit) {
  TPlainHandler handler;
  handler.GetData().Flags |= 0x40;
  handler.Pending.push_back(PositionKeyframe({10, 0, 0}, TMovementKeyframe::kKindMove));
  handler.GetData().Events.AddEvent(kTargetAccepted, 1);
  handler.GetData().Events.AddEvent(kTargetCancelled, 1);
  handler.GetData().Events.AddEvent(kTargetAccepted, 2);
  TMovementEventList events = CommitTick(handler);
  ASSERT_EQ(events.GetCount(), 4u);
  EXPECT_EQ(events[0].Code, kMovementStarted);
  EXPECT_EQ(events[3], (TMovementEvent{kTargetAccepted, 2}));
  EXPECT_TRUE(handler.IsTargetInProgress());
  EXPECT_EQ(handler.GetData().Events.GetCount(), 0u);
  EXPECT_EQ(handler.GetData().Flags & 0x40, 0x40) << "bits 4-7 untouched";

  // Still tick: the stop event comes first, then the cancel clears the bit.
  handler.GetData().Events.AddEvent(kTargetReached, 2);
  events = CommitTick(handler);
  ASSERT_EQ(events.GetCount(), 2u);
  EXPECT_EQ(events[0].Code, kMovementStopped);
  EXPECT_FALSE(handler.IsTargetInProgress());
  EXPECT_FALSE(handler.HasPositionChanged());
}

TEST(MouvementHandlerPublish, AnActiveOrientationSourceDecidesTheShownHeading) {
  TPlainHandler handler;
  TKeyframeRecorder mover;
  TFixedOrientationSource source;
  source.Heading = 3.0f * 3.14159265f / 2.0f;
  handler.SetPresentationMover(&mover);
  handler.SetOrientationSource(&source);

  handler.PublishToUnit();
  ASSERT_EQ(mover.Sent.size(), 1u) << "one orientation keyframe without keyframes of its own";
  EXPECT_EQ(mover.Sent[0].Kind, TMovementKeyframe::kKindFollow);
  EXPECT_EQ(mover.Sent[0].Mask, TMovementKeyframe::kHasOrientation);
  EXPECT_NEAR(mover.Sent[0].Orientation.x, -3.14159265f / 2.0f, 1e-5f) << "wrapped";

  handler.GetData().Keyframes.Add(PositionKeyframe({5, 0, 0}, 0));
  handler.GetData().Keyframes.Add(PositionKeyframe({6, 0, 0}, 0));
  handler.GetData().Keyframes.Add(PositionKeyframe({7, 0, 0}, 0));
  handler.PublishToUnit();
  ASSERT_EQ(mover.Sent.size(), 3u) << "a third keyframe replaced the second";
  EXPECT_FLOAT_EQ(mover.Sent[2].Position.x, 7.0f);
  EXPECT_NEAR(mover.Sent[2].Orientation.x, -3.14159265f / 2.0f, 1e-5f);
  EXPECT_EQ(handler.GetData().Keyframes.GetCount(), 0u);

  source.Active = false;
  handler.PublishToUnit();
  handler.SetOrientationSource(nullptr);
  handler.PublishToUnit();
  EXPECT_EQ(mover.Sent.size(), 3u);
}

TEST(MouvementHandler, WrapAngleKeepsTheHalfOpenRange) {
  const float pi = 3.14159265f;
  struct TCase {
    float In;
    float Out;
  };
  const TCase cases[] = {{0, 0}, {pi, pi}, {-pi, pi}, {3 * pi, pi}, {2.5f * pi, 0.5f * pi},
                         {-2.5f * pi, -0.5f * pi}};
  for (const TCase &c : cases) {
    EXPECT_NEAR(TMouvementHandler::WrapAngle(c.In), c.Out, 1e-5f) << c.In;
  }
}

TEST(MouvementHandler, GroundHeightIsForgottenOnlyWhenThePositionMoves) {
  TPlainHandler handler;
  auto batch = std::make_unique<TZQueryBatchForIA>();
  batch->AddPoint({0, 0, 0});
  handler.RequestGroundHeight(*batch);
  EXPECT_EQ(handler.GetData().GroundQueryIndex, 1);
  batch->GetPoints()[1].z = 40.0f;
  handler.ReadGroundHeight(*batch);
  EXPECT_FLOAT_EQ(handler.GetData().GroundHeight, 40.0f);
  EXPECT_EQ(handler.GetData().GroundQueryIndex, -1);
  handler.SetPositionAndDirection({0, 0, 0}, {1, 0, 0});
  EXPECT_FLOAT_EQ(handler.GetData().GroundHeight, 40.0f);
  handler.SetPositionAndDirection({0, 0, 1}, {1, 0, 0});
  EXPECT_FLOAT_EQ(handler.GetData().GroundHeight, -1.0f);
}

TEST(MouvementHandlerWithTarget, TheUndefinedDestinationAnswersThePosition) {
  MouvementHandlerTest::TTargetHandler handler;
  handler.SetPositionAndDirection({5, 6, 7}, {});
  const float inf = std::numeric_limits<float>::infinity();
  Vector3 out;
  handler.GetTargetDestination(out);
  EXPECT_EQ(out, (Vector3{5, 6, 7})) << "no target";
  handler.Target = std::make_unique<MouvementHandlerTest::TFixedTarget>(Vector3{inf, inf, inf});
  handler.GetTargetDestination(out);
  EXPECT_EQ(out, (Vector3{5, 6, 7}));
  handler.Target = std::make_unique<MouvementHandlerTest::TFixedTarget>(Vector3{inf, 1, inf});
  EXPECT_EQ(handler.GetDestination(), (Vector3{inf, 1, inf}));
}

} // namespace
} // namespace Qelvane::IA
