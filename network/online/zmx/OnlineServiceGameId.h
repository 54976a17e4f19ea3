// The game's identifier at the online service: announced at login, sent with every lobby the game
// hosts and every lobby search. The process entry sets it once, before the online client exists;
// the client reads it when it is created.
#pragma once

#include <cstdint>

namespace Qelvane::ZMX {

// The identifier of this game at the service.
inline constexpr std::int32_t kQelvaneOnlineServiceGameId = 20;

// Records the game's identifier (0 until set).
void SetOnlineServiceGameId(std::int32_t gameId);
std::int32_t GetOnlineServiceGameId();

} // namespace Qelvane::ZMX
