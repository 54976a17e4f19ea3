#include "network/NetworkPacketReader.h"

#include <cstring>

namespace Qelvane::Network {

bool TNetworkPacketReader::Read(void *destination, std::uint16_t size) {
  if (size > Size - Position) {
    return false;
  }
  if (size != 0) {
    std::memcpy(destination, Data + Position, size);
    Position += size;
  }
  return true;
}

} // namespace Qelvane::Network
