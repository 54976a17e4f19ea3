// The network packet: one block that carries one message (a channel byte and a payload) between
// the game side, the network thread and the transports, shared by counted references so that no
// holder copies it. The block holds a 4-byte header (16-bit payload length, a reserved byte, the
// channel byte) directly followed by the payload, so the channel byte and the payload go to a
// socket as one run of length + 1 bytes; the reference count, a 32-bit atomic, sits just before the
// header. Blocks come from the network layer's allocation hooks and go back to its free hook when
// the last reference is released, from whichever thread that is.
#pragma once

#include <atomic>
#include <cstdint>

namespace Qelvane::Network {

class TNetworkPacketRef;

class TNetworkPacket {
public:
  // Bytes of the header before the payload (length, reserved byte, channel).
  static constexpr std::uint32_t kHeaderSize = 4;
  // Bytes of the allocation before the header: the reference count.
  static constexpr std::uint32_t kCountSize = 4;

  // A packet of length payload bytes, copied from source when given (else zeroed), channel 0;
  // the only reference to it. Throws std::bad_alloc when the allocation hook fails.
  static TNetworkPacketRef Create(std::uint16_t length, const void *source = nullptr);

  TNetworkPacket(const TNetworkPacket &) = delete;
  TNetworkPacket &operator=(const TNetworkPacket &) = delete;

  std::uint16_t GetLength() const { return Length; }
  // Shortens the payload to what was really written (never beyond the allocated length).
  void SetLength(std::uint16_t length) { Length = length; }
  std::uint8_t GetChannel() const { return Channel; }
  void SetChannel(std::uint8_t channel) { Channel = channel; }
  std::uint8_t *GetPayload() { return reinterpret_cast<std::uint8_t *>(this + 1); }
  const std::uint8_t *GetPayload() const {
    return reinterpret_cast<const std::uint8_t *>(this + 1);
  }
  // The channel byte and the payload, length + 1 contiguous bytes: what a stream carries.
  const std::uint8_t *GetChannelAndPayload() const { return &Channel; }
  // Holders of the packet now.
  std::uint32_t GetReferenceCount() const { return ReferenceCount.load(std::memory_order_relaxed); }

private:
  friend class TNetworkPacketRef;
  friend class TNetworkPacketWriter;

  // Built in place at the start of an allocation by Create and by the packet writer, with one
  // holder; the payload follows the object.
  TNetworkPacket(std::uint16_t length, std::uint8_t channel)
      : ReferenceCount(1), Length(length), Channel(channel) {}

  std::atomic<std::uint32_t> ReferenceCount;
  std::uint16_t Length;
  std::uint8_t Reserved = 0;
  std::uint8_t Channel;
};
static_assert(sizeof(TNetworkPacket) == TNetworkPacket::kCountSize + TNetworkPacket::kHeaderSize,
              "the payload follows the header directly");

// A counting pointer to a packet; null allowed. Copies add a holder, destruction and Release drop
// one, and the last one frees the block.
class TNetworkPacketRef {
public:
  TNetworkPacketRef() = default;
  TNetworkPacketRef(const TNetworkPacketRef &other);
  TNetworkPacketRef(TNetworkPacketRef &&other) noexcept : Packet(other.Packet) {
    other.Packet = nullptr;
  }
  // Takes the new holder before dropping the old, so assigning a reference to itself is safe.
  TNetworkPacketRef &operator=(const TNetworkPacketRef &other);
  TNetworkPacketRef &operator=(TNetworkPacketRef &&other) noexcept;
  ~TNetworkPacketRef() { Release(); }

  // Drops this holder (freeing the block when it was the last) and becomes null.
  void Release();
  TNetworkPacket *Get() const { return Packet; }
  TNetworkPacket *operator->() const { return Packet; }
  TNetworkPacket &operator*() const { return *Packet; }
  explicit operator bool() const { return Packet != nullptr; }

private:
  friend class TNetworkPacket;
  friend class TNetworkPacketWriter;
  // Adopts the one holder a new packet starts with.
  explicit TNetworkPacketRef(TNetworkPacket *adopted) : Packet(adopted) {}

  TNetworkPacket *Packet = nullptr;
};

} // namespace Qelvane::Network
