#include "network/NetworkPacketWriter.h"

#include <cstring>

namespace Qelvane::Network {

void TNetworkPacketWriter::Write(const void *source, std::uint16_t size) {
  if (size == 0) {
    return;
  }
  if (Bytes.size() - Used < size) {
    // Geometric growth: a packet is written a few bytes at a time.
    Bytes.ReserveAtLeast(Used + size);
    Bytes.Resize(Bytes.capacity());
  }
  std::memcpy(Bytes.data() + Used, source, size);
  Used += size;
}

} // namespace Qelvane::Network
