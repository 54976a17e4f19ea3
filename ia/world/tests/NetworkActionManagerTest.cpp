// The lockstep of the command manager: when turns run, when commands sent at a turn execute, how
// the manager waits for late digests and reports them, how departures end a wait and become
// surrenders, and the order in which a turn's commands run whatever their arrival order.
#include "ia/world/tests/LockstepTestSupport.h"

#include "core/files/MemoryStream.h"
#include "network/NetworkEngineLinks.h"
#include "network/NetworkPacketReader.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

using namespace LockstepTesting;

TEST(NetworkActionManager, CommandsRunDelayTurnsAfterTheirPacket) {
  struct Case {
    std::int32_t Delay;
    std::int32_t FirstTick; // the tick before which the command of turn 0 runs
  };
  for (const Case &c : {Case{4, 5}, Case{1, 2}}) {
    TLockstepBattle battle;
    battle.Manager->SetDelay(c.Delay);
    for (int frame = 0; frame < TNetworkActionManager::kSkippedFrames; ++frame) {
      EXPECT_EQ(battle.Frame(0.2f), 0u) << "skipped frame " << frame;
    }
    std::vector<std::int32_t> options; // the first side's option after each tick
    for (std::int32_t turn = 0; turn < 10; ++turn) {
      if (turn < 4) {
        battle.Manager->Send(OptionCommand(battle.Side(0), 100 + turn));
      }
      ASSERT_EQ(battle.Frame(0.2f), 1u);
      ASSERT_EQ(battle.Tick(), turn + 1);
      options.push_back(battle.Side(0).GetPlayerOption());
    }
    for (std::int32_t tick = 1; tick <= 10; ++tick) {
      const std::int32_t k = tick - c.FirstTick;
      const std::int32_t expected = k < 0 ? 0 : 100 + std::min(k, 3);
      EXPECT_EQ(options[tick - 1], expected) << "delay " << c.Delay << " tick " << tick;
    }
  }
}

// Remembers every waiting set the display side was told of.
class ManagerConnectionListener final : public Network::IConnectionStateListener {
public:
  void OnConnectionState(const Network::TPlayerWaitSet &players, std::int32_t value) override {
    EXPECT_EQ(value, 0);
    Sets.push_back(players);
  }
  std::vector<Network::TPlayerWaitSet> Sets;
};

// Three players, the local one 0 and player 2 always on time; player 1 is the late one.
class ManagerWaitTest : public ::testing::Test {
protected:
  ManagerWaitTest() : Battle({3, 0}), Local(Hub, 0), Remote(Hub, 1) {
    Network::TNetworkEngine::SetInstance(&Local);
    Local.AddConnectionListener(&Listener);
    Battle.Source->AutoPlayers = {2};
    // Past the skipped frames and the turns g = -4 to -1, which wait for nobody.
    for (int frame = 0; frame < TNetworkActionManager::kSkippedFrames; ++frame) {
      Battle.Frame(0.2f);
    }
    for (int turn = 0; turn < 4; ++turn) {
      EXPECT_EQ(Battle.Frame(0.2f), 1u);
    }
  }
  ~ManagerWaitTest() override {
    Local.RemoveConnectionListener(&Listener);
    Network::TNetworkEngine::SetInstance(nullptr);
  }
  void DeliverDigest(std::int32_t turn, std::int32_t player) {
    Battle.Source->Next.push_back(
        [=](TNetworkEventListener &listener) { listener.OnTurnDigest(turn, player, {}); });
  }
  // Frames of 0.1 s for the seconds given; the ticks they ran.
  std::uint32_t Wait(float seconds) {
    std::uint32_t ticks = 0;
    for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) {
      ticks += Battle.Frame(0.1f);
    }
    return ticks;
  }

  TLockstepBattle Battle;
  Network::TNetworkLoopbackHub Hub;
  Network::TNetworkEngineLoopback Local;
  Network::TNetworkEngineLoopback Remote;
  ManagerConnectionListener Listener;
};

TEST_F(ManagerWaitTest, ADigestTwoSecondsLateDelaysSilently) {
  EXPECT_EQ(Wait(2.0f), 0u);
  EXPECT_EQ(Battle.Tick(), 4);
  DeliverDigest(0, 1);
  EXPECT_EQ(Battle.Frame(0.1f), 1u);
  EXPECT_TRUE(Listener.Sets.empty());
  EXPECT_TRUE(Battle.Manager->GetWaitingSet().empty());
}

