#include "network/transport/UdpSocket.h"

namespace Qelvane::Network {

TUdpSocket::TUdpSocket(Platform::SocketHandle socket, TSocketInterfaceManager *manager)
    : Handle(socket), Manager(manager) {
  if (Manager != nullptr) {
    Manager->OnSocketCreated(*this);
  }
}

void TUdpSocket::Close() {
  if (IsInvalid()) {
    return;
  }
  if (Manager != nullptr) {
    Manager->OnSocketClosed(*this);
  }
  Platform::CloseSocket(Handle);
  Handle = Platform::kInvalidSocket;
}

std::int64_t TUdpSocket::ReceiveFrom(void *buffer, std::uint32_t size, void *sourceAddress,
                                     std::uint32_t *addressLength) {
  return Platform::ReceiveFromSocket(Handle, buffer, size, sourceAddress, addressLength, LastError);
}

std::int64_t TUdpSocket::SendTo(const void *bytes, std::uint32_t size,
                                const void *destinationAddress, std::uint32_t addressLength) {
  return Platform::SendToSocket(Handle, bytes, size, destinationAddress, addressLength, LastError);
}

} // namespace Qelvane::Network
