#include "ia/world/NetworkActionManager.h"

#include "core/files/MemoryStream.h"
#include "ia/Team.h"
#include "ia/orders/NetworkActionsSide.h"
#include "ia/production/DesynchroChecker.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/world/SynchroConnectionProblemImpl.h"
#include "ia/world/World.h"
#include "ia/world/WorldHandOverItems.h"
#include "ia/world/WorldNetworkActions.h"
#include "network/MatchMakingCache.h"
#include "network/NetworkPacketStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qelvane::IA {
namespace {

// The bytes of a saved digest record and of a received entry's header.
constexpr std::uint32_t kSavedDigestRecord = 24;
constexpr std::uint32_t kSavedEntryHeader = 12;

void ManagerWriteInt32(Network::INetworkPacketWriter &writer, std::int32_t value) {
  std::uint8_t bytes[4];
  StoreLittleEndian32(bytes, static_cast<std::uint32_t>(value));
  writer.Write(bytes, 4);
}

// A mean duration as its packet field: truncated toward zero and held within the field's range,
// so that a measure no int32 can hold (a stalled clock, a nonsense value read from a peer) is
// written as the nearest value the field has.
std::int32_t ManagerTimingField(double microseconds) {
  constexpr double kLargestTiming = double(std::numeric_limits<std::int32_t>::max());
  if (!(microseconds > 0.0)) {
    return 0;
  }
  return microseconds >= kLargestTiming ? std::numeric_limits<std::int32_t>::max()
                                        : static_cast<std::int32_t>(std::trunc(microseconds));
}

void ManagerWriteBool(Network::INetworkPacketWriter &writer, bool value) {
  const std::uint8_t byte = value ? 1 : 0;
  writer.Write(&byte, 1);
}

bool ManagerReadBool(Network::INetworkPacketReader &reader, bool &value) {
  std::uint8_t byte = 0;
  if (!reader.Read(&byte, 1)) {
    return false;
  }
  value = byte != 0;
  return true;
}

void ManagerWriteCommands(Network::INetworkPacketWriter &writer,
                          const TNetworkActionList &commands) {
  ManagerWriteInt32(writer, static_cast<std::int32_t>(commands.size()));
  for (const std::unique_ptr<TNetworkAction> &command : commands) {
    command->Write(writer);
  }
}

// A count read from a save, refused when negative or when the bytes left cannot hold that many
// records of the given least size.
bool ManagerReadCount(Network::INetworkPacketReader &reader, std::uint32_t leastSize,
                      std::int32_t &count) {
  return ReadNetworkInt32(reader, count) && count >= 0 &&
         static_cast<std::uint32_t>(count) <= reader.GetRemainingSize() / leastSize;
}

double SecondsSince(std::uint64_t counter) {
  const std::uint64_t now = Platform::PerformanceCounter();
  return now > counter ? double(now - counter) / double(Platform::kPerformanceFrequency) : 0.0;
}

} // namespace

TNetworkActionManager::TNetworkActionManager() {
  Network::TMatchMakingCache *cache = Network::TMatchMakingCache::GetInstance();
  bool session = false;
  if (cache != nullptr) {
    Platform::Mutex::Guard guard(cache->GetLock());
    if (cache->HasSession) {
      session = true;
      PlayerCount = 0;
      ExpectedPlayers = 0;
      for (std::uint32_t i = 0; i < cache->Entries.size(); ++i) {
        if (cache->Entries[i].HasAttribute(Network::kSpectatorAttribute)) {
          continue;
        }
        ++PlayerCount;
        if (i < Network::kMaximumSessionPlayers) {
          ExpectedPlayers |= 1u << i;
        }
      }
      LocalPlayer = cache->LocalPlayer;
      Host = cache->Host;
      SessionId = cache->SessionId;
      SinglePlayer = PlayerCount == 1;
      SessionOption = cache->GetOption(Network::kSessionSaveOption) == 1;
    }
  }
  if (!session) {
    Delay = kSinglePlayerDelay;
  }
  if (Network::TProfileEventManager *profile = Network::TProfileEventManager::GetInstance()) {
    profile->SetState(Network::TProfileEventManager::kStateInBattle);
  }
  if (TWorld *world = TWorld::GetInstance()) {
    world->SetStatePart(EWorldStatePart::CommandManager, &StatePart);
  }
}

