// The online stub's facade for the network engine's adapter: the one process-wide stub, created
// on the network thread with the game id and the tick budget and destroyed at shut-down, and the
// operations the adapter calls, each forwarded to the stub.
#pragma once

#include "network/online/zmx/ZmxInternalSession.h"
#include "network/online/zmx/ZmxTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Network {
class TNetworkPacket;
}

namespace Qelvane::ZMX {

class IZmxStubListener;
class TZmxStubPrivate;

class TZmxStub {
public:
  explicit TZmxStub(std::unique_ptr<TZmxStubPrivate> stub);
  ~TZmxStub();
  TZmxStub(const TZmxStub &) = delete;
  TZmxStub &operator=(const TZmxStub &) = delete;

  // Starts a login; the server, port and STUN server come from the settings, not from these
  // arguments. 0 started, 7 invalid login, 8 already connected, 14 failed to start.
  std::int32_t Connect(const char *login, const char *password, const char *server,
                       const char *port, const char *stunServer);
  // The periodic step, once per loop of the network thread.
  void Update();
  void DisconnectFromZmxIFP(std::int32_t reason);
  bool IsConnected() const;
  ZmxUserId GetOwnUserId() const;
  // Leaves the lobby at the local user's request.
  void LeaveLobby(std::uint32_t sessionId);
  // The session's player count; 0 while not connected.
  std::uint16_t GetNbPlayers(std::uint32_t sessionId);
  // The session's property (empty when unknown).
  std::string GetProperty(std::uint32_t sessionId, std::uint32_t key);
  // The player's user id; the invalid id when unknown.
  ZmxUserId GetUserId(std::uint32_t sessionId, std::int32_t sessionPlayerId);
  // The players of a joined session, or null.
  const TZmxSessionPlayers *GetPlayers(std::uint32_t sessionId);
  // Sends a game packet to a player of the session (-1: every other player).
  bool SendPacketTo(std::uint32_t sessionId, std::int32_t target,
                    const Network::TNetworkPacket &packet, std::uint32_t flags);
  bool SendGameResult(std::uint32_t sessionId, const Network::TNetworkPacket &packet);
  // Relay control command 1 always; command 0 only while connected with the session's relay
  // connection up (false otherwise).
  bool SendRelayControl(std::uint32_t sessionId, bool value);
  bool GetUserNetStats(ZmxUserId user, std::uint32_t &roundTripMilliseconds, float &lossPercent);

  TZmxStubPrivate &GetPrivateStub() const { return *Stub; }

private:
  std::unique_ptr<TZmxStubPrivate> Stub;
};

// The process's stub: made and initialised on the first call with the process's settings (later
// calls return it and ignore their arguments).
TZmxStub *CreateZmxStub(IZmxStubListener *listener, std::int32_t gameId,
                        std::uint32_t tickBudgetMs);
// Shuts the process's stub down and destroys it; nothing without one.
void DestroyZmxStub();
// The process's stub, or null.
TZmxStub *GetZmxStub();

} // namespace Qelvane::ZMX
