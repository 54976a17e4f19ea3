#include "ia/movement/MouvementHandlerController.h"

#include "core3d/world/ZQueryBatch.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/movement/tests/MouvementHandlerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using MouvementHandlerTest::TPlainHandler;

// Writes what every pass did, in order, into one shared log.
class TLoggingHandler : public TPlainHandler {
public:
  TLoggingHandler(std::vector<std::string> &log, std::int32_t key,
                  std::int32_t kind = kHandlerLandVehicle)
      : TPlainHandler(nullptr, kind), Log(log), Key(key) {}
  void Step(std::uint8_t &) override { Log.push_back("step " + std::to_string(Key)); }
  void AvoidObstacles(TMouvementHandlerData &data, TZQueryBatch &batch) override {
    (void)data;
    Log.push_back("avoid " + std::to_string(Key));
    batch.AddPoint({0, 0, 0});
  }
  void OnJoinedActiveList(TMouvementHandlerData &) override {
    Log.push_back("join " + std::to_string(Key));
  }
  void OnDiscarded() override { Log.push_back("discarded " + std::to_string(Key)); }

  // Activates the handler as the module framework does, with its key as the owner's id.
  void Activate(TMouvementHandlerController &controller) {
    TModuleActivationContext context;
    context.NetworkableId = Key;
    OnAddedToWorld(context);
    controller.OnModuleActivated(this, context);
  }

  std::vector<std::string> &Log;
  std::int32_t Key;
};

class TRecordingWorld : public IMouvementHandlerWorld {
public:
  explicit TRecordingWorld(std::vector<std::string> &log) : Log(log) {}
  void AnswerGroundBatch(TZQueryBatch &batch) override {
    Log.push_back("ground " + std::to_string(batch.GetCount()));
  }
  bool IsUnitEventBlocked(const TMouvementHandler &handler) override {
    return Blocked.count(&handler) != 0;
  }
  void DeliverEvents(TMouvementHandler &handler, const TMovementEventList &events) override {
    const auto &logging = static_cast<const TLoggingHandler &>(handler);
    Log.push_back("events " + std::to_string(logging.Key) + " " +
                  std::to_string(events.GetCount()));
    if (OnDeliver) {
      OnDeliver(handler);
    }
  }
  void TickCollisionWorld() override { Log.push_back("collisions"); }
  void AfterMovement() override { Log.push_back("after"); }

  std::vector<std::string> &Log;
  std::set<const TMouvementHandler *> Blocked;
  std::function<void(TMouvementHandler &)> OnDeliver;
};

std::vector<std::string> Matching(const std::vector<std::string> &log, const std::string &prefix) {
  std::vector<std::string> out;
  for (const std::string &line : log) {
    if (line.rfind(prefix, 0) == 0) {
      out.push_back(line);
    }
  }
  return out;
}

struct ControllerFixture : ::testing::Test {
  std::vector<std::string> Log;
  TRecordingWorld World{Log};
  TMouvementHandlerController Controller;
  ControllerFixture() { Controller.SetWorldServices(&World); }
  TLoggingHandler *Add(std::int32_t key, std::int32_t kind = kHandlerLandVehicle) {
    auto *handler = new TLoggingHandler(Log, key, kind);
    Controller.AdoptHandler(handler);
    return handler;
  }
  ~ControllerFixture() override {
    for (std::int32_t kind = 0; kind < kHandlerKindCount; ++kind) {
      while (!Controller.GetActive(kind).empty()) {
        Controller.DeactivateHandler(Controller.GetActive(kind)[0]);
      }
      while (!Controller.GetNewlyActivated(kind).empty()) {
        Controller.DeactivateHandler(Controller.GetNewlyActivated(kind)[0]);
      }
    }
    while (!Controller.GetInactive().empty()) {
      Controller.DestroyModuleInstance(0, Controller.GetInactive()[0]);
    }
  }
};

TEST_F(ControllerFixture, HandlersAreSteppedByKeyFromTheUpdateAfterActivation) {
  TLoggingHandler *seven = Add(7);
  TLoggingHandler *three = Add(3);
  TLoggingHandler *corpse = Add(1, kHandlerCadavre);
  TLoggingHandler *five = Add(5);
  five->Activate(Controller);
  Controller.Update();
  seven->Activate(Controller);
  corpse->Activate(Controller);
  three->Activate(Controller);
  EXPECT_EQ(Controller.GetNewlyActivated(kHandlerLandVehicle).size(), 2u);
  Log.clear();
  Controller.Update();
  // Kinds in order, keys ascending within a kind; the newcomers join in key order first.
  EXPECT_EQ(Matching(Log, "join"), (std::vector<std::string>{"join 3", "join 7", "join 1"}));
  EXPECT_EQ(Matching(Log, "step"),
            (std::vector<std::string>{"step 3", "step 5", "step 7", "step 1"}));
  EXPECT_EQ(Log.front(), "join 3");
  const std::vector<std::string> passes = {"step 3", "collisions", "avoid 3", "ground 4",
                                            "events 3 0", "ground 4", "after"};
  std::size_t at = 0;
  for (const std::string &line : Log) {
    if (at < passes.size() && line == passes[at]) {
      ++at;
    }
  }
  EXPECT_EQ(at, passes.size()) << "passes run in their order";
  EXPECT_EQ(Controller.GetBatchSizeHint(), 4);
}