TNetworkActionManager::~TNetworkActionManager() {
  if (!ForcedLeave) {
    if (Network::TProfileEventManager *profile = Network::TProfileEventManager::GetInstance()) {
      profile->SetState(Network::TProfileEventManager::kStateLeftBattle);
    }
  }
  TWorld *world = TWorld::GetInstance();
  if (world != nullptr && world->GetStatePart(EWorldStatePart::CommandManager) == &StatePart) {
    world->SetStatePart(EWorldStatePart::CommandManager, nullptr);
  }
  Reset();
}

void TNetworkActionManager::TStatePart::FillState(TSaveWriter &writer) const {
  if (auto *stream = dynamic_cast<TStreamSaveWriter *>(&writer)) {
    Manager.FillState(stream->GetStream());
    return;
  }
  refptr<TMemoryStream> state(new TMemoryStream());
  Manager.FillState(*state);
  writer.Write(state->GetData(), state->GetSize());
}

bool TNetworkActionManager::TStatePart::LoadState(TSaveReader &reader) {
  auto *stream = dynamic_cast<TStreamSaveReader *>(&reader);
  if (stream == nullptr || !Manager.LoadState(stream->GetStream())) {
    reader.MarkFailed();
    return false;
  }
  return true;
}

void TNetworkActionManager::SetEventSink(std::unique_ptr<TNetworkEventSink> sink) {
  Sink = std::move(sink);
}

void TNetworkActionManager::SetEventSource(std::unique_ptr<TNetworkEventSource> source) {
  Source = std::move(source);
}

bool TNetworkActionManager::SaveInProgress() const {
  return Requests.SaveInProgress();
}

void TNetworkActionManager::Send(std::unique_ptr<TNetworkAction> command) {
  TWorld *world = TWorld::GetInstance();
  if (command == nullptr || (world != nullptr && world->IsReplay())) {
    return;
  }
  Pending.push_back(std::move(command));
}

void TNetworkActionManager::Reset() {
  Requests.Reset();
  Requests.SetForcedLeave(false);
  PlayerCount = 0;
  LocalPlayer = 0;
  Host = true;
  Accumulator = 0.0f;
  LeftPlayers = 0;
  TurnNumber = 0;
  ExpectedPlayers = 1;
  LoadTurn = 0;
  SkipCountdown = kSkippedFrames;
  SinglePlayer = false;
  ForcedLeave = false;
  Pending.Clear();
  Tables.Clear();
}

bool TNetworkActionManager::LeaveOnAcceptedInvitation() {
  Network::TProfileEventManager *profile = Network::TProfileEventManager::GetInstance();
  if (SaveInProgress() || profile == nullptr || !profile->IsInvitationAccepted()) {
    return false;
  }
  profile->SetState(Network::TProfileEventManager::kStateLeftBattle);
  ForcedLeave = true;
  Requests.SetForcedLeave(true);
  PostForceLeaveSession();
  return true;
}

void TNetworkActionManager::ReadEvents() {
  if (Source != nullptr) {
    TNetworkEventListenerForManager listener(*this);
    Source->ReadEvents(TurnNumber, listener, Delay);
  }
}

void TNetworkActionManager::PostConnectionProblem() {
  if (TSynchronisationQueue::GetInstance() != nullptr) {
    NewSynchronisationItem<TSynchroConnectionProblemImpl>(Waiting);
  }
}

void TNetworkActionManager::OnTimer(float dt) {
  if (ForcedLeave) {
    return;
  }
  if (SkipCountdown != 0) {
    --SkipCountdown;
    return;
  }
  Requests.DeliverFinishedSaves();
  if (LeaveOnAcceptedInvitation()) {
    return;
  }
  TWorld *world = TWorld::GetInstance();
  const std::uint64_t start = Platform::PerformanceCounter();
  if (world != nullptr) {
    world->OnTimerRealtime(dt);
  }
  RealtimeWindow.AddSample(start);
  ReadEvents();
  const std::int32_t turn = TurnNumber - Delay;
  const bool network = Network::TNetworkEngine::GetInstance() != nullptr;
  if (turn >= 0 && network &&
      static_cast<std::int32_t>(Tables.GetDigests(turn).size()) != PlayerCount) {
    Accumulator += dt;
    if (Accumulator > kLateReportSeconds) {
      Waiting.clear();
      for (std::int32_t player = 0; player < kNetworkPlayerIdCount; ++player) {
        if ((ExpectedPlayers >> player & 1u) == 0) {
          continue;
        }
        const auto digests = Tables.GetDigests(turn);
        const bool has = std::any_of(digests.begin(), digests.end(), [player](const auto &record) {
          return record.Player == player;
        });
        if (!has) {
          Waiting[player] = 0;
        }
      }
      if (!SinglePlayer &&
          (!ProblemPosted || SecondsSince(LastProblemPost) >= kLateReportInterval)) {
        ProblemPosted = true;
        LastProblemPost = Platform::PerformanceCounter();
        PostConnectionProblem();
      }
    }
    return;
  }
  Accumulator += dt;
  if (!Waiting.empty()) {
    Accumulator = std::min(Accumulator, kCatchUpLimit);
    Waiting.clear();
    if (!SinglePlayer) {
      PostConnectionProblem();
    }
  }
  if (Accumulator < kTurnSeconds) {
    return;
  }
  ExecuteTurn(turn, dt);
}

