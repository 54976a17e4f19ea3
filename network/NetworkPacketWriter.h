// Writing the bytes of a packet to send, field by field. Writing cannot fail: the block grows as
// needed (to twice its size, or more when one write needs more). The block is laid out as a
// network packet, header first, so a finished writer hands it out as a packet without copying;
// callers that only want the bytes (the player-command coders) read them in place instead.
#pragma once

#include "network/transport/NetworkPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Qelvane::Network {

class INetworkPacketWriter {
public:
  virtual ~INetworkPacketWriter() = default;
  // Appends size bytes from source.
  virtual void Write(const void *source, std::uint16_t size) = 0;
};

// A writer appending to a block of its own, from the network layer's allocation hooks.
class TNetworkPacketWriter final : public INetworkPacketWriter {
public:
  // The payload room asked by every writer of the system: with the header it makes a 64-byte
  // block, enough for most messages.
  static constexpr std::uint32_t kDefaultSizeHint = 60;
  // Blocks are multiples of this many bytes.
  static constexpr std::uint32_t kBlockGranularity = 16;

  // Allocates a block of the hint plus the header, rounded up to the granularity.
  explicit TNetworkPacketWriter(std::uint32_t sizeHint = kDefaultSizeHint);
  ~TNetworkPacketWriter() override;
  TNetworkPacketWriter(const TNetworkPacketWriter &) = delete;
  TNetworkPacketWriter &operator=(const TNetworkPacketWriter &) = delete;

  // Inline: coders write a packet a few bytes at a time.
  void Write(const void *source, std::uint16_t size) override {
    if (size == 0) {
      return;
    }
    if (static_cast<std::size_t>(End - Position) < size) {
      Grow(size);
    }
    std::memcpy(Position, source, size);
    Position += size;
  }
  // Hands the block out as a packet of the bytes written, with the channel, and leaves the writer
  // empty (a later Write starts a new block). A null reference, the bytes kept, when more than
  // 65535 bytes were written (a packet's length is 16-bit).
  TNetworkPacketRef Finish(std::uint8_t channel);

  // The bytes written so far (null when the writer holds no block).
  const std::uint8_t *GetData() const;
  std::uint32_t GetSize() const;
  // The block's size: the header and the payload room (0 when the writer holds no block).
  std::uint32_t GetBlockSize() const;
  // Forgets the bytes written, keeping the block for the next packet.
  void Clear();

private:
  void Grow(std::uint32_t needed);

  // The allocation (reference count, header, payload room), the next byte to write and the end.
  std::uint8_t *Block = nullptr;
  std::uint8_t *Position = nullptr;
  std::uint8_t *End = nullptr;
};

} // namespace Qelvane::Network
