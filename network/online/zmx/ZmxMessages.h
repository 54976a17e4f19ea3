// The messages that the stub and its operations post through the callback registry.
#pragma once

#include <cstdint>

struct addrinfo;

namespace Qelvane::Network {
class TBufferEventSocket;
}

namespace Qelvane::ZMX {

// The client logged in to the service; the transports start working.
struct MessageConnectToZmxComplete {
  Network::TBufferEventSocket *Socket = nullptr;
};

// A host-name look-up ended. The receiver owns the address list (null on failure) and frees it with
// Platform::FreeAddressList; the error is the resolver's code, 0 after a time-out.
struct MessageOperationGetAddrInfoFinished {
  addrinfo *Addresses = nullptr;
  std::int32_t Error = 0;
  bool Succeeded = false;
};

} // namespace Qelvane::ZMX
