#include "core/files/MemoryStream.h"

#include "core/memory/Allocation.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qelvane {

namespace {

constexpr std::uint64_t kLargestSize = std::numeric_limits<std::uint32_t>::max();

// Growth by half again, or exactly what is needed when that is more.
std::uint64_t GrownCapacity(std::uint32_t capacity, std::uint64_t needed) {
  return std::max<std::uint64_t>(std::uint64_t(capacity) + capacity / 2, needed);
}

} // namespace

TMemoryStream::TMemoryStream(std::uint32_t initialSize) {
  ResizeBuffer(initialSize, false);
  Size = initialSize;
}

TMemoryStream::~TMemoryStream() {
  DeallocateBlock(Data);
}

void TMemoryStream::GetDescription(TQelString<char> &description) const {
  description = Description;
}

void TMemoryStream::ResizeBuffer(std::uint64_t capacity, bool keepContents) {
  // 32-bit sizes: growth past 4 GiB cannot be represented and fails as out of memory.
  capacity = std::min(capacity, kLargestSize);
  unsigned char *block = nullptr;
  if (capacity != 0) {
    block = static_cast<unsigned char *>(AllocateOrThrow(capacity));
    if (keepContents && Data != nullptr) {
      std::memcpy(block, Data, std::min<std::uint64_t>(Capacity, capacity));
    }
  }
  DeallocateBlock(Data);
  Data = block;
  Capacity = static_cast<std::uint32_t>(capacity);
}

void TMemoryStream::Read(void *destination, std::uint32_t count) {
  Detail::MemoryRead(Data, Position, destination, count);
}

std::uint32_t TMemoryStream::ReadWithStatus(void *destination, std::uint32_t count, int &status) {
  return Detail::MemoryReadWithStatus(Data, Size, Position, destination, count, status);
}

void TMemoryStream::Write(const void *source, std::uint32_t count) {
  if (count == 0) {
    return;
  }
  const std::uint64_t end = std::uint64_t(Position) + count;
  if (end > kLargestSize) {
    ThrowBadAlloc(end);
  }
  if (end > Capacity) {
    ResizeBuffer(GrownCapacity(Capacity, end), true);
  }
  if (end > Size) {
    Size = static_cast<std::uint32_t>(end);
  }
  std::memcpy(Data + Position, source, count);
  Position = static_cast<std::uint32_t>(end);
}

void TMemoryStream::SetSize(std::uint32_t size) {
  if (size > Capacity) {
    ResizeBuffer(GrownCapacity(Capacity, size), true);
  } else if (std::uint64_t(size) * 2 < Capacity) {
    ResizeBuffer(size, true);
  }
  Size = size;
}

std::uint32_t TMemoryStream::Seek(std::uint32_t offset, int origin) {
  return Detail::MemorySeek(Size, Position, offset, origin);
}

} // namespace Qelvane
