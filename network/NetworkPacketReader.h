// Reading the bytes of a received packet, field by field. Player commands carry no length, so a
// reader must never hand out bytes that are not there: a read asking more than what is left fails
// and consumes nothing, and the caller drops what it was reading. Readers also tell how much is
// left, so that a peer's list count is checked against the bytes before anything is reserved.
// A reader walks either a network packet, which it keeps alive while reading, or a plain buffer.
#pragma once

#include "network/transport/NetworkPacket.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Qelvane::Network {

class INetworkPacketReader {
public:
  virtual ~INetworkPacketReader() = default;
  // Copies size bytes to destination and moves past them; false, copying and consuming nothing,
  // when fewer are left.
  virtual bool Read(void *destination, std::uint16_t size) = 0;
  // The bytes not read yet.
  virtual std::uint32_t GetRemainingSize() const = 0;
};

// A reader over a packet's payload, or over a buffer that the caller keeps alive while reading.
class TNetworkPacketReader final : public INetworkPacketReader {
public:
  TNetworkPacketReader(const void *data, std::uint32_t size)
      : Data(static_cast<const std::uint8_t *>(data)), Size(size) {}
  // Reads the packet's payload, holding a reference to it (a null packet reads as empty).
  explicit TNetworkPacketReader(TNetworkPacketRef packet)
      : Packet(std::move(packet)), Data(Packet ? Packet->GetPayload() : nullptr),
        Size(Packet ? Packet->GetLength() : 0) {}

  bool Read(void *destination, std::uint16_t size) override { return ReadBytes(destination, size); }
  // Read without the virtual call, for coders that know their reader.
  bool ReadBytes(void *destination, std::uint16_t size) {
    if (size > Size - Position) {
      return false;
    }
    if (size != 0) {
      std::memcpy(destination, Data + Position, size);
      Position += size;
    }
    return true;
  }
  std::uint32_t GetRemainingSize() const override { return Size - Position; }
  // The offset of the next byte to read.
  std::uint32_t GetPosition() const { return Position; }

private:
  TNetworkPacketRef Packet;
  const std::uint8_t *Data;
  std::uint32_t Size;
  std::uint32_t Position = 0;
};

} // namespace Qelvane::Network
