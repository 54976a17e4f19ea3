#include "ia/world/NetworkEventSource.h"

#include "core/files/MemoryStream.h"
#include "ia/world/World.h"
#include "network/NetworkEngine.h"
#include "network/NetworkPacketReader.h"
#include "network/NetworkPacketStream.h"

#include <cstring>

namespace Qelvane::IA {
namespace {

// Bytes of a replay record's header: turn, left-players mask, entry count.
constexpr std::uint32_t kReplayRecordHeader = 12;
// Bytes of an entry's payload before its commands: player id, command count.
constexpr std::uint32_t kReplayEntryHeader = 8;

std::int32_t SourcePeekInt32(TMemoryStream &stream) {
  const std::uint8_t *bytes = static_cast<const std::uint8_t *>(stream.GetData());
  return static_cast<std::int32_t>(LoadLittleEndian32(bytes + stream.GetPosition()));
}

} // namespace

bool ReadNetworkInt32(Network::INetworkPacketReader &reader, std::int32_t &value) {
  std::uint8_t bytes[4];
  if (!reader.Read(bytes, 4)) {
    return false;
  }
  value = static_cast<std::int32_t>(LoadLittleEndian32(bytes));
  return true;
}

bool ReadNetworkActions(Network::INetworkPacketReader &reader, std::int32_t count,
                        TNetworkActionList &commands) {
  commands.Clear();
  if (count < 0 || static_cast<std::uint32_t>(count) > reader.GetRemainingSize()) {
    return false;
  }
  commands.Reserve(static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TNetworkAction> action = TNetworkAction::Read(reader);
    if (action == nullptr) {
      commands.Clear();
      return false;
    }
    commands.push_back(std::move(action));
  }
  return true;
}

bool ReadTurnPacket(Network::INetworkPacketReader &reader, TTurnPacket &packet) {
  std::int32_t deterministic = 0;
  std::int32_t realtime = 0;
  std::int32_t count = 0;
  if (!ReadNetworkInt32(reader, packet.Player) || !ReadNetworkInt32(reader, packet.Turn) ||
      !reader.Read(packet.Digest.Bytes, sizeof(packet.Digest.Bytes)) ||
      !ReadNetworkInt32(reader, deterministic) || !ReadNetworkInt32(reader, realtime) ||
      !ReadNetworkInt32(reader, count) || !ReadNetworkActions(reader, count, packet.Commands)) {
    packet.Commands.Clear();
    return false;
  }
  packet.DeterministicMean = static_cast<std::uint32_t>(deterministic);
  packet.RealtimeMean = static_cast<std::uint32_t>(realtime);
  return true;
}

void TNetworkEventSourceFromNetwork::ReadEvents(std::int32_t turn, TNetworkEventListener &listener,
                                                std::int32_t delay) {
  (void)turn;
  (void)delay;
  evector<Network::TGameEvent> events;
  {
    Platform::Mutex::Guard guard(Network::TNetworkEngine::GetLock());
    if (Network::TNetworkEngine *engine = Network::TNetworkEngine::GetInstance()) {
      engine->TakeGameEvents(events);
    } else if (SynthesiseLeave && !LeaveSignalled) {
      Network::TGameEvent lost;
      lost.Kind = Network::kGameEventLocalPlayerLeft;
      events.push_back(std::move(lost));
    }
  }
  for (Network::TGameEvent &event : events) {
    switch (event.Kind) {
    case Network::kGameEventPacket: {
      Network::TNetworkPacketReader reader(event.Packet.data(), event.Packet.size());
      TTurnPacket packet;
      if (!ReadTurnPacket(reader, packet)) {
        break;
      }
      listener.OnPlayerTiming(packet.Player, double(packet.DeterministicMean),
                              double(packet.RealtimeMean));
      listener.OnTurnDigest(packet.Turn, packet.Player, packet.Digest);
      if (!packet.Commands.empty()) {
        listener.OnTurnCommands(packet.Turn, packet.Player, packet.Commands);
      }
      break;
    }
    case Network::kGameEventPlayerLeft:
      listener.OnPlayerLeft(event.Player);
      break;
    case Network::kGameEventPlayerName:
      if (TWorld *world = TWorld::GetInstance()) {
        world->OnJoueurNameChange(event.Player, event.Name);
      }
      break;
    case Network::kGameEventLocalPlayerLeft:
      listener.OnConnectionLost();
      LeaveSignalled = true;
      break;
    default:
      break;
    }
  }
}

TNetworkEventSourceFromStream::TNetworkEventSourceFromStream(const std::uint8_t *bytes,
                                                             std::uint32_t size)
    : Stream(new TMemoryStream(size)) {
  if (size != 0) {
    std::memcpy(Stream->GetData(), bytes, size);
  }
}

TNetworkEventSourceFromStream::~TNetworkEventSourceFromStream() = default;

void TNetworkEventSourceFromStream::ReadEvents(std::int32_t turn, TNetworkEventListener &listener,
                                               std::int32_t delay) {
  const std::int64_t limit = std::int64_t(turn) + delay;
  while (Stream != nullptr) {
    TMemoryStream &stream = *Stream;
    TNetworkPacketReaderFromStream reader(stream);
    if (reader.GetRemainingSize() < 4) {
      Stream = nullptr;
      return;
    }
    const std::int32_t recordTurn = SourcePeekInt32(stream);
    if (recordTurn > limit) {
      return;
    }
    std::int32_t skipped = 0;
    std::int32_t mask = 0;
    std::int32_t entries = 0;
    if (reader.GetRemainingSize() < kReplayRecordHeader) {
      Stream = nullptr;
      return;
    }
    ReadNetworkInt32(reader, skipped);
    ReadNetworkInt32(reader, mask);
    ReadNetworkInt32(reader, entries);
    for (std::int32_t bit = 0; bit < kNetworkPlayerIdCount; ++bit) {
      if ((static_cast<std::uint32_t>(mask) >> bit & 1u) != 0) {
        listener.OnPlayerLeft(bit);
      }
    }
    for (std::int32_t i = 0; i < entries; ++i) {
      std::uint8_t lengthBytes[2];
      if (!reader.Read(lengthBytes, 2)) {
        Stream = nullptr;
        return;
      }
      const std::uint16_t length = std::uint16_t(lengthBytes[0] | lengthBytes[1] << 8);
      if (reader.GetRemainingSize() < length) {
        Stream = nullptr;
        return;
      }
      const std::uint8_t *data =
          static_cast<const std::uint8_t *>(stream.GetData()) + stream.GetPosition();
      stream.SetPosition(stream.GetPosition() + length);
      Network::TNetworkPacketReader packet(data, length);
      std::int32_t player = 0;
      std::int32_t count = 0;
      TNetworkActionList commands;
      if (length < kReplayEntryHeader || !ReadNetworkInt32(packet, player) ||
          !ReadNetworkInt32(packet, count) || !ReadNetworkActions(packet, count, commands)) {
        Stream = nullptr;
        return;
      }
      listener.OnTurnCommands(recordTurn, player, commands);
    }
  }
}

} // namespace Qelvane::IA
