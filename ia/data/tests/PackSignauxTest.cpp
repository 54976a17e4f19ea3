// Signal packs: masks, changes of the table during a delivery, nested emission, both orders of
// death of auto-disconnecting listeners and managers, and the unit pack's signal-to-handler map.
#include "ia/data/AbstractSaveable.h"
#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/data/PackSignauxBluffZone.h"
#include "ia/data/PackSignauxPiggyBank.h"
#include "ia/data/PackSignauxStrategicPacks.h"
#include "ia/data/PackSignauxTeam.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using TSignalLog = std::vector<std::string>;

struct PackSignauxBankListener : TPackSignaux_PiggyBank_Listener {
  std::string Name;
  TSignalLog *Log;
  std::function<void()> OnChanged;
  PackSignauxBankListener(std::string name, TSignalLog *log) : Name(std::move(name)), Log(log) {}
  void On_Signal_PiggyBank_Changed(std::int32_t) override {
    Log->push_back(Name + ":0");
    if (OnChanged) {
      OnChanged();
    }
  }
  void On_Signal_PiggyBank_Changed_Interface(std::int32_t) override {
    Log->push_back(Name + ":1");
  }
};

TEST(PackSignaux, MasksGrowAndShrinkPerListener) {
  TPackSignaux_BaseUnite_Manager_CPP manager;
  TPackSignaux_BaseUnite_Listener listener;
  manager.Connect(EPackSignaux_BaseUnite::Signal0, &listener);
  manager.Connect(EPackSignaux_BaseUnite::StateOn, &listener);
  EXPECT_EQ(manager.GetEntryCount(), 1u);
  EXPECT_EQ(manager.GetMask(&listener), 9u);
  manager.Disconnect(EPackSignaux_BaseUnite::Signal0, &listener);
  EXPECT_EQ(manager.GetMask(&listener), 8u);
  EXPECT_TRUE(manager.IsConnected(EPackSignaux_BaseUnite::StateOn, &listener));
  manager.Disconnect(EPackSignaux_BaseUnite::StateOn, &listener);
  EXPECT_EQ(manager.GetEntryCount(), 0u);
  manager.Disconnect(EPackSignaux_BaseUnite::StateOn, &listener); // harmless
}

TEST(PackSignaux, TableChangesDuringADelivery) {
  TPackSignaux_PiggyBank_Manager manager;
  TSignalLog log;
  PackSignauxBankListener a("A", &log), b("B", &log), c("C", &log), late("Late", &log);
  // A disconnects B (not yet called) and itself, and connects Late: none of them runs now.
  a.OnChanged = [&] {
    manager.Disconnect(EPackSignaux_PiggyBank::Changed, &b);
    manager.Disconnect(EPackSignaux_PiggyBank::Changed, &a);
    manager.Connect(EPackSignaux_PiggyBank::Changed, &late);
    EXPECT_EQ(manager.GetEntryCount(), 4u); // entries do not move during the delivery
  };
  for (auto *listener : {&a, &b, &c}) {
    manager.Connect(EPackSignaux_PiggyBank::Changed, listener);
  }
  manager.EmitAmountChanged(0);
  EXPECT_EQ(log, (TSignalLog{"A:0", "C:0"}));
  EXPECT_EQ(manager.GetEntryCount(), 2u);
  log.clear();
  manager.EmitAmountChanged(0);
  EXPECT_EQ(log, (TSignalLog{"C:0", "Late:0"}));
}

TEST(PackSignaux, NestedEmissionReachesEveryoneAndCompactsAtTheEnd) {
  TPackSignaux_PiggyBank_Manager manager;
  TSignalLog log;
  PackSignauxBankListener outer("Outer", &log), inner("Inner", &log);
  bool nested = false;
  outer.OnChanged = [&] {
    if (!nested) {
      nested = true;
      manager.Disconnect(EPackSignaux_PiggyBank::ChangedInterface, &inner);
      manager.EmitInterfaceChanged(0);
    }
  };
  manager.Connect(EPackSignaux_PiggyBank::Changed, &outer);
  manager.Connect(EPackSignaux_PiggyBank::ChangedInterface, &outer);
  manager.Connect(EPackSignaux_PiggyBank::ChangedInterface, &inner);
  manager.EmitAmountChanged(0);
  EXPECT_EQ(log, (TSignalLog{"Outer:0", "Outer:1", "Outer:1"}));
  EXPECT_EQ(manager.GetEntryCount(), 1u);
}

struct PackSignauxZoneListener : TPackSignaux_BluffZone_Listener {
  int Calls = 0;
  void On_Signal_BluffZoneStateChanged(TBluffZone *) override { ++Calls; }
};

