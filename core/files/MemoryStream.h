// The growable stream over memory it owns: savers write into it and hand it to the file system,
// loaders read files that were copied into it. It grows by half again (not doubling) and shrinks
// only when the size falls under half the capacity, so repeated writes cost amortised constant
// time without keeping much slack.
#pragma once

#include "core/files/AbstractMemoryStream.h"
#include "core/memory/PoolAllocation.h"
#include "core/runtime/QelString.h"

namespace Qelvane {

class TMemoryStream : public TAbstractMemoryStream {
public:
  // Size and capacity exactly initialSize (contents undefined), position 0.
  explicit TMemoryStream(std::uint32_t initialSize = 0);
  ~TMemoryStream() override;

  // Replaces the text GetDescription answers.
  void SetDescription(const TQelString<char> &description) { Description = description; }
  // Bytes the buffer holds (at least the size).
  std::uint32_t GetCapacity() const { return Capacity; }

  void GetDescription(TQelString<char> &description) const override;
  std::uint32_t GetSize() override { return Size; }
  std::uint32_t GetPosition() override { return Position; }
  std::uint32_t SetPosition(std::uint32_t position) override { return Position = position; }
  // Copies count bytes from the position; the caller knows they are there.
  void Read(void *destination, std::uint32_t count) override;
  std::uint32_t ReadWithStatus(void *destination, std::uint32_t count, int &status) override;
  // Writes at the position, growing size and buffer as needed; bytes between the old size and
  // the position stay undefined.
  void Write(const void *source, std::uint32_t count) override;
  // Sets the size; grows or shrinks the buffer as the growth rule says; the position stays.
  void SetSize(std::uint32_t size) override;
  void *GetData() override { return Data; }
  std::uint32_t Seek(std::uint32_t offset, int origin) override;
  // Provider side: SetSize with the low 32 bits.
  void Resize(std::uint64_t size) override { SetSize(static_cast<std::uint32_t>(size)); }

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TMemoryStream)

private:
  // Replaces the buffer by one of exactly the capacity, keeping min(old, new) bytes when asked.
  void ResizeBuffer(std::uint64_t capacity, bool keepContents);

  std::uint32_t Position = 0;
  std::uint32_t Capacity = 0;
  unsigned char *Data = nullptr;
  std::uint32_t Size = 0;
  TQelString<char> Description;
};

} // namespace Qelvane
