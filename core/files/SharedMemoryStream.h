// A stream over memory that someone else owns and keeps alive at least as long as the stream: a
// file inside an in-memory data pack, a section of a container. It never grows: writes stay
// within the range the caller knows, and SetSize does nothing.
#pragma once

#include "core/files/AbstractMemoryStream.h"
#include "core/memory/PoolAllocation.h"

namespace Qelvane {

// The plain part of a shared stream: the borrowed range and the position in it.
struct TLWSharedMemoryStream {
  unsigned char *Base = nullptr;
  std::uint32_t Size = 0;
  std::uint32_t Position = 0;
};

class TSharedMemoryStream : public TAbstractMemoryStream, protected TLWSharedMemoryStream {
public:
  // No memory: null base, size 0.
  TSharedMemoryStream() = default;
  // Over [base, base + size), which stays the caller's.
  TSharedMemoryStream(void *base, std::uint32_t size);

  std::uint32_t GetSize() override { return Size; }
  std::uint32_t GetPosition() override { return Position; }
  std::uint32_t SetPosition(std::uint32_t position) override { return Position = position; }
  void Read(void *destination, std::uint32_t count) override;
  std::uint32_t ReadWithStatus(void *destination, std::uint32_t count, int &status) override;
  // Copies to the position with no check and no growth: the caller writes inside the range.
  void Write(const void *source, std::uint32_t count) override;
  // Does nothing: the memory is not the stream's.
  void SetSize(std::uint32_t) override {}
  void *GetData() override { return Base; }
  std::uint32_t Seek(std::uint32_t offset, int origin) override;

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSharedMemoryStream)
};

} // namespace Qelvane
