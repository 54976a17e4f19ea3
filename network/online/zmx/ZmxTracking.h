// The online client's usage-tracking events (a kind, a key and a text). They are sent only while a
// usage-tracking manager exists: the manager installs itself as the sink when it starts and
// removes itself when it stops, and without a sink the events go nowhere.
#pragma once

#include <cstdint>
#include <string>

namespace Qelvane::ZMX {

// The kind of the online client's network events.
inline constexpr std::int32_t kTrackingNetworkEvent = 78;

using TZmxTrackingSink = void (*)(std::int32_t kind, const char *key, const std::string &text);

// Installs the sink (null: none) and returns the previous one.
TZmxTrackingSink SetZmxTrackingSink(TZmxTrackingSink sink);
// True while a sink is installed.
bool IsZmxTrackingActive();
// Hands the event to the sink; nothing without one.
void SendZmxTrackingEvent(std::int32_t kind, const char *key, const std::string &text);

} // namespace Qelvane::ZMX
