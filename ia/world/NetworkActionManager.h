// The player command manager: the lockstep of a battle. Local commands wait in the pending list
// until the next turn packet (one per 0.2 s turn), which carries them, this machine's digest of
// the simulation and its timings to the other peers; every machine files the turn data it
// receives in its turn tables and executes turn g = turn number - delay only once every expected
// player's digest for g is in, running the commands of g sorted by player before the world's
// deterministic tick. Every executed turn goes to the event sink (the replay recorder); the other
// players' data comes from the event source (the network session, or a replay stream).
// The manager lives on the simulation thread; the game flow calls OnTimer once per frame.
#pragma once

#include "core/platform/Mutex.h"
#include "core/runtime/MD5Digest.h"
#include "ia/world/DurationWindow.h"
#include "ia/world/NetworkEventSink.h"
#include "ia/world/NetworkEventSource.h"
#include "ia/world/NetworkTurnTables.h"
#include "ia/world/SaveAndLaunchRequests.h"
#include "ia/world/WorldStatePart.h"
#include "network/NetworkEngine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Qelvane {
class TStream;
namespace Network {
class INetworkPacketWriter;
}
} // namespace Qelvane

namespace Qelvane::IA {

class INetworkActionReceivers;
class TWorld;

class TNetworkActionManager {
public:
  // Seconds of a turn: one deterministic tick.
  static constexpr float kTurnSeconds = 0.2f;
  // Frames skipped after construction and reset, while the rest of the game settles.
  static constexpr std::int32_t kSkippedFrames = 5;
  // Turns between sending a command and executing it: in a session, and alone.
  static constexpr std::int32_t kSessionDelay = 4;
  static constexpr std::int32_t kSinglePlayerDelay = 1;
  // Waiting longer than this for a digest reports the late players.
  static constexpr float kLateReportSeconds = 3.0f;
  // Reports of late players are at least this far apart.
  static constexpr double kLateReportInterval = 1.0;
  // Catch-up time kept after a wait.
  static constexpr float kCatchUpLimit = 1.0f;
  // Turns after a load in which a single-player game does not catch up.
  static constexpr std::int32_t kNoCatchUpTurns = 5;
  // Largest delay a saved state may hold: more would hold commands back for minutes.
  static constexpr std::int32_t kLargestDelay = 1000;

  // Reads the session from the match-making cache (none: one player, delay 1), tells the
  // profile event manager that a battle runs, and hands the world (when there is one) its block
  // of the world's save state.
  TNetworkActionManager();
  // Tells the profile event manager that the battle ended (unless it was left by force), takes
  // its block back from the world, resets and deletes source, sink and commands.
  ~TNetworkActionManager();
  TNetworkActionManager(const TNetworkActionManager &) = delete;
  TNetworkActionManager &operator=(const TNetworkActionManager &) = delete;

  // Take the new object, deleting the previous one.
  void SetEventSink(std::unique_ptr<TNetworkEventSink> sink);
  void SetEventSource(std::unique_ptr<TNetworkEventSource> source);
  TNetworkEventSink *GetEventSink() const { return Sink.get(); }
  TNetworkEventSource *GetEventSource() const { return Source.get(); }
  // The entry points of the subsystems the commands act on; null: commands act on nothing.
  void SetActionReceivers(INetworkActionReceivers *receivers) { Receivers = receivers; }

  bool IsHost() const { return Host; }
  // True while a save of the world is running.
  bool SaveInProgress() const;
  // Queues a local command for the next turn packet; deleted at once in a replay.
  void Send(std::unique_ptr<TNetworkAction> command);
  // One frame of dt real seconds: real-time step, source poll, and at most one turn.
  void OnTimer(float dt);
  // Back to the start of a battle; the delay, session option, session id and timings stay.
  void Reset();

  // Writes the save state (see LoadState) at the stream's position.
  void FillState(TStream &stream) const;
  // Reads a save state: false, leaving the manager reset, when a field is missing, a value is out
  // of range or a command does not read.
  bool LoadState(TStream &stream);

  // --- What the event listener changes ---
  void OnPlayerTiming(std::int32_t player, double deterministic, double realtime);
  // Files the first digest of (turn, player); dropped for a player outside 0-31 or not active.
  void OnTurnDigest(std::int32_t turn, std::int32_t player, const MD5Digest &digest);
  // Appends to the record of (turn, player); dropped (deleted) for a player outside 0-31.
  void OnTurnCommands(std::int32_t turn, std::int32_t player, TNetworkActionList &commands);
  // The world hears of it; the player (or, for the local player, every other) is marked departed.
  void OnPlayerLeft(std::int32_t player);
  // Queues the local side's surrender (unless the game is over), then the local player leaves.
  void OnConnectionLost();
  // Marks an active player departed: its digests go and the player count falls.
  void RemovePlayer(std::int32_t player);

