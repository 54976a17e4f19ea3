#include "network/transport/OperationWithTimeOut.h"
#include "network/transport/OperationWithTimeOutManager.h"
#include "network/transport/tests/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Qelvane::Network;
using Qelvane::Network::Testing::TManualClock;

// What the operations of a test did, in order ("3 update", "3 timeout", "3 deleted", ...).
using TJournal = std::vector<std::string>;

// An operation whose hooks write to the journal and may run a step of the test.
class TJournalOperation final : public TOperationWithTimeOut {
public:
  TJournalOperation(TOperationWithTimeOutManager &manager, double timeOut, TJournal &journal,
                    std::string name)
      : TOperationWithTimeOut(manager, timeOut), Journal(journal), Name(std::move(name)) {}
  ~TJournalOperation() override { Journal.push_back(Name + " deleted"); }

  bool AcceptLaunch = true;
  std::function<void(TJournalOperation &)> OnUpdate;
  std::function<void(TJournalOperation &)> OnTimeOutStep;
  std::function<void(TJournalOperation &)> OnKilledStep;

  // Ends the operation normally (from a test step).
  void Finish() { Terminate(); }

protected:
  bool OnOperationLaunched() override {
    Journal.push_back(Name + " launched");
    return AcceptLaunch;
  }
  void OnOperationTerminated() override { Journal.push_back(Name + " terminated"); }
  void OnTimeOut() override {
    Journal.push_back(Name + " timeout");
    if (OnTimeOutStep) {
      OnTimeOutStep(*this);
    }
  }
  void OnKilled() override {
    Journal.push_back(Name + " killed");
    if (OnKilledStep) {
      OnKilledStep(*this);
    }
  }
  void Update() override {
    Journal.push_back(Name + " update");
    if (OnUpdate) {
      OnUpdate(*this);
    }
  }

private:
  TJournal &Journal;
  std::string Name;
};

class OperationWithTimeOutTest : public ::testing::Test {
protected:
  TJournalOperation *Make(const std::string &name, double timeOut = 10000) {
    return new TJournalOperation(Manager, timeOut, Journal, name);
  }
  // Moves the clock and ticks.
  void TickAt(std::uint64_t milliseconds) {
    Clock.Set(milliseconds);
    Manager.Update();
  }

  TManualClock Clock;
  TJournal Journal;
  TOperationWithTimeOutManager Manager{Clock};
};

TEST_F(OperationWithTimeOutTest, AnOperationTimesOutOnTheFirstTickPastItsTimeOut) {
  const std::int32_t id = Make("a")->Launch();
  EXPECT_EQ(id, 0);
  TickAt(0);
  TickAt(5000);
  TickAt(10000);
  EXPECT_EQ(Journal, (TJournal{"a launched", "a update", "a update", "a update"}));
  TickAt(10100);
  EXPECT_EQ(Journal.size(), 4u) << "no tick yet";
  TickAt(10101);
  EXPECT_EQ(Journal.back(), "a deleted");
  EXPECT_EQ(Journal[Journal.size() - 2], "a timeout");
  EXPECT_EQ(Manager.Find(id), nullptr);
  EXPECT_EQ(Manager.GetOperationCount(), 0u);
}

TEST_F(OperationWithTimeOutTest, TicksComeAtMostEveryHundredMilliseconds) {
  Make("a")->Launch();
  TickAt(1000);
  TickAt(1050);
  TickAt(1100);
  EXPECT_EQ(Journal, (TJournal{"a launched", "a update"}));
  TickAt(1101);
  EXPECT_EQ(Journal.size(), 3u);
}

TEST_F(OperationWithTimeOutTest, ARefusedLaunchDeletesTheOperationWithoutAnEnd) {
  TJournalOperation *refused = Make("r");
  refused->AcceptLaunch = false;
  EXPECT_EQ(refused->Launch(), TOperationWithTimeOut::kNoOperation);
  EXPECT_EQ(Journal, (TJournal{"r launched", "r deleted"}));
  EXPECT_EQ(Manager.GetOperationCount(), 0u);
}

