#include "core/files/SharedMemoryStream.h"

#include <cstring>

namespace Qelvane {

TSharedMemoryStream::TSharedMemoryStream(void *base, std::uint32_t size)
    : TLWSharedMemoryStream{static_cast<unsigned char *>(base), size, 0} {}

void TSharedMemoryStream::Read(void *destination, std::uint32_t count) {
  Detail::MemoryRead(Base, Position, destination, count);
}

std::uint32_t TSharedMemoryStream::ReadWithStatus(void *destination, std::uint32_t count,
                                                  int &status) {
  return Detail::MemoryReadWithStatus(Base, Size, Position, destination, count, status);
}

void TSharedMemoryStream::Write(const void *source, std::uint32_t count) {
  if (count != 0) {
    std::memcpy(Base + Position, source, count);
    Position += count;
  }
}

std::uint32_t TSharedMemoryStream::Seek(std::uint32_t offset, int origin) {
  return Detail::MemorySeek(Size, Position, offset, origin);
}

} // namespace Qelvane
