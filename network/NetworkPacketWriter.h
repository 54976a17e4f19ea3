// Writing the bytes of a packet to send, field by field. Writing cannot fail: the buffer grows as
// needed, and the caller takes the bytes once the packet is complete.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::Network {

class INetworkPacketWriter {
public:
  virtual ~INetworkPacketWriter() = default;
  // Appends size bytes from source.
  virtual void Write(const void *source, std::uint16_t size) = 0;
};

// A writer appending to a buffer of its own.
class TNetworkPacketWriter final : public INetworkPacketWriter {
public:
  void Write(const void *source, std::uint16_t size) override;

  const std::uint8_t *GetData() const { return Bytes.data(); }
  std::uint32_t GetSize() const { return Used; }
  // Forgets the bytes written, keeping the buffer for the next packet.
  void Clear() { Used = 0; }

private:
  // The buffer, all of it usable; the packet is its first Used bytes.
  evector<std::uint8_t> Bytes;
  std::uint32_t Used = 0;
};

} // namespace Qelvane::Network