  // The save, reload and launch requests of the scripts; their finished saves are delivered at
  // the start of every frame.
  TSaveAndLaunchRequests &GetRequests() { return Requests; }

  // --- State ---
  std::int32_t GetTurnNumber() const { return TurnNumber; }
  std::int32_t GetDelay() const { return Delay; }
  // Takes a delay of 0 to kLargestDelay turns; false, the delay kept, for any other.
  bool SetDelay(std::int32_t delay);
  // Whether a delay is one a game may run with (what SetDelay and LoadState accept).
  static bool IsValidDelay(std::int32_t delay) { return delay >= 0 && delay <= kLargestDelay; }
  std::int32_t GetLocalPlayer() const { return LocalPlayer; }
  std::int32_t GetPlayerCount() const { return PlayerCount; }
  std::uint32_t GetExpectedPlayers() const { return ExpectedPlayers; }
  std::uint32_t GetLeftPlayers() const { return LeftPlayers; }
  bool IsSinglePlayer() const { return SinglePlayer; }
  bool GetSessionOption() const { return SessionOption; }
  std::int32_t GetSessionId() const { return SessionId; }
  float GetAccumulator() const { return Accumulator; }
  std::int32_t GetLoadTurn() const { return LoadTurn; }
  bool IsForcedLeave() const { return ForcedLeave; }
  const Network::TPlayerWaitSet &GetWaitingSet() const { return Waiting; }
  const TNetworkTurnTables &GetTables() const { return Tables; }
  std::uint32_t GetPendingCount() const { return Pending.size(); }
  const std::map<std::int32_t, TPlayerTimings> &GetPlayerTimings() const { return Timings; }

  // Writes a turn packet's payload: sender, turn, digest, the two means truncated toward zero,
  // the commands' count and the commands.
  static void WriteTurnPacket(Network::INetworkPacketWriter &writer, std::int32_t player,
                              std::int32_t turn, const MD5Digest &digest, double deterministic,
                              double realtime, const TNetworkActionList &commands);

private:
  // The manager's block of the world's save state: FillState and LoadState over the world's
  // stream.
  class TStatePart final : public IWorldStatePart {
  public:
    explicit TStatePart(TNetworkActionManager &manager) : Manager(manager) {}
    void FillState(TSaveWriter &writer) const override;
    // False (the world's load refused) when the manager's state does not load.
    bool LoadState(TSaveReader &reader) override;

  private:
    TNetworkActionManager &Manager;
  };

  // The session's players whose digests count (bit per slot); 0 without a session.
  static std::uint32_t SessionPlayers();
  bool LeaveOnAcceptedInvitation();
  void ReadEvents();
  void ExecuteTurn(std::int32_t turn, float dt);
  void CheckTurnDigests(std::int32_t turn);
  void SendTurnPacket(const MD5Digest &digest, double deterministic, double realtime);
  void ExecuteCommands(TWorld *world, std::span<TNetworkCommandRecord> entries);
  void PostConnectionProblem();

  TNetworkTurnTables Tables;
  TNetworkActionList Pending;
  TSaveAndLaunchRequests Requests;
  float Accumulator = 0.0f;
  std::int32_t TurnNumber = 0;
  std::uint32_t LeftPlayers = 0;
  std::uint32_t ExpectedPlayers = 1;
  std::int32_t LocalPlayer = 0;
  std::int32_t PlayerCount = 1;
  std::unique_ptr<TNetworkEventSink> Sink;
  std::unique_ptr<TNetworkEventSource> Source;
  INetworkActionReceivers *Receivers = nullptr;
  bool Host = true;
  Network::TPlayerWaitSet Waiting;
  std::int32_t LoadTurn = 0;
  std::int32_t SkipCountdown = kSkippedFrames;
  bool SinglePlayer = true;
  bool ForcedLeave = false;
  bool SessionOption = false;
  std::int32_t Delay = kSessionDelay;
  // Performance-counter value of the last late-player report; 0 before the first.
  std::uint64_t LastProblemPost = 0;
  bool ProblemPosted = false;
  std::int32_t SessionId = -1;
  TDurationWindow<32> DeterministicWindow;
  TDurationWindow<64> RealtimeWindow;
  std::map<std::int32_t, TPlayerTimings> Timings;
  TStatePart StatePart{*this};
};

} // namespace Qelvane::IA
