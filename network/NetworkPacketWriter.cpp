#include "network/NetworkPacketWriter.h"

#include <cstring>

namespace Qelvane::Network {

void TNetworkPacketWriter::Write(const void *source, std::uint16_t size) {
  if (size == 0) {
    return;
  }
  const std::uint32_t offset = Bytes.size();
  Bytes.Resize(offset + size);
  std::memcpy(Bytes.data() + offset, source, size);
}

} // namespace Qelvane::Network
