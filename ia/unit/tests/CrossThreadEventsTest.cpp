// State-machine events and buffered signals sent from a thread other than the simulation thread:
// nothing runs on the sending thread; the calls wait for the world's next tick and run there with
// their own copy of the parameters, and an event for a unit that died meanwhile goes nowhere.
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include "core/commandbuffers/ASAPCallQueue.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/world/SimulationThreadCalls.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

class CrossThreadEvents : public UnitWorld {
protected:
  void SetUp() override {
    UnitWorld::SetUp();
    Queue = std::make_unique<TASAPCallQueue>();
    Unit = &MakeUnit();
    Unit->AttachModule(TModuleNameToken("StateMachine"), &Machine, false);
    Unit->CreateStateMachine();
    TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
    Id = bank->AllocateId(0);
    Unit->SetId(Id);
    bank->RegisterUnit(Id, Unit);
  }
  void TearDown() override {
    if (Registered) {
      TModularUnitIdAllocatorBank::GetInstance()->UnregisterUnit(Id, Unit);
    }
    Queue.reset();
    UnitWorld::TearDown();
  }
  // Sends the order-changed event from another thread, the record gone when the thread ends.
  void SendFromAnotherThread(std::int32_t orderType) {
    std::thread presentation([this, orderType] {
      const TStateMachineEventParameters_OrderChanged parameters(orderType);
      Unit->SendStateMachineEvent(TBaseUnite::kEventOrderChanged, &parameters);
    });
    presentation.join();
  }

  std::unique_ptr<TASAPCallQueue> Queue;
  TBaseUnite *Unit = nullptr;
  TModularUnitId Id;
  bool Registered = true;
  FakeStateMachine Machine;
};

TEST_F(CrossThreadEvents, EventsFromAnotherThreadArriveAtTheNextTickWithTheirOwnRecord) {
  SendFromAnotherThread(4);
  SendFromAnotherThread(6);
  EXPECT_TRUE(Machine.Events.empty()) << "the state machine is never touched by that thread";
  World->OnTimer();
  EXPECT_EQ(Machine.Events, (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(Machine.ChangedTo, (std::vector<std::int32_t>{4, 6})) << "in posting order";
  World->OnTimer();
  EXPECT_EQ(Machine.Events.size(), 2u) << "each call runs once";

  Unit->SendStateMachineEvent(TBaseUnite::kEventOrderChanged, nullptr);
  EXPECT_EQ(Machine.Events.size(), 3u) << "on the simulation thread the event is delivered at once";
}

TEST_F(CrossThreadEvents, AnEventForAUnitThatDiedMeanwhileOrWithoutAQueueGoesNowhere) {
  SendFromAnotherThread(4);
  TModularUnitIdAllocatorBank::GetInstance()->UnregisterUnit(Id, Unit);
  Registered = false;
  RunQueuedSimulationThreadCalls();
  EXPECT_TRUE(Machine.Events.empty()) << "its handle no longer names it";

  Queue.reset();
  SendFromAnotherThread(4);
  RunQueuedSimulationThreadCalls();
  EXPECT_TRUE(Machine.Events.empty()) << "no queue: dropped, never run on the other thread";
}

TEST_F(CrossThreadEvents, SignalsQueuedFromAnotherThreadAreEmittedAnewOnTheSimulationThread) {
  SignalLog log;
  log.ListenTo(Unit->Get_PackSignaux_BaseUnite());
  {
    TPack_Signaux_Bufferisation scope;
    std::thread presentation([&scope, this] {
      scope.QueueUnitSignal(Unit->Get_PackSignaux_BaseUnite(),
                            EPackSignaux_BaseUnite::StatusFlagCleared, Unit, false, nullptr,
                            nullptr);
      scope.QueueTeamSignal(nullptr, EPackSignaux_Team::Signal0, nullptr);
    });
    presentation.join();
    EXPECT_FALSE(scope.HasPendingSignals()) << "that thread does not touch the scope's queues";
  }
  EXPECT_TRUE(log.Signals.empty());
  {
    // The scope of the next tick records the carried signal; its flush delivers it.
    TPack_Signaux_Bufferisation next;
    RunQueuedSimulationThreadCalls();
    EXPECT_TRUE(next.HasPendingSignals());
    EXPECT_TRUE(log.Signals.empty());
  }
  EXPECT_EQ(log.Signals, (std::vector<int>{6}));
}

} // namespace
} // namespace Qelvane::IA