TEST_F(ManagerWaitTest, ADigestLongLatePostsTheWaitingSetThenAnEmptyOne) {
  EXPECT_EQ(Wait(3.5f), 0u);
  ASSERT_EQ(Listener.Sets.size(), 1u);
  EXPECT_EQ(Listener.Sets[0], (Network::TPlayerWaitSet{{1, 0}}));
  EXPECT_EQ(Local.GetValidationRequestCount(), 1u);
  DeliverDigest(0, 1);
  EXPECT_EQ(Battle.Frame(0.1f), 1u);
  ASSERT_EQ(Listener.Sets.size(), 2u);
  EXPECT_TRUE(Listener.Sets[1].empty());
  EXPECT_EQ(Local.GetValidationRequestCount(), 1u);
  // The catch-up restarts from at most a second, less the turn just run.
  EXPECT_LE(Battle.Manager->GetAccumulator(), 1.0f - TNetworkActionManager::kTurnSeconds + 1e-6f);
}

TEST_F(ManagerWaitTest, ALeavingPlayerEndsTheWaitAndSurrendersNextTurn) {
  DeliverDigest(0, 1); // a digest of player 1 for a later turn is dropped when it leaves
  EXPECT_EQ(Battle.Frame(0.1f) + Battle.Frame(0.1f), 1u);
  EXPECT_EQ(Wait(1.0f), 0u);
  Battle.Source->Next.push_back([](TNetworkEventListener &listener) {
    listener.OnTurnDigest(1, 1, {});
    listener.OnPlayerLeft(1);
  });
  EXPECT_EQ(Battle.Frame(0.1f), 1u);
  EXPECT_EQ(Battle.Manager->GetPlayerCount(), 2);
  EXPECT_EQ(Battle.Manager->GetExpectedPlayers(), 0b101u);
  for (const TNetworkDigestRecord &record : Battle.Manager->GetTables().GetDigestTable()) {
    EXPECT_NE(record.Player, 1) << "turn " << record.Turn;
  }
  // The turn that saw the departure queued the surrender; the next packet carries it.
  EXPECT_EQ(Battle.Manager->GetPendingCount(), 1u);
  evector<Network::TGameEvent> sent;
  Remote.TakeGameEvents(sent);
  EXPECT_EQ(Battle.Frame(0.2f), 1u);
  sent.Clear();
  Remote.TakeGameEvents(sent);
  ASSERT_EQ(sent.size(), 1u);
  Network::TNetworkPacketReader reader(sent[0].Packet.data(), sent[0].Packet.size());
  TTurnPacket packet;
  ASSERT_TRUE(ReadTurnPacket(reader, packet));
  ASSERT_EQ(packet.Commands.size(), 1u);
  ASSERT_EQ(packet.Commands[0]->GetType(), TNetworkActionSurrender::kType);
  const auto &surrender = static_cast<const TNetworkActionSurrender &>(*packet.Commands[0]);
  EXPECT_EQ(surrender.SideId, Battle.Side(1).GetObjectId());
  EXPECT_EQ(surrender.Flag, 1);
}

TEST(NetworkActionManager, SendDuringAReplayDeletesTheCommand) {
  TLockstepBattle battle;
  battle.World().SetReplay(true);
  battle.Manager->Send(OptionCommand(battle.Side(0), 5));
  EXPECT_EQ(battle.Manager->GetPendingCount(), 0u);
}

TEST(NetworkActionManager, ASinglePlayerGameDoesNotCatchUpRightAfterALoad) {
  TLockstepBattle battle;
  for (int frame = 0; frame < TNetworkActionManager::kSkippedFrames + 8; ++frame) {
    battle.Frame(0.2f);
  }
  refptr<TMemoryStream> state(new TMemoryStream());
  battle.Manager->FillState(*state);
  state->SetPosition(0);
  ASSERT_TRUE(battle.Manager->LoadState(*state));
  EXPECT_EQ(battle.Manager->GetLoadTurn(), 8);
  for (int frame = 0; frame < TNetworkActionManager::kSkippedFrames; ++frame) {
    EXPECT_EQ(battle.Frame(0.5f), 0u);
  }
  for (int turn = 0; turn < TNetworkActionManager::kNoCatchUpTurns; ++turn) {
    EXPECT_EQ(battle.Frame(0.5f), 1u);
    EXPECT_EQ(battle.Manager->GetAccumulator(), 0.0f) << "turn " << turn;
  }
  EXPECT_EQ(battle.Frame(0.5f), 1u);
  EXPECT_NEAR(battle.Manager->GetAccumulator(), 0.3f, 1e-6f);
}

