#include "ia/save/PhysicalSaveReader.h"

#include "core/files/Stream.h"

#include <cstring>

namespace Qelvane::IA {

TPhysicalSaveReader::TPhysicalSaveReader(TStream &stream, TSaveLoadContext *context)
    : TSaveReader(0, context, nullptr), Stream(stream) {
  Version = ReadValue<std::uint32_t>();
}

std::uint32_t TPhysicalSaveReader::GetBytesLeft() {
  const std::uint32_t size = Stream.GetSize();
  const std::uint32_t position = Stream.GetPosition();
  return position < size ? size - position : 0;
}

void TPhysicalSaveReader::Read(void *data, std::uint32_t size) {
  if (size == 0) {
    return;
  }
  int status = 0;
  const std::uint32_t got = Stream.ReadWithStatus(data, size, status);
  if (got < size) {
    std::memset(static_cast<unsigned char *>(data) + got, 0, size - got);
    MarkFailed();
  }
}

const unsigned char *TPhysicalSaveReader::LoadPayload(std::uint32_t size) {
  if (size > GetBytesLeft()) {
    Stream.SetPosition(Stream.GetSize());
    MarkFailed();
    return nullptr;
  }
  evector<unsigned char> &buffer = Buffers.emplace_back();
  buffer.Resize(size);
  Read(buffer.data(), size);
  return buffer.data();
}

} // namespace Qelvane::IA
