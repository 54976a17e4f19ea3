// What an online stub is made with besides its listener, game id and tick budget: where the
// service is, the clock of its time-outs and keep-alive, how its connection to the service is
// opened, and the factories of the parts other modules build. The process keeps one set of these
// settings, which the stub the adapter creates uses; tests make stubs with their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Qelvane::Network {
class IMonotonicClock;
class TBufferEventSocket;
} // namespace Qelvane::Network

namespace Qelvane::ZMX {

class IZmxFriendManager;
class IZmxServiceMessageHandler;
class IZmxUserConnectionManager;
class TZmxStubPrivate;

// The service's host name and port, and the STUN server, unless the settings say otherwise.
inline constexpr const char *kDefaultServiceHost = "zmx.qelvane.net";
inline constexpr const char *kDefaultServicePort = "27015";
inline constexpr const char *kDefaultStunServer = "stun.qelvane.net";
// The STUN port appended to a STUN server named without one.
inline constexpr const char *kDefaultStunPortSuffix = ":3478";

// Starts the connection of the new socket to the host and port: 0 when started, a negative code
// when not. The connected (or failed) event then reaches the socket's event callback.
using TZmxServiceConnector = std::int32_t (*)(Network::TBufferEventSocket &socket, const char *host,
                                              std::uint16_t port);
// Starts the connection by host name for IPv4, resolving with the system resolver.
std::int32_t ConnectByHostName(Network::TBufferEventSocket &socket, const char *host,
                               std::uint16_t port);

struct TZmxStubEnvironment {
  // The clock of time-outs, the keep-alive and the step's pacing (null: the performance counter).
  const Network::IMonotonicClock *Clock = nullptr;
  std::string ServiceHost = kDefaultServiceHost;
  std::string ServicePort = kDefaultServicePort;
  std::string StunServer = kDefaultStunServer;
  TZmxServiceConnector Connector = &ConnectByHostName;
  // The parts other modules build (an empty factory: the part is absent).
  std::function<std::unique_ptr<IZmxUserConnectionManager>(TZmxStubPrivate &)>
      MakeUserConnectionManager;
  std::function<std::unique_ptr<IZmxFriendManager>(TZmxStubPrivate &)> MakeFriendManager;
  std::function<std::unique_ptr<IZmxServiceMessageHandler>(TZmxStubPrivate &)>
      MakeServiceMessageHandler;
};

// The process's settings, read when the adapter's stub is created.
TZmxStubEnvironment &ZmxStubSettings();

} // namespace Qelvane::ZMX
