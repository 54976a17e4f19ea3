// The buffers that binary messages of the online service are packed into and unpacked from: a
// writer and a reader over memory the caller owns (often a local array), built around one message
// and dropped after it. Both answer the packing layer's result codes; the interfaces let the packer
// run over other buffers too.
#pragma once

#include <cstdint>
#include <cstring>

namespace Qelvane::Network {

// Result codes of the buffers and of the packer (Packing.h).
enum : std::int32_t {
  kPackSuccess = 0,
  // The writer has no room for the bytes.
  kPackNoRoom = 1,
  // The reader has fewer bytes left than asked.
  kPackTooFewBytes = 2,
  // A malformed format, an argument that does not fit its letter, or a text longer than its
  // declared size; the number is the system error code of an invalid parameter, which peers and
  // logs already know.
  kPackBadFormat = 87,
};

class IBufferWriter {
public:
  virtual ~IBufferWriter() = default;
  // Appends count bytes: kPackSuccess, or kPackNoRoom with nothing written.
  virtual std::int32_t WriteBytes(const void *source, std::uint32_t count) = 0;
};

class IBufferReader {
public:
  virtual ~IBufferReader() = default;
  // Takes the next count bytes: kPackSuccess, or kPackTooFewBytes with nothing taken.
  virtual std::int32_t ReadBytes(void *destination, std::uint32_t count) = 0;
  // The bytes not taken yet, so that a length from outside is checked before memory is reserved.
  virtual std::uint32_t GetRemainingSize() const = 0;
};

// A writer into a caller-owned buffer that it never allocates, grows or frees.
class TFixedBufferWriter final : public IBufferWriter {
public:
  // The buffer must hold capacity bytes and outlive the writer.
  TFixedBufferWriter(void *buffer, std::uint32_t capacity)
      : Buffer(static_cast<std::uint8_t *>(buffer)), Capacity(capacity) {}

  // Inlined where the packer knows the writer: a field becomes a check and a store.
  [[gnu::always_inline]] std::int32_t WriteBytes(const void *source, std::uint32_t count) override {
    if (count > Capacity - Position) {
      return kPackNoRoom;
    }
    if (count != 0) {
      std::memcpy(Buffer + Position, source, count);
      Position += count;
    }
    return kPackSuccess;
  }
  // Bytes written so far: after packing, the message length.
  std::uint32_t GetPosition() const { return Position; }
  std::uint32_t GetCapacity() const { return Capacity; }
  std::uint8_t *GetBuffer() const { return Buffer; }

private:
  std::uint8_t *Buffer;
  std::uint32_t Capacity;
  std::uint32_t Position = 0;
};

// A reader over a caller-owned buffer.
class TFixedBufferReader final : public IBufferReader {
public:
  // The buffer must hold size bytes and outlive the reader.
  TFixedBufferReader(const void *buffer, std::uint32_t size)
      : Buffer(static_cast<const std::uint8_t *>(buffer)), Size(size) {}

  [[gnu::always_inline]] std::int32_t ReadBytes(void *destination, std::uint32_t count) override {
    if (count > Size - Position) {
      return kPackTooFewBytes;
    }
    if (count != 0) {
      std::memcpy(destination, Buffer + Position, count);
      Position += count;
    }
    return kPackSuccess;
  }
  std::uint32_t GetRemainingSize() const override { return Size - Position; }
  // Bytes taken so far.
  std::uint32_t GetPosition() const { return Position; }

private:
  const std::uint8_t *Buffer;
  std::uint32_t Size;
  std::uint32_t Position = 0;
};

} // namespace Qelvane::Network
