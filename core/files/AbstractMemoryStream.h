// The memory-backed streams: their bytes are in memory, reachable through GetData, so they are
// also memory-view providers (views, positioned reads without copying). The virtual file system
// answers OpenStream with one of them.
#pragma once

#include "core/files/MemoryViewProvider.h"
#include "core/files/Stream.h"

namespace Qelvane {

// Origins of Seek.
enum ESeekOrigin : int {
  SeekFromStart = 0,
  SeekFromCurrent = 1,
  SeekFromEnd = 2, // the offset counts back from the end
};

class TAbstractMemoryStream : public TStream, public TMemoryViewProvider {
public:
  // The first byte; null while there is no memory.
  virtual void *GetData() = 0;
  // Moves the position: from the start, back from the end (size - offset), or otherwise by the
  // offset taken as signed; no bounds check. Answers the new position.
  virtual std::uint32_t Seek(std::uint32_t offset, int origin) = 0;

  // Provider side: the stream's bytes.
  std::uint64_t GetProviderSize() override { return GetSize(); }
  refptr<TMemoryView> CreateView(std::uint64_t offset, std::uint64_t size) override;
  void ReadAt(void *destination, std::uint64_t offset, std::uint64_t count) override;
};

namespace Detail {

// The read, bounded read and seek shared by the memory streams over (data, size, position).
void MemoryRead(const void *data, std::uint32_t &position, void *destination, std::uint32_t count);
std::uint32_t MemoryReadWithStatus(const void *data, std::uint32_t size, std::uint32_t &position,
                                   void *destination, std::uint32_t count, int &status);
std::uint32_t MemorySeek(std::uint32_t size, std::uint32_t &position, std::uint32_t offset,
                         int origin);

} // namespace Detail

} // namespace Qelvane