void TNetworkActionManager::CheckTurnDigests(std::int32_t turn) {
  const auto digests = Tables.GetDigests(turn);
  for (const TNetworkDigestRecord &record : digests) {
    if (record.Digest != digests.front().Digest && turn >= 0) {
      SetDebugDumpState(true);
    }
  }
  Tables.EraseDigests(turn);
}

void TNetworkActionManager::WriteTurnPacket(Network::INetworkPacketWriter &writer,
                                            std::int32_t player, std::int32_t turn,
                                            const MD5Digest &digest, double deterministic,
                                            double realtime, const TNetworkActionList &commands) {
  ManagerWriteInt32(writer, player);
  ManagerWriteInt32(writer, turn);
  writer.Write(digest.Bytes, sizeof(digest.Bytes));
  ManagerWriteInt32(writer, ManagerTimingField(deterministic));
  ManagerWriteInt32(writer, ManagerTimingField(realtime));
  ManagerWriteCommands(writer, commands);
}

void TNetworkActionManager::SendTurnPacket(const MD5Digest &digest, double deterministic,
                                           double realtime) {
  if (PlayerCount != 1) {
    Network::TNetworkPacketWriter writer;
    WriteTurnPacket(writer, LocalPlayer, TurnNumber, digest, deterministic, realtime, Pending);
    Network::TMatchMakingCache *cache = Network::TMatchMakingCache::GetInstance();
    bool live = false;
    if (cache != nullptr) {
      Platform::Mutex::Guard guard(cache->GetLock());
      live = cache->Live;
    }
    if (live && SessionId != -1) {
      Platform::Mutex::Guard guard(Network::TNetworkEngine::GetLock());
      if (Network::TNetworkEngine *engine = Network::TNetworkEngine::GetInstance()) {
        engine->SendGamePacket(Network::kTurnPacketType, writer.GetData(), writer.GetSize(), -1);
        TPlayerTimings &local = Timings[LocalPlayer];
        local.Player = LocalPlayer;
        local.Deterministic = deterministic;
        local.Realtime = realtime;
        for (const auto &[player, timings] : Timings) {
          engine->ReportPlayerPerformance(player, timings.GetPerformanceValue());
        }
      }
    }
  }
  Tables.AppendCommands(TurnNumber, LocalPlayer, Pending);
  Tables.InsertDigest(TurnNumber, LocalPlayer, digest);
}

void TNetworkActionManager::ExecuteCommands(TWorld *world,
                                            std::span<TNetworkCommandRecord> entries) {
  if (world == nullptr) {
    return;
  }
  TWorldNetworkActions actions(*world, Receivers);
  for (TNetworkCommandRecord &entry : entries) {
    if (world->GetEndGameAsked()) {
      entry.Commands.Clear();
      continue;
    }
    TTeam *side = world->GetCampByTeamNumber(entry.Player);
    if (side != nullptr) {
      for (std::unique_ptr<TNetworkAction> &command : entry.Commands) {
        TNetworkAction::ExecuteCounted(*command, actions, side);
      }
    }
    entry.Commands.Clear();
  }
}

