#include "network/NetworkEngineLinks.h"

#include <cstring>

namespace Qelvane::Network {
namespace {

constexpr std::uint32_t kLinkFrameHeader = 5;
// Bytes read from the socket per call.
constexpr std::uint32_t kLinkReadChunk = 4096;

std::uint32_t LinkLoad32(const std::uint8_t *bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

} // namespace

void TNetworkLoopbackHub::Deliver(std::int32_t sender, std::int32_t target,
                                  const std::uint8_t *payload, std::uint32_t size) {
  for (auto &[player, engine] : Engines) {
    if (player == sender || (target != -1 && player != target)) {
      continue;
    }
    TGameEvent event;
    event.Kind = kGameEventPacket;
    event.Player = sender;
    event.Packet.Append(payload, payload + size);
    engine->Receive(std::move(event));
  }
}

void TNetworkLoopbackHub::Disconnect(std::int32_t player) {
  Engines.erase(player);
  for (auto &[other, engine] : Engines) {
    TGameEvent event;
    event.Kind = kGameEventPlayerLeft;
    event.Player = player;
    engine->Receive(std::move(event));
  }
}

TNetworkEngineLoopback::TNetworkEngineLoopback(TNetworkLoopbackHub &hub, std::int32_t player)
    : Hub(hub), Player(player) {
  Hub.Engines[player] = this;
}

TNetworkEngineLoopback::~TNetworkEngineLoopback() {
  const auto found = Hub.Engines.find(Player);
  if (found != Hub.Engines.end() && found->second == this) {
    Hub.Engines.erase(found);
  }
}

void TNetworkEngineLoopback::TakeGameEvents(evector<TGameEvent> &events) {
  for (TGameEvent &event : Pending) {
    events.push_back(std::move(event));
  }
  Pending.Clear();
}

void TNetworkEngineLoopback::SendGamePacket(std::uint8_t type, const std::uint8_t *payload,
                                            std::uint32_t size, std::int32_t target) {
  if (type == kTurnPacketType) {
    Hub.Deliver(Player, target, payload, size);
  }
}

TNetworkEngineSocket::TNetworkEngineSocket(Platform::SocketEnd socket, std::int32_t remotePlayer)
    : Socket(std::move(socket)), RemotePlayer(remotePlayer) {}

bool TNetworkEngineSocket::Pump(std::uint32_t waitMilliseconds) {
  std::uint8_t chunk[kLinkReadChunk];
  std::uint32_t wait = waitMilliseconds;
  while (!PeerGone) {
    const std::int32_t received = Socket.Receive(chunk, sizeof(chunk), wait);
    if (received < 0) {
      PeerGone = true;
      break;
    }
    if (received == 0) {
      break;
    }
    Buffer.insert(Buffer.end(), chunk, chunk + received);
    wait = 0;
  }
  return !PeerGone;
}

bool TNetworkEngineSocket::WaitForTraffic(std::uint32_t milliseconds) {
  const std::size_t before = Buffer.size();
  Pump(milliseconds);
  return PeerGone || Buffer.size() != before;
}

void TNetworkEngineSocket::TakeGameEvents(evector<TGameEvent> &events) {
  Pump(0);
  std::uint32_t offset = 0;
  while (Buffer.size() - offset >= kLinkFrameHeader) {
    const std::uint32_t length = LinkLoad32(Buffer.data() + offset);
    if (length == 0 || length > kMaximumFrame + 1) {
      // A peer that sends nonsense is treated as gone: nothing after it can be framed.
      PeerGone = true;
      Buffer.clear();
      offset = 0;
      break;
    }
    if (Buffer.size() - offset - 4 < length) {
      break;
    }
    const std::uint8_t type = Buffer[offset + 4];
    if (type == kTurnPacketType) {
      TGameEvent event;
      event.Kind = kGameEventPacket;
      event.Player = RemotePlayer;
      event.Packet.Append(Buffer.data() + offset + kLinkFrameHeader,
                          Buffer.data() + offset + 4 + length);
      events.push_back(std::move(event));
    }
    offset += 4 + length;
  }
  if (offset != 0) {
    Buffer.erase(Buffer.begin(), Buffer.begin() + offset);
  }
  if (PeerGone && !DepartureReported) {
    DepartureReported = true;
    TGameEvent event;
    event.Kind = kGameEventPlayerLeft;
    event.Player = RemotePlayer;
    events.push_back(std::move(event));
  }
}

void TNetworkEngineSocket::SendGamePacket(std::uint8_t type, const std::uint8_t *payload,
                                          std::uint32_t size, std::int32_t target) {
  (void)target; // one peer
  if (PeerGone || size > kMaximumFrame) {
    return;
  }
  const std::uint32_t length = size + 1;
  std::uint8_t header[kLinkFrameHeader] = {std::uint8_t(length), std::uint8_t(length >> 8),
                                           std::uint8_t(length >> 16), std::uint8_t(length >> 24),
                                           type};
  if (Socket.SendAll(header, sizeof(header)) != 0 || Socket.SendAll(payload, size) != 0) {
    PeerGone = true;
  }
}

} // namespace Qelvane::Network
