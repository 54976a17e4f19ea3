#include "core/files/AbstractMemoryStream.h"

#include "core/files/MemoryView.h"

#include <cstring>

namespace Qelvane {

refptr<TMemoryView> TAbstractMemoryStream::CreateView(std::uint64_t offset, std::uint64_t size) {
  auto *base = static_cast<unsigned char *>(GetData()) + static_cast<std::uint32_t>(offset);
  return refptr<TMemoryView>(new TMemoryView(*this, base, static_cast<std::uint32_t>(size)));
}

void TAbstractMemoryStream::ReadAt(void *destination, std::uint64_t offset, std::uint64_t count) {
  if (count != 0) {
    std::memcpy(destination, static_cast<const unsigned char *>(GetData()) + offset, count);
  }
}

namespace Detail {

void MemoryRead(const void *data, std::uint32_t &position, void *destination, std::uint32_t count) {
  if (count != 0) {
    std::memcpy(destination, static_cast<const unsigned char *>(data) + position, count);
    position += count;
  }
}

std::uint32_t MemoryReadWithStatus(const void *data, std::uint32_t size, std::uint32_t &position,
                                   void *destination, std::uint32_t count, int &status) {
  status = StreamReadComplete;
  if (std::uint64_t(position) + count > size) {
    status = StreamReadShort;
    // A position beyond the size leaves nothing to read (never a wrapped-around count).
    count = position < size ? size - position : 0;
  }
  if (count == 0) {
    return 0;
  }
  MemoryRead(data, position, destination, count);
  return count;
}

std::uint32_t MemorySeek(std::uint32_t size, std::uint32_t &position, std::uint32_t offset,
                         int origin) {
  if (origin == SeekFromStart) {
    position = offset;
  } else if (origin == SeekFromEnd) {
    position = size - offset;
  } else {
    position += static_cast<std::uint32_t>(static_cast<std::int32_t>(offset));
  }
  return position;
}

} // namespace Detail

} // namespace Qelvane