void TNetworkActionManager::ExecuteTurn(std::int32_t turn, float dt) {
  (void)dt;
  const std::uint64_t start = Platform::PerformanceCounter();
  Accumulator -= kTurnSeconds;
  if (TurnNumber - LoadTurn < kNoCatchUpTurns && SinglePlayer) {
    Accumulator = 0.0f;
  }
  CheckTurnDigests(turn);
  TDesynchroChecker &checker = TDesynchroChecker::GetInstance();
  SendTurnPacket(checker.GetDigest(), DeterministicWindow.GetMean(), RealtimeWindow.GetMean());
  ++TurnNumber;
  TWorld *world = TWorld::GetInstance();
  std::span<TNetworkCommandRecord> entries = Tables.GetCommands(turn);
  const bool endGame = world != nullptr && world->GetEndGameAsked();
  if (!endGame && Sink != nullptr) {
    Sink->RecordTurn(turn, LeftPlayers, entries);
  }
  if (turn >= 0) {
    if (GetDebugDumpState()) {
      checker.OnDesynchronisation(LocalPlayer);
    }
    checker.OnTurnProcessed(turn, entries);
  }
  if (world != nullptr) {
    world->SetAllowDeterministicCode(true);
  }
  if (LeftPlayers != 0) {
    if (world != nullptr && !world->IsReplay()) {
      for (std::int32_t player = 0; player < kNetworkPlayerIdCount; ++player) {
        if ((LeftPlayers >> player & 1u) == 0) {
          continue;
        }
        if (TTeam *side = world->GetCampByTeamNumber(player)) {
          Send(std::make_unique<TNetworkActionSurrender>(side, 1));
        }
      }
    }
    LeftPlayers = 0;
  }
  ExecuteCommands(world, entries);
  Tables.EraseCommands(turn);
  if (world != nullptr) {
    world->OnTimer();
    world->SetAllowDeterministicCode(false);
  }
  DeterministicWindow.AddSample(start);
}

void TNetworkActionManager::OnPlayerTiming(std::int32_t player, double deterministic,
                                           double realtime) {
  TPlayerTimings &timings = Timings[player];
  timings.Player = player;
  timings.Deterministic = deterministic;
  timings.Realtime = realtime;
}

void TNetworkActionManager::OnTurnDigest(std::int32_t turn, std::int32_t player,
                                         const MD5Digest &digest) {
  // A departed player's late digest would count against the fallen player count and stall
  // every turn; an id no mask can hold names nobody.
  if (!IsNetworkPlayerId(player) || (ExpectedPlayers >> player & 1u) == 0) {
    return;
  }
  Tables.InsertDigest(turn, player, digest);
}

void TNetworkActionManager::OnTurnCommands(std::int32_t turn, std::int32_t player,
                                           TNetworkActionList &commands) {
  if (!IsNetworkPlayerId(player)) {
    commands.Clear();
    return;
  }
  Tables.AppendCommands(turn, player, commands);
}

void TNetworkActionManager::RemovePlayer(std::int32_t player) {
  if (!IsNetworkPlayerId(player) || (ExpectedPlayers >> player & 1u) == 0) {
    return;
  }
  ExpectedPlayers &= ~(1u << player);
  LeftPlayers |= 1u << player;
  Tables.EraseDigestsOfPlayer(player);
  --PlayerCount;
}

void TNetworkActionManager::OnPlayerLeft(std::int32_t player) {
  if (TWorld *world = TWorld::GetInstance()) {
    world->OnJoueurDisconnected(player, player == LocalPlayer);
  }
  if (player != LocalPlayer) {
    RemovePlayer(player);
    return;
  }
  for (std::int32_t other = 0; other < kNetworkPlayerIdCount; ++other) {
    if (other != LocalPlayer) {
      RemovePlayer(other);
    }
  }
}

void TNetworkActionManager::OnConnectionLost() {
  // A game already over has nothing to give up.
  TWorld *world = TWorld::GetInstance();
  if (world != nullptr && world->GetCampDuJoueur() != nullptr && !world->GameEnded()) {
    Send(std::make_unique<TNetworkActionSurrender>(world->GetCampDuJoueur(), 1));
  }
  OnPlayerLeft(LocalPlayer);
}

void TNetworkActionManager::FillState(TStream &stream) const {
  TNetworkPacketWriterIntoStream writer(stream);
  ManagerWriteInt32(writer, static_cast<std::int32_t>(LeftPlayers));
  ManagerWriteInt32(writer, LocalPlayer);
  ManagerWriteInt32(writer, PlayerCount);
  ManagerWriteInt32(writer, TurnNumber);
  ManagerWriteBool(writer, SinglePlayer);
  ManagerWriteInt32(writer, Delay);
  ManagerWriteBool(writer, SessionOption);
  const auto &digests = Tables.GetDigestTable();
  ManagerWriteInt32(writer, static_cast<std::int32_t>(digests.size()));
  for (const TNetworkDigestRecord &record : digests) {
    ManagerWriteInt32(writer, record.Turn);
    ManagerWriteInt32(writer, record.Player);
    writer.Write(record.Digest.Bytes, sizeof(record.Digest.Bytes));
  }
  const auto &entries = Tables.GetCommandTable();
  ManagerWriteInt32(writer, static_cast<std::int32_t>(entries.size()));
  for (const TNetworkCommandRecord &entry : entries) {
    ManagerWriteInt32(writer, entry.Turn);
    ManagerWriteInt32(writer, entry.Player);
    ManagerWriteCommands(writer, entry.Commands);
  }
  ManagerWriteCommands(writer, Pending);
}

