// The two transports of the network engine this project runs on: a loopback hub that links the
// engines of several players inside one process (tests play a session without sockets), and an
// engine over a local socket that links two processes of one machine (the headless runner's
// two-peer mode). Both deliver packets in the order they were sent and report a peer that is
// gone as a departed player.
#pragma once

#include "core/platform/SocketPair.h"
#include "network/NetworkEngine.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Qelvane::Network {

class TNetworkEngineLoopback;

// Links the loopback engines of one session by player id.
class TNetworkLoopbackHub {
public:
  // Delivers a copy of the packet to every linked engine but the sender's (target -1) or to the
  // target's.
  void Deliver(std::int32_t sender, std::int32_t target, const std::uint8_t *payload,
               std::uint32_t size);
  // The player leaves: its engine is unlinked and every other engine gets its departure.
  void Disconnect(std::int32_t player);

private:
  friend class TNetworkEngineLoopback;
  std::map<std::int32_t, TNetworkEngineLoopback *> Engines;
};

class TNetworkEngineLoopback final : public TNetworkEngine {
public:
  // Links the player's engine into the hub, which must outlive it.
  TNetworkEngineLoopback(TNetworkLoopbackHub &hub, std::int32_t player);
  ~TNetworkEngineLoopback() override;

  void TakeGameEvents(evector<TGameEvent> &events) override;
  void SendGamePacket(std::uint8_t type, const std::uint8_t *payload, std::uint32_t size,
                      std::int32_t target) override;
  // Queues an event as if the engine had received it.
  void Receive(TGameEvent event) { Pending.push_back(std::move(event)); }

private:
  TNetworkLoopbackHub &Hub;
  std::int32_t Player;
  evector<TGameEvent> Pending;
};

// Frames on the socket: a little-endian uint32 length of what follows, the packet type byte,
// then the payload.
class TNetworkEngineSocket final : public TNetworkEngine {
public:
  // Largest frame accepted from the peer: a turn packet's payload length is 16 bits.
  static constexpr std::uint32_t kMaximumFrame = 0x10000;

  // Takes the end of a socket linked to the remote player's engine.
  TNetworkEngineSocket(Platform::SocketEnd socket, std::int32_t remotePlayer);

  void TakeGameEvents(evector<TGameEvent> &events) override;
  void SendGamePacket(std::uint8_t type, const std::uint8_t *payload, std::uint32_t size,
                      std::int32_t target) override;
  // Waits at most the milliseconds for bytes from the peer (they are kept for TakeGameEvents);
  // true when some arrived or the peer is gone.
  bool WaitForTraffic(std::uint32_t milliseconds);
  // True once the peer closed its end or sent a malformed frame.
  bool IsPeerGone() const { return PeerGone; }

private:
  // Reads what the socket holds into the buffer; false once the peer is gone.
  bool Pump(std::uint32_t waitMilliseconds);

  Platform::SocketEnd Socket;
  std::int32_t RemotePlayer;
  std::vector<std::uint8_t> Buffer;
  bool PeerGone = false;
  bool DepartureReported = false;
};

} // namespace Qelvane::Network
