#include "network/online/zmx/ZmxStubEnvironment.h"

#include "network/transport/BufferEventSocket.h"

#include "core/platform/NetworkSockets.h"

namespace Qelvane::ZMX {

std::int32_t ConnectByHostName(Network::TBufferEventSocket &socket, const char *host,
                               std::uint16_t port) {
  return socket.ConnectToHost(nullptr, Platform::kAddressFamilyIPv4, host, port);
}

TZmxStubEnvironment &ZmxStubSettings() {
  static TZmxStubEnvironment settings;
  return settings;
}

} // namespace Qelvane::ZMX
