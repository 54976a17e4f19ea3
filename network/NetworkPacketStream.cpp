#include "network/NetworkPacketStream.h"

#include "core/files/Stream.h"

namespace Qelvane {

void TNetworkPacketWriterIntoStream::Write(const void *source, std::uint16_t size) {
  if (size != 0) {
    Stream.Write(source, size);
  }
}

bool TNetworkPacketReaderFromStream::Read(void *destination, std::uint16_t size) {
  if (size > GetRemainingSize()) {
    return false;
  }
  if (size != 0) {
    Stream.Read(destination, size);
  }
  return true;
}

std::uint32_t TNetworkPacketReaderFromStream::GetRemainingSize() const {
  const std::uint32_t size = Stream.GetSize();
  const std::uint32_t position = Stream.GetPosition();
  return position < size ? size - position : 0;
}

} // namespace Qelvane
