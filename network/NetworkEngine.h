// The network engine as the simulation sees it: a transport that delivers the other players'
// game events (turn packets, departures, name changes, the loss of the local session) and sends
// this player's turn packets to the peers, plus the side channels the lockstep uses: the players'
// performance values, the connection-state listeners of the display side and the requests to
// validate connections or leave the session. The simulation thread takes events and sends
// packets under the network lock; the display thread alone talks to the listeners.
// Concrete engines: the in-process loopback of tests and the socket engine that links two
// processes of one machine.
#pragma once

#include "core/platform/Mutex.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qelvane::Network {

// Kinds of game events, as the engine hands them over.
enum EGameEventKind : std::int32_t {
  kGameEventPacket = 0,          // a received turn packet
  kGameEventPlayerLeft = 1,      // a player left the session
  kGameEventPlayerName = 2,      // a player's new name
  kGameEventLocalPlayerLeft = 3, // the local player is cut off from the session
};

// The packet type of turn packets.
inline constexpr std::uint8_t kTurnPacketType = 100;

// One received game event; Packet holds a turn packet's payload (without the transport header).
struct TGameEvent {
  std::int32_t Kind = kGameEventPacket;
  std::int32_t Player = 0;
  std::u16string Name;
  evector<std::uint8_t> Packet;
};

// Players whose turn data is late, by player id (the count is not used by the lockstep).
using TPlayerWaitSet = std::map<std::int32_t, std::int32_t>;

// Told on the display thread which players the simulation waits for; an empty set clears the
// notice.
class IConnectionStateListener {
public:
  virtual ~IConnectionStateListener() = default;
  virtual void OnConnectionState(const TPlayerWaitSet &players, std::int32_t value) = 0;
};

class TNetworkEngine {
public:
  TNetworkEngine() = default;
  TNetworkEngine(const TNetworkEngine &) = delete;
  TNetworkEngine &operator=(const TNetworkEngine &) = delete;
  virtual ~TNetworkEngine();

  // The engine of the running session; null when the game has no network.
  static TNetworkEngine *GetInstance();
  // Installs (or with null removes) the engine; the caller keeps ownership.
  static void SetInstance(TNetworkEngine *engine);
  // The network lock: events are taken and packets sent while it is held.
  static Platform::Mutex &GetLock();

  // Moves every received game event, in arrival order, to the end of events.
  virtual void TakeGameEvents(evector<TGameEvent> &events) = 0;
  // Sends a packet payload of a type to a peer (target -1: every peer).
  virtual void SendGamePacket(std::uint8_t type, const std::uint8_t *payload, std::uint32_t size,
                              std::int32_t target) = 0;

  // Stores a player's performance value (0 slow to 4 fast) for the session display.
  void ReportPlayerPerformance(std::int32_t player, std::int32_t value);
  // The last value reported for the player; -1 when none was.
  std::int32_t GetPlayerPerformance(std::int32_t player) const;

  // Listeners are not owned and must be removed before they die.
  void AddConnectionListener(IConnectionStateListener *listener);
  void RemoveConnectionListener(IConnectionStateListener *listener);
  // Tells every listener, in registration order.
  void NotifyConnectionListeners(const TPlayerWaitSet &players, std::int32_t value);
  // Asks the network thread to check the players' connections.
  virtual void RequestConnectionValidation(const TPlayerWaitSet &players);
  std::uint32_t GetValidationRequestCount() const { return ValidationRequests; }
  // Asks to leave the session with a reason code.
  virtual void LeaveGameSession(std::int32_t reason);
  // The reason of the last leave request; 0 when none was made.
  std::int32_t GetLeaveReason() const { return LeaveReason; }

private:
  std::map<std::int32_t, std::int32_t> Performance;
  evector<IConnectionStateListener *> Listeners;
  std::uint32_t ValidationRequests = 0;
  std::int32_t LeaveReason = 0;
};

} // namespace Qelvane::Network
