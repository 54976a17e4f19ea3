#include "network/transport/NetworkPacket.h"

#include "network/transport/NetworkHooks.h"

#include <cstring>
#include <new>
#include <utility>

namespace Qelvane::Network {

TNetworkPacketRef TNetworkPacket::Create(std::uint16_t length, const void *source) {
  void *block = NetworkAllocate(sizeof(TNetworkPacket) + length);
  auto *packet = new (block) TNetworkPacket(length, 0);
  if (source != nullptr) {
    std::memcpy(packet->GetPayload(), source, length);
  } else {
    std::memset(packet->GetPayload(), 0, length);
  }
  return TNetworkPacketRef(packet);
}

TNetworkPacketRef::TNetworkPacketRef(const TNetworkPacketRef &other) : Packet(other.Packet) {
  if (Packet != nullptr) {
    Packet->ReferenceCount.fetch_add(1, std::memory_order_relaxed);
  }
}

TNetworkPacketRef &TNetworkPacketRef::operator=(const TNetworkPacketRef &other) {
  TNetworkPacketRef taken(other);
  std::swap(Packet, taken.Packet);
  return *this;
}

TNetworkPacketRef &TNetworkPacketRef::operator=(TNetworkPacketRef &&other) noexcept {
  if (this != &other) {
    Release();
    Packet = other.Packet;
    other.Packet = nullptr;
  }
  return *this;
}

void TNetworkPacketRef::Release() {
  TNetworkPacket *packet = Packet;
  Packet = nullptr;
  // The last holder must see every write the others made before they let go.
  if (packet != nullptr && packet->ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    packet->~TNetworkPacket();
    NetworkFree(packet);
  }
}

} // namespace Qelvane::Network