TEST_F(OperationWithTimeOutTest, AnOperationEndingInItsUpdateIsDeletedOnceAndTheWalkGoesOn) {
  TJournalOperation *a = Make("a");
  a->OnUpdate = [](TJournalOperation &self) { self.Finish(); };
  a->Launch();
  TJournalOperation *b = Make("b");
  const std::int32_t bId = b->Launch();
  // b kills c from its update: c is skipped, and the walk still reaches d.
  TJournalOperation *c = Make("c");
  const std::int32_t cId = c->Launch();
  b->OnUpdate = [this, cId](TJournalOperation &) { Manager.KillOperation(cId); };
  Make("d")->Launch();
  Journal.clear();
  TickAt(0);
  EXPECT_EQ(Journal, (TJournal{"a update", "a terminated", "a deleted", "b update", "c killed",
                               "c deleted", "d update"}));
  EXPECT_EQ(Manager.Find(cId), nullptr);
  EXPECT_NE(Manager.Find(bId), nullptr);
  EXPECT_EQ(Manager.GetOperationCount(), 2u);
  Manager.KillOperation(cId); // already gone: nothing
  Manager.KillOperation(12345);
}

TEST_F(OperationWithTimeOutTest, AnOperationLaunchedDuringATickWaitsForTheNextOne) {
  TJournalOperation *a = Make("a", 100);
  std::int32_t nextId = -1;
  a->OnTimeOutStep = [this, &nextId](TJournalOperation &) {
    TJournalOperation *next = Make("next");
    nextId = next->Launch();
    EXPECT_EQ(Manager.Find(nextId), next) << "found among the pending";
  };
  a->Launch();
  TickAt(0);
  Journal.clear();
  TickAt(200);
  EXPECT_EQ(Journal, (TJournal{"a timeout", "next launched", "a deleted"}));
  EXPECT_NE(Manager.Find(nextId), nullptr);
  TickAt(400);
  EXPECT_EQ(Journal.back(), "next update");
}

TEST_F(OperationWithTimeOutTest, KillAllDuringATickKillsEverythingOnceTheWalkEnded) {
  TJournalOperation *a = Make("a");
  a->OnUpdate = [this](TJournalOperation &) { Manager.KillAll(); };
  a->Launch();
  Make("b")->Launch();
  Journal.clear();
  TickAt(0);
  EXPECT_EQ(Journal, (TJournal{"a update", "a killed", "a deleted", "b killed", "b deleted"}));
  EXPECT_EQ(Manager.GetOperationCount(), 0u);

  // From a kill, the same.
  TJournalOperation *c = Make("c");
  c->OnKilledStep = [this](TJournalOperation &) { Manager.KillAll(); };
  const std::int32_t cId = c->Launch();
  Make("d")->Launch();
  Journal.clear();
  c->OnUpdate = [this, cId](TJournalOperation &) { Manager.KillOperation(cId); };
  TickAt(1000);
  EXPECT_EQ(Journal, (TJournal{"c update", "c killed", "c deleted", "d killed", "d deleted"}));
  EXPECT_EQ(Manager.GetOperationCount(), 0u);
}

TEST_F(OperationWithTimeOutTest, IdsSkipMinusOneAndIdsInUse) {
  EXPECT_EQ(Manager.Find(-1), nullptr);
  EXPECT_EQ(Make("a")->Launch(), 0);
  EXPECT_EQ(Make("b")->Launch(), 1);
  Manager.SetNextId(-2);
  EXPECT_EQ(Manager.NextId(), -2);
  EXPECT_EQ(Make("c")->Launch(), 2) << "-1 restarts at 0, and 0 and 1 are in use";
  Manager.SetNextId(-1);
  EXPECT_EQ(Manager.NextId(), 3);
}

TEST_F(OperationWithTimeOutTest, DestructionKillsEveryOperationAndTheStepsTheyStart) {
  auto *manager = new TOperationWithTimeOutManager(Clock);
  TJournalOperation *a = new TJournalOperation(*manager, 10000, Journal, "a");
  a->OnKilledStep = [manager, this](TJournalOperation &) {
    (new TJournalOperation(*manager, 10000, Journal, "after"))->Launch();
  };
  a->Launch();
  Journal.clear();
  delete manager;
  EXPECT_EQ(Journal,
            (TJournal{"a killed", "after launched", "a deleted", "after killed", "after deleted"}));
}

} // namespace
