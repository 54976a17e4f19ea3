#include "network/transport/SocketInterface.h"

namespace Qelvane::Network {

void TSocketInterfaceManager::OnSocketCreated(ISocketInterface &) {}
void TSocketInterfaceManager::OnSocketClosed(ISocketInterface &) {}
void TSocketInterfaceManager::OnSendPending(TNativeSocket &) {}

void TManagedSocketHandle::Announce(ISocketInterface &owner) const {
  if (Manager != nullptr) {
    Manager->OnSocketCreated(owner);
  }
}

bool TManagedSocketHandle::Close(ISocketInterface &owner) {
  if (Handle == Platform::kInvalidSocket) {
    return false;
  }
  if (Manager != nullptr) {
    Manager->OnSocketClosed(owner);
  }
  Platform::CloseSocket(Handle);
  Handle = Platform::kInvalidSocket;
  return true;
}

} // namespace Qelvane::Network
