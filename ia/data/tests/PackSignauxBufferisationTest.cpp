// The signal-buffering scope: deduplication of unit signals, repeated gameplay and team signals,
// signals emitted while flushing, kills and their order, deferred deletion, nested scopes.
#include "ia/data/PackSignauxBufferisation.h"

#include "ia/unit/BaseUnite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

class BufferedUnitLog final : public TPackSignaux_BaseUnite_Listener {
public:
  void On_Signal_StatusFlag_Cleared(TModularUnitInstance *) override {
    Log.push_back("unit6");
    if (Nested != nullptr) {
      TPackSignaux_BaseUnite_Manager_CPP *manager = Nested;
      Nested = nullptr;
      EmitUnitSignal(manager, EPackSignaux_BaseUnite::Signal12, nullptr);
    }
  }
  void On_Signal_12() override { Log.push_back("unit12"); }
  std::vector<std::string> Log;
  TPackSignaux_BaseUnite_Manager_CPP *Nested = nullptr;
};

class BufferedTeamLog final : public TPackSignaux_Team_Listener {
public:
  void On_Signal_Team_0(TTeam *) override { ++Count; }
  int Count = 0;
};

class BufferedKillUnit final : public TBaseUnite {
public:
  BufferedKillUnit() : TBaseUnite(false) {}
  void VirtualKillUnit(std::int32_t reason) override { Reasons.push_back(reason); }
  std::vector<std::int32_t> Reasons;
};

TEST(PackSignauxBufferisation, UnitSignalsOnceTeamSignalsEveryTime) {
  TPackSignaux_BaseUnite_Manager_CPP units;
  BufferedUnitLog unitLog;
  units.Connect(EPackSignaux_BaseUnite::StatusFlagCleared, &unitLog);
  TPackSignaux_Team_Manager teams;
  BufferedTeamLog teamLog;
  teams.Connect(EPackSignaux_Team::Signal0, &teamLog);
  {
    TPack_Signaux_Bufferisation scope;
    EmitUnitSignal(&units, EPackSignaux_BaseUnite::StatusFlagCleared, nullptr);
    EmitUnitSignal(&units, EPackSignaux_BaseUnite::StatusFlagCleared, nullptr);
    EmitTeamSignal(&teams, EPackSignaux_Team::Signal0, nullptr);
    EmitTeamSignal(&teams, EPackSignaux_Team::Signal0, nullptr);
    EXPECT_TRUE(scope.HasPendingSignals());
    EXPECT_TRUE(unitLog.Log.empty());
    EXPECT_EQ(teamLog.Count, 0);
  }
  EXPECT_EQ(unitLog.Log, std::vector<std::string>({"unit6"}));
  EXPECT_EQ(teamLog.Count, 2);
  EmitUnitSignal(&units, EPackSignaux_BaseUnite::StatusFlagCleared, nullptr);
  EXPECT_EQ(unitLog.Log.size(), 2u) << "without a scope: at once";
}

TEST(PackSignauxBufferisation, SignalsEmittedWhileFlushingArriveInTheSameFlush) {
  TPackSignaux_BaseUnite_Manager_CPP units;
  BufferedUnitLog log;
  log.Nested = &units;
  units.Connect(EPackSignaux_BaseUnite::StatusFlagCleared, &log);
  units.Connect(EPackSignaux_BaseUnite::Signal12, &log);
  TPack_Signaux_Bufferisation scope;
  EmitUnitSignal(&units, EPackSignaux_BaseUnite::StatusFlagCleared, nullptr);
  scope.Flush();
  EXPECT_EQ(log.Log, std::vector<std::string>({"unit6", "unit12"}));
  EXPECT_FALSE(scope.HasPendingSignals());
}

TEST(PackSignauxBufferisation, KillsOnceAfterSignalsAndDeletionsLast) {
  BufferedKillUnit unit;
  TPack_Signaux_Bufferisation scope;
  scope.QueueKill(&unit, 2);
  scope.QueueKill(&unit, 3);
  scope.DeleteLater(new TPackSignaux_BaseUnite_Manager_CPP());
  EXPECT_TRUE(unit.Reasons.empty());
  scope.Flush();
  EXPECT_EQ(unit.Reasons, std::vector<std::int32_t>({2})) << "the second request finds it marked";
  EXPECT_TRUE(unit.IsKillRequested());
}