TEST(PackSignaux, AutoDisconnectingListenersAndManagersDieInEitherOrder) {
  auto listener = std::make_unique<PackSignauxZoneListener>();
  {
    TPackSignaux_BluffZone_Manager manager;
    auto early = std::make_unique<PackSignauxZoneListener>();
    manager.Connect(EPackSignaux_BluffZone::StateChanged, early.get());
    manager.Connect(EPackSignaux_BluffZone::StateChanged, listener.get());
    early.reset(); // leaves the manager on its own
    EXPECT_EQ(manager.GetEntryCount(), 1u);
    manager.Emit(EPackSignaux_BluffZone::StateChanged, nullptr);
    EXPECT_EQ(listener->Calls, 1);
  }
  // The manager died first: the listener's destruction touches nothing freed.
  listener.reset();
}

struct PackSignauxUnitListener : TPackSignaux_BaseUnite_Listener {
  std::vector<int> Calls;
  void On_Signal_0(TModularUnitInstance *) override { Calls.push_back(0); }
  void On_Signal_Team_Changed(TModularUnitInstance *, TAbstractSaveable *a,
                              TAbstractSaveable *b) override {
    Calls.push_back(a != nullptr && b == nullptr ? 7 : -7);
  }
  void On_Signal_9() override { Calls.push_back(9); }
  void On_Signal_11() override { Calls.push_back(11); }
  void On_Signal_15() override { Calls.push_back(15); }
  void On_Signal_16(TModularUnitInstance *) override { Calls.push_back(16); }
};

struct PackSignauxScriptManager : TPackSignaux_BaseUnite_Manager_CPP {
  std::vector<EPackSignaux_BaseUnite> Emitted;
  void OnEmitted(EPackSignaux_BaseUnite signal, TModularUnitInstance *, bool, TAbstractSaveable *,
                 TAbstractSaveable *) override {
    Emitted.push_back(signal);
  }
};

TEST(PackSignaux, UnitSignalsWithoutNativeHandlersReachOnlyTheScriptSide) {
  PackSignauxScriptManager manager;
  PackSignauxUnitListener listener;
  for (std::uint32_t signal = 0; signal < 17; ++signal) {
    manager.IPackSignaux_Base_Manager<0>::Connect(signal, &listener);
  }
  TAbstractSaveable team;
  for (std::uint32_t signal : {0u, 7u, 9u, 10u, 11u, 13u, 14u, 15u, 16u}) {
    manager.Emit(static_cast<EPackSignaux_BaseUnite>(signal), nullptr, false, &team, nullptr);
  }
  EXPECT_EQ(listener.Calls, (std::vector<int>{0, 7, 9, 11, 15, 16}));
  EXPECT_EQ(manager.Emitted.size(), 9u);
  manager.IPackSignaux_Base_Manager<0>::Disconnect(0, &listener);
}

struct PackSignauxMissionListener : TPackSignaux_Mission_Listener {
  std::vector<int> Calls;
  void On_Signal_Mission_Terminated(TMission *) override { Calls.push_back(0); }
  void On_Signal_Mission_2(TMission *) override { Calls.push_back(2); }
  void On_Signal_Mission_3(TMission *) override { Calls.push_back(3); }
};

TEST(PackSignaux, EmitterPacksCallTheHandlerOfEachSignal) {
  auto listener = std::make_unique<PackSignauxMissionListener>();
  TPackSignaux_Mission_Manager manager;
  for (auto signal : {EPackSignaux_Mission::Terminated, EPackSignaux_Mission::Signal2,
                      EPackSignaux_Mission::Signal3}) {
    manager.Connect(signal, listener.get());
  }
  for (std::uint32_t signal : {3u, 1u, 0u, 2u, 9u}) {
    manager.Emit(static_cast<EPackSignaux_Mission>(signal), nullptr);
  }
  EXPECT_EQ(listener->Calls, (std::vector<int>{3, 0, 2}));
  listener.reset();
  EXPECT_EQ(manager.GetEntryCount(), 0u);

  struct Landed : TPackSignaux_GameplayUnite_Listener {
    int Count = 0;
    void On_Signal_Para_Landed(TModularUnitInstance *) override { ++Count; }
  } landed;
  TPackSignaux_GameplayUnite_Manager units;
  units.Connect(EPackSignaux_GameplayUnite::ParaLanded, &landed);
  units.Emit(EPackSignaux_GameplayUnite::ParaLanded, nullptr);
  units.Emit(EPackSignaux_GameplayUnite::Signal7, nullptr);
  EXPECT_EQ(landed.Count, 1);
  units.Disconnect(EPackSignaux_GameplayUnite::ParaLanded, &landed);
}

} // namespace
} // namespace Qelvane::IA