TEST(NetworkActionManager, ATurnRunsItsCommandsByPlayerWhateverTheArrivalOrder) {
  TLockstepBattle battle;
  battle.AddSide(2);
  TTeam &target = battle.Side(0);
  battle.Source->Next.push_back([&target](TNetworkEventListener &listener) {
    TNetworkActionList fromTwo = OptionList(target, {222});
    TNetworkActionList fromZero = OptionList(target, {0});
    listener.OnTurnCommands(2, 2, fromTwo);
    listener.OnTurnCommands(2, 0, fromZero);
  });
  while (battle.Tick() < 4) {
    battle.Frame(0.2f);
  }
  // Player 0's command ran first, player 2's last.
  EXPECT_EQ(target.GetPlayerOption(), 222);
}

TEST(NetworkActionManager, ALoadedSessionStillCountsTheOtherPlayersDigests) {
  TLockstepBattle battle({2, 0});
  refptr<TMemoryStream> state(new TMemoryStream());
  battle.Manager->FillState(*state);
  state->SetPosition(0);
  ASSERT_TRUE(battle.Manager->LoadState(*state));
  EXPECT_EQ(battle.Manager->GetExpectedPlayers(), 0b11u);
  TNetworkEventListenerForManager listener(*battle.Manager);
  listener.OnTurnDigest(0, 1, {});
  EXPECT_EQ(battle.Manager->GetTables().GetDigests(0).size(), 1u);
}

// Counts its calls.
class ManagerAutoSaveCallback final : public TAutoSaveCallback {
public:
  explicit ManagerAutoSaveCallback(int &calls) : Calls(calls) {}
  void on_save_finished() override { ++Calls; }
  int &Calls;
};

TEST(NetworkActionManager, FinishedSavesAreDeliveredAtTheNextFrame) {
  TLockstepBattle battle;
  for (int frame = 0; frame < TNetworkActionManager::kSkippedFrames; ++frame) {
    battle.Frame(0.2f);
  }
  int calls = 0;
  battle.Manager->GetRequests().AutoSave(new ManagerAutoSaveCallback(calls));
  EXPECT_EQ(calls, 0);
  // Without a saved-game service the save fails; its failure notice completes it on the main
  // side of the frame's hand-over, and the next frame tells the callback.
  EXPECT_TRUE(battle.Manager->SaveInProgress());
  battle.Frame(0.2f);
  EXPECT_FALSE(battle.Manager->SaveInProgress());
  EXPECT_EQ(calls, 0);
  battle.Frame(0.2f);
  EXPECT_EQ(calls, 1);
}

TEST(NetworkActionManager, TimingsGiveThePerformanceValue) {
  struct Case {
    double Deterministic;
    double Realtime;
    std::int32_t Value;
  };
  // c = (x - low) / (high - low) * 1.25 clamped; value trunc(4 (1 - c)), the lesser of both.
  const Case cases[] = {
      {100000.0, 16666.0, 4}, {145000.0, 10000.0, 1}, {172000.0, 0.0, 0},
      {0.0, 29999.0, 2},      {0.0, 43334.0, 0},      {118000.0, 30000.0, 2},
  };
  for (const Case &c : cases) {
    TPlayerTimings timings{0, c.Deterministic, c.Realtime};
    EXPECT_EQ(timings.GetPerformanceValue(), c.Value) << c.Deterministic << " " << c.Realtime;
  }
  TDurationWindow<4> window;
  EXPECT_EQ(window.GetMean(), 0.0);
  for (double sample : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0}) {
    window.AddMicroseconds(sample);
  }
  EXPECT_EQ(window.GetMean(), (50.0 + 60.0 + 30.0 + 40.0) / 4.0);
}

} // namespace
} // namespace Qelvane::IA
