// A datagram socket of the online client (STUN requests and tests, connections between players):
// datagrams go out and come in whole, so it needs no buffer; the plain calls answer the system's
// results, with the error of a failure kept for the caller's log line.
#pragma once

#include "network/transport/SocketInterface.h"

#include <cstdint>

namespace Qelvane::Network {

class TUdpSocket final : public ISocketInterface {
public:
  // Takes the socket and announces itself to the manager (may be null).
  TUdpSocket(Platform::SocketHandle socket, TSocketInterfaceManager *manager);

  // Tells the manager and closes the socket.
  void Close() override;
  bool IsInvalid() const override { return Socket.Get() == Platform::kInvalidSocket; }
  Platform::SocketHandle GetSocket() const override { return Socket.Get(); }

  // One datagram into the buffer, its sender's address record stored (length in and out); the
  // count, or a negative value with GetLastError set.
  std::int64_t ReceiveFrom(void *buffer, std::uint32_t size, void *sourceAddress,
                           std::uint32_t *addressLength);
  // One datagram to the address record; the count, or a negative value with GetLastError set.
  std::int64_t SendTo(const void *bytes, std::uint32_t size, const void *destinationAddress,
                      std::uint32_t addressLength);
  // The system error of the last failed call.
  int GetLastError() const { return LastError; }

private:
  TManagedSocketHandle Socket;
  int LastError = 0;
};

} // namespace Qelvane::Network