bool TNetworkActionManager::SetDelay(std::int32_t delay) {
  if (!IsValidDelay(delay)) {
    return false;
  }
  Delay = delay;
  return true;
}

bool TNetworkActionManager::LoadState(TStream &stream) {
  Reset();
  TNetworkPacketReaderFromStream reader(stream);
  std::int32_t left = 0;
  std::int32_t delay = 0;
  std::int32_t count = 0;
  bool good = ReadNetworkInt32(reader, left) && ReadNetworkInt32(reader, LocalPlayer) &&
              ReadNetworkInt32(reader, PlayerCount) && ReadNetworkInt32(reader, TurnNumber) &&
              ManagerReadBool(reader, SinglePlayer) && ReadNetworkInt32(reader, delay) &&
              ManagerReadBool(reader, SessionOption) && IsNetworkPlayerId(LocalPlayer) &&
              PlayerCount >= 0 && PlayerCount <= kNetworkPlayerIdCount && IsValidDelay(delay) &&
              ManagerReadCount(reader, kSavedDigestRecord, count);
  // Saved records name their players as a peer's packets do, and are held to the same ids.
  for (std::int32_t i = 0; good && i < count; ++i) {
    TNetworkDigestRecord record;
    good = ReadNetworkInt32(reader, record.Turn) && ReadNetworkInt32(reader, record.Player) &&
           reader.Read(record.Digest.Bytes, sizeof(record.Digest.Bytes)) &&
           IsNetworkPlayerId(record.Player);
    if (good) {
      Tables.InsertDigest(record.Turn, record.Player, record.Digest);
    }
  }
  good = good && ManagerReadCount(reader, kSavedEntryHeader, count);
  for (std::int32_t i = 0; good && i < count; ++i) {
    std::int32_t turn = 0;
    std::int32_t player = 0;
    std::int32_t commands = 0;
    TNetworkActionList list;
    good = ReadNetworkInt32(reader, turn) && ReadNetworkInt32(reader, player) &&
           IsNetworkPlayerId(player) && ReadNetworkInt32(reader, commands) &&
           ReadNetworkActions(reader, commands, list);
    if (good) {
      Tables.AppendCommands(turn, player, list);
    }
  }
  good = good && ReadNetworkInt32(reader, count) && ReadNetworkActions(reader, count, Pending);
  if (!good) {
    Reset();
    return false;
  }
  LeftPlayers = static_cast<std::uint32_t>(left);
  Delay = delay;
  LoadTurn = TurnNumber;
  // The state does not hold whose digests count: without them a loaded session would drop every
  // other player's digest and wait for ever. They are the session's players still playing, or the
  // local player alone.
  ExpectedPlayers = SessionPlayers() & ~LeftPlayers;
  if (ExpectedPlayers == 0) {
    ExpectedPlayers = 1u << LocalPlayer;
  }
  return true;
}

std::uint32_t TNetworkActionManager::SessionPlayers() {
  Network::TMatchMakingCache *cache = Network::TMatchMakingCache::GetInstance();
  if (cache == nullptr) {
    return 0;
  }
  Platform::Mutex::Guard guard(cache->GetLock());
  std::uint32_t players = 0;
  for (std::uint32_t i = 0;
       cache->HasSession && i < cache->Entries.size() && i < Network::kMaximumSessionPlayers; ++i) {
    if (!cache->Entries[i].HasAttribute(Network::kSpectatorAttribute)) {
      players |= 1u << i;
    }
  }
  return players;
}

void TNetworkEventListenerForManager::OnPlayerTiming(std::int32_t player, double deterministic,
                                                     double realtime) {
  Manager.OnPlayerTiming(player, deterministic, realtime);
}

void TNetworkEventListenerForManager::OnConnectionLost() {
  Manager.OnConnectionLost();
}

void TNetworkEventListenerForManager::OnPlayerLeft(std::int32_t player) {
  Manager.OnPlayerLeft(player);
}

void TNetworkEventListenerForManager::OnTurnDigest(std::int32_t turn, std::int32_t player,
                                                   const MD5Digest &digest) {
  Manager.OnTurnDigest(turn, player, digest);
}

void TNetworkEventListenerForManager::OnTurnCommands(std::int32_t turn, std::int32_t player,
                                                     TNetworkActionList &commands) {
  Manager.OnTurnCommands(turn, player, commands);
}

} // namespace Qelvane::IA
