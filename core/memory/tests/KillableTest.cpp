#include "core/memory/Killable.h"
#include "core/memory/KillableCleaner.h"
#include "core/memory/KillableContainerList.h"
#include "core/memory/KillableList.h"
#include "core/memory/KillablePtr.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

// A named killable that records its hooks.
class TUnit : public TKillable {
public:
  explicit TUnit(std::string *log, char name, TKillableCleaner *cleaner = nullptr)
      : TKillable(cleaner), Log(log), Name(name) {}
  ~TUnit() override { *Log += std::string("~") + Name; }
  void QelFonctionalKill() override {
    *Log += std::string("k") + Name;
    TKillable::QelFonctionalKill();
  }
  std::string *Log;
  char Name;
};

// Holders that record both calls, with a name of their own.
class TWatchPtr : public TKillablePtr<TUnit> {
public:
  TWatchPtr(std::string *log, char name, TUnit *target)
      : TKillablePtr<TUnit>(target), Log(log), Name(name) {}
  void OnKillableDestroyed(TKillable *killable) override {
    *Log += std::string("D") + Name;
    TKillablePtr<TUnit>::OnKillableDestroyed(killable);
    if (OnDropped) {
      OnDropped();
    }
  }
  void OnKilledEvent(TKillable *) override { *Log += std::string("N") + Name; }
  std::string *Log;
  char Name;
  std::function<void()> OnDropped;
};

class TWatchList : public TKillableList<TUnit> {
public:
  TWatchList(std::string *log, char name) : Log(log), Name(name) {}
  void OnKillableDestroyed(TKillable *killable) override {
    *Log += std::string("D") + Name;
    TKillableList<TUnit>::OnKillableDestroyed(killable);
  }
  void OnKilledEvent(TKillable *) override { *Log += std::string("N") + Name; }
  std::string *Log;
  char Name;
};

using Killable = TestSupport::ThreadLocalServicesTest;

TEST_F(Killable, AllHoldersDropThenAreNotifiedInRegistrationOrder) {
  std::string log;
  TUnit unit(&log, 'u');
  TWatchPtr first(&log, '1', &unit);
  TWatchList list(&log, 'L');
  list.Add(&unit);
  TWatchPtr second(&log, '2', &unit);
  EXPECT_TRUE(unit.IsAlive());
  unit.Kill();
  EXPECT_EQ(log, "D1DLD2N1NLN2ku");
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(second.Get(), nullptr);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_FALSE(unit.IsAlive());
  EXPECT_TRUE(unit.IsKilled());
  EXPECT_EQ(unit.GetContainerCount(), 0u);
}

// An owner that destroys an object that never died (a battle torn down) first has its holders
// drop it, so that none keeps a pointer to it; nothing is killed or notified.
TEST_F(Killable, DroppingFromHoldersEmptiesPointersAndListsWithoutAKill) {
  std::string log;
  auto unit = std::make_unique<TUnit>(&log, 'u');
  TWatchPtr pointer(&log, '1', unit.get());
  TWatchList list(&log, 'L');
  list.Add(unit.get());
  unit->DropFromHolders();
  EXPECT_EQ(log, "D1DL");
  EXPECT_EQ(pointer.Get(), nullptr);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_TRUE(unit->IsAlive());
  EXPECT_EQ(unit->GetContainerCount(), 0u);
  unit.reset();
  EXPECT_EQ(log, "D1DL~u") << "the holders outlive it and are not called again";
}

