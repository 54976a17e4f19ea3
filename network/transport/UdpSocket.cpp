#include "network/transport/UdpSocket.h"

namespace Qelvane::Network {

TUdpSocket::TUdpSocket(Platform::SocketHandle socket, TSocketInterfaceManager *manager)
    : Socket(socket, manager) {
  Socket.Announce(*this);
}

void TUdpSocket::Close() {
  Socket.Close(*this);
}

std::int64_t TUdpSocket::ReceiveFrom(void *buffer, std::uint32_t size, void *sourceAddress,
                                     std::uint32_t *addressLength) {
  return Platform::ReceiveFromSocket(Socket.Get(), buffer, size, sourceAddress, addressLength,
                                     LastError);
}

std::int64_t TUdpSocket::SendTo(const void *bytes, std::uint32_t size,
                                const void *destinationAddress, std::uint32_t addressLength) {
  return Platform::SendToSocket(Socket.Get(), bytes, size, destinationAddress, addressLength,
                                LastError);
}

} // namespace Qelvane::Network
