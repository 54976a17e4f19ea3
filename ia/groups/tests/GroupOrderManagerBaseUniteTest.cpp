#include "ia/groups/GroupOrderManagerBaseUnite.h"
#include "ia/groups/GroupOrderManagerList.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

using TListeningManager = TGroupOrderManagerBaseUnite;

class GroupOrderManagerListeners : public UnitTest::UnitWorld {
protected:
  void TearDown() override {
    List.DeleteAll();
    Packs.clear();
    UnitWorld::TearDown();
  }
  // A unit with both signal packs.
  TBaseUnite &MakeSignallingUnit() {
    TBaseUnite &unit = MakeUnit();
    Packs.push_back(std::make_unique<TPackSignaux_GameplayUnite_Manager>());
    unit.SetGameplaySignalManager(Packs.back().get());
    return unit;
  }
  TListeningManager *AddManager(TBaseUnite *unit, TBaseUnite *target = nullptr, bool watch = true) {
    auto *manager = static_cast<TListeningManager *>(List.Add(std::make_unique<TListeningManager>()));
    manager->WatchTarget = watch;
    manager->AddUnit(unit);
    if (target != nullptr) {
      manager->AddTarget(target);
    }
    return manager;
  }
  static void EmitGameplay(TBaseUnite &unit, EPackSignaux_GameplayUnite signal) {
    unit.GetGameplaySignalManager()->Emit(signal, &unit);
  }

  TGroupOrderManagerList<TBaseUnite> List;
  std::vector<std::unique_ptr<TPackSignaux_GameplayUnite_Manager>> Packs;
};

TEST_F(GroupOrderManagerListeners, SignalsRaiseTheirReevaluationBits) {
  TBaseUnite &unit = MakeSignallingUnit();
  TBaseUnite &target = MakeSignallingUnit();
  TListeningManager *manager = AddManager(&unit, &target);
  manager->Relink();
  ASSERT_EQ(manager->StateFlags, 0x02);
  struct Case {
    std::uint8_t Before;
    int Signal; // 0: unit's gameplay 2, 1: target's gameplay 1, 2: target's visibility
    std::uint8_t After;
  };
  for (const Case &c : {Case{0x1A, 0, 0x22}, Case{0x2A, 1, 0x12}, Case{0x22, 2, 0x1A},
                        Case{0x00, 2, 0x18}}) {
    manager->StateFlags = c.Before;
    if (c.Signal == 0) {
      EmitGameplay(unit, EPackSignaux_GameplayUnite::Signal2);
    } else if (c.Signal == 1) {
      EmitGameplay(target, EPackSignaux_GameplayUnite::Signal1);
    } else {
      target.EmitSignal(EPackSignaux_BaseUnite::StatusFlagSet);
    }
    EXPECT_EQ(manager->StateFlags, c.After) << int(c.Before) << " " << c.Signal;
  }
  // Gameplay signal 1 of a unit under the manager changes nothing.
  manager->StateFlags = 0x02;
  EmitGameplay(unit, EPackSignaux_GameplayUnite::Signal1);
  EXPECT_EQ(manager->StateFlags, 0x02);
}

TEST_F(GroupOrderManagerListeners, AUnitFollowingAnotherManagerIsNotHeardAndTargetsAreWatchedOnlyWhenAsked) {
  TBaseUnite &unit = MakeSignallingUnit();
  TBaseUnite &target = MakeSignallingUnit();
  TListeningManager *manager = AddManager(&unit, &target, false);
  manager->Relink();
  unit.SetGroupOrderManager(nullptr);
  EmitGameplay(unit, EPackSignaux_GameplayUnite::Signal2);
  EXPECT_EQ(manager->StateFlags, 0x02);
  EmitGameplay(target, EPackSignaux_GameplayUnite::Signal1);
  EXPECT_EQ(manager->StateFlags, 0x02);
  target.EmitSignal(EPackSignaux_BaseUnite::StatusFlagSet);
  EXPECT_EQ(manager->StateFlags, 0x1A);
}

TEST_F(GroupOrderManagerListeners, AManagerThatLostItsUnitToARelinkLeavesNoListenerBehind) {
  TBaseUnite &unit = MakeSignallingUnit();
  TListeningManager *first = AddManager(&unit);
  first->Relink();
  const TPackSignaux_GameplayUnite_Listener *firstListener = first;
  TListeningManager *second = AddManager(&unit);
  second->Relink();
  EXPECT_TRUE(first->IsKilled());
  List.StepManagers();
  ASSERT_EQ(List.GetCount(), 1u);
  // The deleted manager must not be called (the sanitizers watch this).
  EmitGameplay(unit, EPackSignaux_GameplayUnite::Signal2);
  EXPECT_EQ(second->StateFlags, 0x22);
  EXPECT_EQ(unit.GetGameplaySignalManager()->GetMask(firstListener), 0u);
}

} // namespace
} // namespace Qelvane::IA
