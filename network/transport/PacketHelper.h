// Framing over one stream connection (to the online service, a relay or friend server, another
// player): each packet goes out as a 16-bit big-endian length N, then N bytes that begin with the
// channel byte. The helper sends channel-tagged messages and cuts the received stream back into
// packets, one call at a time, keeping a half-read packet's length with the caller between calls.
// A frame whose length went out without its body would put the stream out of step for good, so
// any failed frame send closes the connection.
#pragma once

#include "network/transport/MonotonicClock.h"
#include "network/transport/SocketInterface.h"

#include <cstdint>
#include <memory>

namespace Qelvane::Network {

struct ZmxSystemMessage;

// Told of every framed send and receive (the byte counts include the length field on receipt).
class TNetworkTrafficLoggingBaseInterface {
public:
  virtual void OnDataReceived(IStreamInterface &stream, std::uint32_t count) = 0;
  virtual void OnDataSent(IStreamInterface &stream, std::uint32_t count) = 0;

protected:
  ~TNetworkTrafficLoggingBaseInterface() = default;
};

class TPacketHelperBase {
public:
  // Takes a receive buffer and a send scratch buffer of the maximum packet size, no traffic logger;
  // stamps the last send time on the clock.
  explicit TPacketHelperBase(std::uint32_t maximumPacketSize,
                             const IMonotonicClock &clock = PerformanceCounterClock());
  virtual ~TPacketHelperBase();
  TPacketHelperBase(const TPacketHelperBase &) = delete;
  TPacketHelperBase &operator=(const TPacketHelperBase &) = delete;

  // Sends the length as "H", then the bytes (which begin with the channel byte), as two sends. On
  // failure closes the stream and answers false.
  bool SendPacket(IStreamInterface &stream, const void *bytes, std::uint16_t size);
  // Sends the bytes as they are, tells the logger and stamps the last send time; false when the
  // stream refuses them.
  bool SendRaw(IStreamInterface &stream, const void *bytes, std::uint16_t count);
  // Reads at most one packet. False when the connection broke or the framing is corrupt (a length
  // above the maximum): the caller closes the connection. True otherwise, with received length 0
  // while the packet is incomplete (its length then waits in pending length, which the caller
  // keeps between calls, 0 before a header) or its byte count once the packet is in the receive
  // buffer.
  bool ReceivePacket(IStreamInterface &stream, std::uint16_t &pendingLength,
                     std::uint16_t &receivedLength);
  // Sends the channel byte and the payload as one packet (false for a payload too long for one).
  bool SendChannelPacket(IStreamInterface &stream, std::uint8_t channel, const void *payload,
                         std::uint16_t length);
  // Sends a packet of the id ("I") and the payload on the channel.
  bool SendChannelPacketWithId(IStreamInterface &stream, std::uint8_t channel, std::uint32_t id,
                               const void *payload, std::uint16_t length);
  // Sends the record packed "BBHLLL" on the channel.
  bool SendSystemMessage(IStreamInterface &stream, std::uint8_t channel,
                         const ZmxSystemMessage &message);
  // Sends the value packed "Q" on the channel (the client's keep-alive).
  bool SendChannelId64(IStreamInterface &stream, std::uint8_t channel, std::uint64_t value);

  // The last received packet: its channel byte, then its payload.
  const std::uint8_t *GetReceiveBuffer() const { return ReceiveBuffer.get(); }
  std::uint32_t GetMaximumPacketSize() const { return MaximumPacketSize; }
  // The logger told of every framed send and receive (null: none); not owned.
  void SetTrafficLogger(TNetworkTrafficLoggingBaseInterface *logger) { TrafficLogger = logger; }
  // The clock's count at construction or at the last successful send.
  std::uint64_t GetLastSendTime() const { return LastSendTime; }

private:
  // Sends the scratch buffer's first size bytes as one packet.
  bool SendScratch(IStreamInterface &stream, std::uint32_t size);

  std::uint32_t MaximumPacketSize;
  std::unique_ptr<std::uint8_t[]> ReceiveBuffer;
  std::unique_ptr<std::uint8_t[]> SendBuffer;
  TNetworkTrafficLoggingBaseInterface *TrafficLogger = nullptr;
  const IMonotonicClock &Clock;
  std::uint64_t LastSendTime;
};

} // namespace Qelvane::Network

namespace Qelvane::ZMX {

// The online service client's helper: packets of at most 4096 bytes, like every helper of the
// system.
class TPacketHelperBaseZMX final : public Network::TPacketHelperBase {
public:
  static constexpr std::uint32_t kMaximumPacketSize = 4096;
  explicit TPacketHelperBaseZMX(
      const Network::IMonotonicClock &clock = Network::PerformanceCounterClock())
      : TPacketHelperBase(kMaximumPacketSize, clock) {}
};

} // namespace Qelvane::ZMX
