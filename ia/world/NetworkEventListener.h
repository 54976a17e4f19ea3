// What an event source of the command manager delivers, and to whom. A source (the network
// session, or a replay stream) reads the other players' turn data and hands it, item by item, to
// a listener; the manager's listener files it in the manager's turn tables. Commands travel as
// owned lists: a listener that takes a list owns its commands.
#pragma once

#include "core/runtime/MD5Digest.h"
#include "core/runtime/Vector.h"
#include "ia/orders/NetworkAction.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

// The commands of one player for one turn; a turn's few commands stay in place.
using TNetworkActionList = TVectorWithInSituStorage<std::unique_ptr<TNetworkAction>, 4>;

// Player ids a session can name: they index 32-bit player masks.
inline constexpr std::int32_t kNetworkPlayerIdCount = 32;

// True when the id can name a player of a mask.
inline bool IsNetworkPlayerId(std::int32_t player) {
  return player >= 0 && player < kNetworkPlayerIdCount;
}

class TNetworkEventListener {
public:
  virtual ~TNetworkEventListener() = default;
  // A player's latest mean turn and real-time step durations, in microseconds.
  virtual void OnPlayerTiming(std::int32_t player, double deterministic, double realtime) = 0;
  // The local machine lost the session.
  virtual void OnConnectionLost() = 0;
  // A player left the session.
  virtual void OnPlayerLeft(std::int32_t player) = 0;
  // A player's digest of a turn.
  virtual void OnTurnDigest(std::int32_t turn, std::int32_t player, const MD5Digest &digest) = 0;
  // A player's commands of a turn; the listener takes them (the list is left empty).
  virtual void OnTurnCommands(std::int32_t turn, std::int32_t player,
                              TNetworkActionList &commands) = 0;
};

class TNetworkActionManager;

// The listener a manager builds for one poll of its event source: every call goes to the
// manager's turn tables.
class TNetworkEventListenerForManager final : public TNetworkEventListener {
public:
  explicit TNetworkEventListenerForManager(TNetworkActionManager &manager) : Manager(manager) {}

  void OnPlayerTiming(std::int32_t player, double deterministic, double realtime) override;
  void OnConnectionLost() override;
  void OnPlayerLeft(std::int32_t player) override;
  void OnTurnDigest(std::int32_t turn, std::int32_t player, const MD5Digest &digest) override;
  void OnTurnCommands(std::int32_t turn, std::int32_t player,
                      TNetworkActionList &commands) override;

private:
  TNetworkActionManager &Manager;
};

} // namespace Qelvane::IA