TEST_F(Killable, KillingTheElementJustReturnedNullsCurrentAndNextGoesOn) {
  std::string log;
  std::vector<std::unique_ptr<TUnit>> units;
  TKillableList<TUnit> list;
  for (char name : std::string("abcde")) {
    units.push_back(std::make_unique<TUnit>(&log, name));
    list.Add(units.back().get());
  }
  std::string visited;
  TKillableList<TUnit>::TIterator iterator(list);
  while (iterator.Next()) {
    TUnit *unit = iterator.Get();
    visited += unit->Name;
    if (unit->Name == 'b') {
      unit->Kill();
      EXPECT_EQ(iterator.Get(), nullptr);
    }
    if (unit->Name == 'c') {
      units[3]->Kill(); // not reached yet: never visited
      units[0]->Kill(); // already passed: nothing is skipped
    }
  }
  EXPECT_EQ(visited, "abce");
  EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(Killable, NestedIterationsSurviveRemovalsAndTheOuterOneComesBack) {
  std::string log;
  std::vector<std::unique_ptr<TUnit>> units;
  TKillableList<TUnit> list;
  for (char name : std::string("abcd")) {
    units.push_back(std::make_unique<TUnit>(&log, name));
    list.Add(units.back().get());
  }
  std::string outerVisited;
  TKillableList<TUnit>::TIterator outer(list);
  while (outer.Next()) {
    outerVisited += outer.Get()->Name;
    if (outer.Get()->Name == 'b') {
      std::string innerVisited;
      {
        TKillableList<TUnit>::TIterator inner(list);
        while (inner.Next()) {
          innerVisited += inner.Get()->Name;
          if (inner.Get()->Name == 'a') {
            units[1]->Kill(); // the outer iteration's current element
          }
        }
      }
      EXPECT_EQ(innerVisited, "acd");
      EXPECT_EQ(outer.Get(), nullptr);
    }
  }
  EXPECT_EQ(outerVisited, "abcd");
}

TEST_F(Killable, AHolderDestroyedDuringTheKillIsNotCalledAgain) {
  std::string log;
  TUnit unit(&log, 'u');
  auto *first = new TWatchPtr(&log, '1', &unit);
  auto *second = new TWatchPtr(&log, '2', &unit);
  auto *third = new TWatchPtr(&log, '3', &unit);
  // The first holder's drop destroys the second one (before its turn) and itself.
  first->OnDropped = [&] {
    delete second;
    delete first;
  };
  unit.Kill();
  EXPECT_EQ(log, "D1D3N3ku");
  delete third;
  EXPECT_EQ(TKillableContainerList::GetForCurrentThread().GetActiveQueueCount(), 0u);
}

TEST_F(Killable, AKillInsideANotificationDoesNotDisturbTheOuterKill) {
  std::string log;
  TUnit outer(&log, 'o');
  TUnit inner(&log, 'i');
  class TChainPtr : public TWatchPtr {
  public:
    using TWatchPtr::TWatchPtr;
    TUnit *Next = nullptr;
    void OnKilledEvent(TKillable *killable) override {
      TWatchPtr::OnKilledEvent(killable);
      if (Next != nullptr && Next->IsAlive()) {
        Next->Kill();
      }
    }
  };
  TChainPtr first(&log, '1', &outer);
  first.Next = &inner;
  TWatchPtr second(&log, '2', &outer);
  TWatchPtr innerHolder(&log, 'x', &inner);
  outer.Kill();
  EXPECT_EQ(log, "D1D2N1DxNxkiN2ko");
  // Later kills are notified as usual.
  log.clear();
  TUnit later(&log, 'l');
  TWatchPtr watcher(&log, 'w', &later);
  later.Kill();
  EXPECT_EQ(log, "DwNwkl");
}

TEST_F(Killable, RegistrationsKeepDuplicatesAndRemoveTheLastOne) {
  std::string log;
  TUnit unit(&log, 'u');
  TWatchList list(&log, 'L');
  list.Add(&unit);
  list.Add(&unit);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(unit.GetContainerCount(), 2u);
  TWatchPtr pointer(&log, 'p', &unit);
  unit.RemoveContainer(&list);
  EXPECT_EQ(unit.GetContainerCount(), 2u);
  unit.AddContainer(&list);
  unit.Kill();
  // Each registration removes one occurrence.
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(log, "DLDpDLNLNpNLku");
}

TEST_F(Killable, PointersFollowSetAndCopies) {
  std::string log;
  TUnit a(&log, 'a');
  TUnit b(&log, 'b');
  TKillablePtr<TUnit> pointer(&a);
  TKillablePtr<TUnit> copy = pointer;
  EXPECT_EQ(a.GetContainerCount(), 2u);
  pointer = &b;
  EXPECT_EQ(a.GetContainerCount(), 1u);
  EXPECT_EQ(b.GetContainerCount(), 1u);
  TKillableList<TUnit> list;
  list.Add(&a);
  list.Add(&b);
  TKillableList<TUnit> listCopy = list;
  EXPECT_EQ(listCopy.GetCount(), 2u);
  EXPECT_EQ(a.GetContainerCount(), 3u);
  list.Clear();
  EXPECT_EQ(a.GetContainerCount(), 2u);
  b.Kill();
  EXPECT_EQ(pointer.Get(), nullptr);
  EXPECT_EQ(listCopy.GetCount(), 1u);
  EXPECT_EQ(listCopy.Get(0), &a);
}

TEST_F(Killable, AScopedPointerKillsItsTargetAndDirectDeleteDestroysIt) {
  std::string log;
  TKillableCleanerDirectDelete cleaner;
  auto *unit = new TUnit(&log, 's', &cleaner);
  TKillablePtr<TUnit> observer(unit);
  { TScopedKillablePtr scoped(unit); }
  EXPECT_EQ(log, "ks~s");
  EXPECT_EQ(observer.Get(), nullptr);
}

TEST_F(Killable, DelayDeleteKeepsObjectsUntilDeleteAll) {
  std::string log;
  TKillableCleanerDelayDelete cleaner;
  // Destroying the first pending object kills another one: it waits for the next pass.
  struct TChained : TUnit {
    using TUnit::TUnit;
    TUnit *Other = nullptr;
    ~TChained() override {
      if (Other != nullptr) {
        Other->Kill();
      }
    }
  };
  auto *first = new TChained(&log, 'f', &cleaner);
  auto *second = new TUnit(&log, 's', &cleaner);
  first->Other = second;
  first->Kill();
  EXPECT_EQ(log, "kf");
  EXPECT_EQ(cleaner.GetPendingCount(), 1u);
  cleaner.DeleteAll();
  EXPECT_EQ(log, "kfks~f");
  EXPECT_EQ(cleaner.GetPendingCount(), 1u);
  cleaner.DeleteAll();
  EXPECT_EQ(log, "kfks~f~s");
  EXPECT_EQ(cleaner.GetPendingCount(), 0u);
}

TEST_F(Killable, CopiesGetTheCleanerButNeitherFlagsNorHolders) {
  std::string log;
  TKillableCleanerDelayDelete cleaner;
  TUnit original(&log, 'o', &cleaner);
  TKillablePtr<TUnit> holder(&original);
  original.MarkKilled();
  TUnit copy(original);
  EXPECT_EQ(copy.GetCleaner(), &cleaner);
  EXPECT_TRUE(copy.IsAlive());
  EXPECT_EQ(copy.GetContainerCount(), 0u);
  copy.SetCleaner(nullptr);
  EXPECT_EQ(copy.GetCleaner(), &TKillableCleanerDoNothing::GetInstance());
  original.SetCleaner(nullptr);
  EXPECT_TRUE(original.IsKilled());
}

} // namespace
} // namespace Qelvane