TEST(PackSignauxBufferisation, NestedScopeRestoresTheOuterOne) {
  TPackSignaux_BaseUnite_Manager_CPP units;
  BufferedUnitLog log;
  units.Connect(EPackSignaux_BaseUnite::StatusFlagCleared, &log);
  TPack_Signaux_Bufferisation outer;
  {
    TPack_Signaux_Bufferisation inner;
    EXPECT_EQ(TPack_Signaux_Bufferisation::GetInstance(), &inner);
  }
  EXPECT_EQ(TPack_Signaux_Bufferisation::GetInstance(), &outer);
  EmitUnitSignal(&units, EPackSignaux_BaseUnite::StatusFlagCleared, nullptr);
  EXPECT_TRUE(log.Log.empty()) << "still deferred by the outer scope";
  outer.Flush();
  EXPECT_EQ(log.Log.size(), 1u);
}

} // namespace
} // namespace Qelvane::IA

#include "core/commandbuffers/ASAPCallQueue.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/world/SimulationThreadCalls.h"

#include <thread>

namespace Qelvane::IA {
namespace {

class GameplayArgumentsLog final : public TPackSignaux_GameplayUnite_Listener {
public:
  void On_Signal_GameplayUnite(EPackSignaux_GameplayUnite signal,
                               const TGameplaySignalArguments &arguments) override {
    Signals.push_back(signal);
    Arguments.push_back(arguments);
    TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite(signal, arguments);
  }
  void On_Signal_Para_Landed(TModularUnitInstance *unit) override { Landed.push_back(unit); }
  std::vector<EPackSignaux_GameplayUnite> Signals;
  std::vector<TGameplaySignalArguments> Arguments;
  std::vector<TModularUnitInstance *> Landed;
};

// A gameplay signal keeps its second unit, byte and flag whether it is emitted at once, through
// the scope, or from another thread (carried to the simulation thread's next tick).
TEST(PackSignauxBufferisation, GameplaySignalsKeepEveryArgumentOnEveryPath) {
  BufferedKillUnit first;
  BufferedKillUnit second;
  TPackSignaux_GameplayUnite_Manager manager;
  GameplayArgumentsLog log;
  manager.Connect(EPackSignaux_GameplayUnite::ParaLanded, &log);
  const auto emit = [&] {
    EmitGameplaySignal(&manager, EPackSignaux_GameplayUnite::ParaLanded, &first, &second, 0xA5,
                       true);
  };
  const auto check = [&](const char *path) {
    ASSERT_EQ(log.Arguments.size(), 1u) << path;
    EXPECT_EQ(log.Signals[0], EPackSignaux_GameplayUnite::ParaLanded) << path;
    EXPECT_EQ(log.Arguments[0].First, &first) << path;
    EXPECT_EQ(log.Arguments[0].Second, &second) << path;
    EXPECT_EQ(log.Arguments[0].ByteArgument, 0xA5) << path;
    EXPECT_TRUE(log.Arguments[0].Flag) << path;
    EXPECT_EQ(log.Landed, std::vector<TModularUnitInstance *>({&first})) << path;
    log.Signals.clear();
    log.Arguments.clear();
    log.Landed.clear();
  };
  emit();
  check("at once");
  {
    TPack_Signaux_Bufferisation scope;
    emit();
  }
  check("through the scope");
  TASAPCallQueue queue;
  SetSimulationThreadId(Platform::CurrentThreadId());
  {
    TPack_Signaux_Bufferisation scope;
    std::thread presentation(emit);
    presentation.join();
    scope.Flush();
    EXPECT_TRUE(log.Arguments.empty()) << "nothing runs on the other thread";
    RunQueuedSimulationThreadCalls();
  }
  SetSimulationThreadId(0);
  check("from another thread");
}

} // namespace
} // namespace Qelvane::IA
