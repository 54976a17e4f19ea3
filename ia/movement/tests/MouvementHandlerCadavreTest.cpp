#include "ia/movement/MouvementHandler_Cadavre.h"

#include "core3d/world/ZQueryBatch.h"
#include "ia/movement/MouvementHandlerController.h"
#include "ia/movement/tests/MouvementHandlerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using MouvementHandlerTest::LoadHandlerBytes;
using MouvementHandlerTest::SavedHandlerBytes;

// Flat ground at height 0; the events each tick delivered.
class TFlatWorld : public IMouvementHandlerWorld {
public:
  void AnswerGroundBatch(TZQueryBatch &batch) override {
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
      batch.GetPoints()[i].z = 0.0f;
    }
  }
  bool IsUnitEventBlocked(const TMouvementHandler &) override { return false; }
  void DeliverEvents(TMouvementHandler &, const TMovementEventList &events) override {
    for (std::uint32_t i = 0; i < events.GetCount(); ++i) {
      if (events[i].Code >= kTargetAccepted) {
        Events.push_back({Tick, events[i].Code});
      }
    }
  }
  void TickCollisionWorld() override {}
  void AfterMovement() override {}
  std::int32_t Tick = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> Events;
};

struct CorpseFixture : ::testing::Test {
  TFlatWorld World;
  TMouvementHandlerController Controller;
  TMouvementHandler_Cadavre *Corpse = nullptr;
  CorpseFixture() {
    Controller.SetWorldServices(&World);
    Corpse = static_cast<TMouvementHandler_Cadavre *>(
        Controller.CreateHandler(nullptr, kHandlerCadavre));
    Controller.ActivateHandler(Corpse);
  }
  ~CorpseFixture() override {
    Controller.DeactivateHandler(Corpse);
    Controller.DestroyModuleInstance(0, Corpse);
  }
  // The distance moved along x in each of `ticks` updates.
  std::vector<float> Run(std::int32_t ticks) {
    std::vector<float> moves;
    for (World.Tick = 1; World.Tick <= ticks; ++World.Tick) {
      const float before = Corpse->GetPosition().x;
      Controller.Update();
      moves.push_back(Corpse->GetPosition().x - before);
    }
    return moves;
  }
};

void ExpectMoves(const std::vector<float> &actual, const std::vector<float> &expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "tick " << i + 1;
  }
}

using Events = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST_F(CorpseFixture, ASlideLosesItsDecelerationEveryTick) {
  Corpse->SetDrift({5, 0, 0}, 10.0f);
  ExpectMoves(Run(5), {1.0f, 0.6f, 0.2f, 0.0f, 0.0f});
  EXPECT_EQ(World.Events, (Events{{1, kTargetAccepted}, {4, kTargetReached}}));
  EXPECT_EQ(Corpse->GetDriftState(), TMouvementHandler_Cadavre::kAtRest);
  EXPECT_EQ(Corpse->GetPendingPointIndex(), -1);
}

TEST_F(CorpseFixture, FrictionStopsTheSlideWithinTheTick) {
  Corpse->SetSlide({10, 0, 0}, 25.0f);
  ExpectMoves(Run(3), {2.0f, 1.0f, 0.0f});
  EXPECT_EQ(World.Events, (Events{{1, kTargetAccepted}, {3, kTargetReached}}));
}

TEST_F(CorpseFixture, ACorpseAtRestSendsNoEventAndStaysOnTheGround) {
  Corpse->SetPositionAndDirection({7, 8, 30}, {1, 0, 0});
  Run(2);
  EXPECT_TRUE(World.Events.empty());
  EXPECT_EQ(Corpse->GetPosition(), (Vector3{7, 8, 0})) << "set on the answered ground";
  // A slide given after the first step moves the corpse but announces nothing.
  Corpse->SetDrift({5, 0, 0}, 0.0f);
  ExpectMoves(Run(1), {1.0f});
  EXPECT_TRUE(World.Events.empty());
}

TEST_F(CorpseFixture, AWreckSlidesOnlyWhenItsUnitDiedFasterThanTen) {
  struct TCase {
    Vector3 Dying;
    bool Slides;
  };
  const TCase cases[] = {{{10, 0, 0}, false}, {{0, 0, 50}, false}, {{20, 0, 5}, true}};
  for (const TCase &c : cases) {
    MouvementHandlerTest::TPlainHandler dying;
    dying.GetData().Velocity = c.Dying;
    TMouvementHandler_Cadavre wreck(nullptr);
    EXPECT_EQ(wreck.TakeSlideFrom(dying), c.Slides) << c.Dying.x;
  }
  MouvementHandlerTest::TPlainHandler dying;
  dying.GetData().Velocity = {20, 0, 5};
  ASSERT_TRUE(Corpse->TakeSlideFrom(dying));
  EXPECT_EQ(Corpse->GetSlideVelocity(), (Vector3{20, 0, 0}));
  EXPECT_FLOAT_EQ(Corpse->GetFriction(), 20.0f);
  ExpectMoves(Run(6), {4.0f, 3.2f, 2.4f, 1.6f, 0.8f, 0.0f});
}

TEST(MouvementHandlerCadavre, SavesItsSlideAfterTheBaseRecord) {
  TMouvementHandler_Cadavre corpse(nullptr);
  corpse.SetSlide({3, 4, 0}, 2.5f);
  const std::string bytes = SavedHandlerBytes(corpse);
  ASSERT_EQ(bytes.size(), 84u + TMouvementHandler_Cadavre::kOwnSavedBytes);
  const float expected[] = {3, 4, 0, 2.5f};
  EXPECT_EQ(std::memcmp(bytes.data() + 84, expected, sizeof(expected)), 0);

  TMouvementHandler_Cadavre loaded(nullptr);
  ASSERT_TRUE(LoadHandlerBytes(loaded, bytes));
  EXPECT_EQ(SavedHandlerBytes(loaded), bytes);
  EXPECT_EQ(loaded.GetPendingPointIndex(), -1) << "not saved";
}

TEST(MouvementHandlerCadavreRobustness, TruncatedRecordsChangeNothing) {
  TMouvementHandler_Cadavre corpse(nullptr);
  corpse.SetSlide({3, 4, 0}, 2.5f);
  corpse.SetPositionAndDirection({9, 9, 9}, {});
  const std::string bytes = SavedHandlerBytes(corpse);
  TMouvementHandler_Cadavre target(nullptr);
  const std::string before = SavedHandlerBytes(target);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(LoadHandlerBytes(target, bytes.substr(0, size))) << size;
    ASSERT_EQ(SavedHandlerBytes(target), before) << size;
  }
}

} // namespace
} // namespace Qelvane::IA