TEST_F(ControllerFixture, AFlaggedUnitLosesOnlyItsOwnEvents) {
  TLoggingHandler *a = Add(1);
  TLoggingHandler *b = Add(2);
  TLoggingHandler *c = Add(3);
  for (TLoggingHandler *handler : {a, b, c}) {
    handler->Activate(Controller);
    handler->Pending.push_back({});
    handler->GetData().Events.AddEvent(kTargetAccepted, handler->Key);
  }
  World.Blocked.insert(b);
  Controller.Update();
  EXPECT_EQ(Matching(Log, "events"), (std::vector<std::string>{"events 1 1", "events 3 1"}));
  EXPECT_EQ(b->GetData().Events.GetCount(), 0u) << "the blocked list is dropped, not kept";
}

TEST_F(ControllerFixture, WithoutHandlersTheWorldStepsStillRun) {
  Controller.Update();
  EXPECT_EQ(Log, (std::vector<std::string>{"collisions", "after"}));
  EXPECT_EQ(Controller.GetBatchSizeHint(), 0);
  EXPECT_FALSE(Controller.IsUpdating());
}

TEST_F(ControllerFixture, DestructionAskedDuringTheEventPassWaitsForItsEnd) {
  TLoggingHandler *a = Add(1);
  TLoggingHandler *b = Add(2);
  a->Activate(Controller);
  b->Activate(Controller);
  Controller.Update();
  World.OnDeliver = [&](TMouvementHandler &handler) {
    if (&handler == a) {
      Controller.DeactivateHandler(a);
      Controller.DestroyModuleInstance(0, a);
    }
  };
  Log.clear();
  Controller.Update();
  const std::vector<std::string> expected = {"events 1 0", "events 2 0", "discarded 1"};
  EXPECT_EQ(Matching(Log, "events").size() + Matching(Log, "discarded").size(), 3u);
  std::vector<std::string> order;
  for (const std::string &line : Log) {
    if (line.rfind("events", 0) == 0 || line.rfind("discarded", 0) == 0) {
      order.push_back(line);
    }
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(Controller.GetHandlerCount(), 1);
  EXPECT_EQ(Controller.GetActive(kHandlerLandVehicle).size(), 1u);
  // Outside an update a destruction is at once.
  Controller.DeactivateHandler(b);
  Controller.DestroyModuleInstance(0, b);
  EXPECT_EQ(Controller.GetHandlerCount(), 0);
}

TEST_F(ControllerFixture, DeactivationTakesAHandlerFromWhicheverListHoldsIt) {
  TLoggingHandler *a = Add(1);
  TLoggingHandler *b = Add(2);
  a->Activate(Controller);
  b->Activate(Controller);
  EXPECT_TRUE(Controller.GetInactive().empty());
  Controller.DeactivateHandler(b);
  EXPECT_EQ(Controller.GetNewlyActivated(kHandlerLandVehicle).size(), 1u);
  Controller.Update();
  Controller.DeactivateHandler(a);
  EXPECT_TRUE(Controller.GetActive(kHandlerLandVehicle).empty());
  EXPECT_EQ(Controller.GetInactive().size(), 2u);
}

TEST(MouvementHandlerFactory, BuildsTheKindsItKnowsAndNothingElse) {
  TMouvementHandlerController controller;
  for (std::int32_t kind : {1, 4, 5, -1}) {
    EXPECT_EQ(controller.CreateHandler(nullptr, kind), nullptr) << kind;
  }
  EXPECT_EQ(controller.GetHandlerCount(), 0);
  for (std::int32_t kind : {kHandlerBarycentre, kHandlerCadavre}) {
    TMouvementHandler *handler = controller.CreateHandler(nullptr, kind);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetHandlerKind(), kind);
    EXPECT_EQ(controller.GetInactive().back(), handler);
    controller.DestroyModuleInstance(0, handler);
  }
  EXPECT_EQ(controller.GetHandlerCount(), 0);
}

} // namespace
} // namespace Qelvane::IA
