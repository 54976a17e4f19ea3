#include "network/transport/PacketHelper.h"

#include "network/transport/MessageRecords.h"
#include "network/transport/NetworkPacket.h"
#include "network/transport/Packing.h"

namespace Qelvane::Network {
namespace {

// Bytes of the length field before every packet.
constexpr std::uint32_t kFrameLengthSize = 2;
// The largest packet a 16-bit length can announce.
constexpr std::uint32_t kLargestFrame = 0xFFFF;

} // namespace

TPacketHelperBase::TPacketHelperBase(std::uint32_t maximumPacketSize, const IMonotonicClock &clock)
    : MaximumPacketSize(maximumPacketSize),
      ReceiveBuffer(std::make_unique<std::uint8_t[]>(maximumPacketSize)),
      SendBuffer(std::make_unique<std::uint8_t[]>(maximumPacketSize)), Clock(clock),
      LastSendTime(clock.Now()) {}

TPacketHelperBase::~TPacketHelperBase() = default;

bool TPacketHelperBase::SendPacket(IStreamInterface &stream, const void *bytes,
                                   std::uint16_t size) {
  std::uint8_t length[kFrameLengthSize];
  TFixedBufferWriter writer(length, sizeof length);
  if (Pack(writer, "H", size) != kPackSuccess || !stream.Send(length, sizeof length)) {
    stream.Close();
    return false;
  }
  if (TrafficLogger != nullptr) {
    TrafficLogger->OnDataSent(stream, kFrameLengthSize);
  }
  if (!SendRaw(stream, bytes, size)) {
    stream.Close();
    return false;
  }
  return true;
}

bool TPacketHelperBase::SendRaw(IStreamInterface &stream, const void *bytes, std::uint16_t count) {
  if (!stream.Send(bytes, count)) {
    return false;
  }
  if (TrafficLogger != nullptr) {
    TrafficLogger->OnDataSent(stream, count);
  }
  LastSendTime = Clock.Now();
  return true;
}

bool TPacketHelperBase::ReceivePacket(IStreamInterface &stream, std::uint16_t &pendingLength,
                                      std::uint16_t &receivedLength) {
  receivedLength = 0;
  // An empty frame carries not even a channel: it is passed over, and the next header read in the
  // same call, so that frames behind it never wait for more bytes to arrive.
  while (pendingLength == 0) {
    const std::int32_t header = stream.CheckIfProblemDuringReceiving(kFrameLengthSize);
    if (header == kReceiveNotYet) {
      return true;
    }
    if (header != kReceiveReady) {
      return false;
    }
    std::uint8_t bytes[kFrameLengthSize];
    if (stream.Receive(bytes, sizeof bytes) != sizeof bytes) {
      return false;
    }
    TFixedBufferReader reader(bytes, sizeof bytes);
    std::uint16_t length = 0;
    if (Unpack(reader, "H", &length) != kPackSuccess || length > MaximumPacketSize) {
      return false;
    }
    if (length == 0 && TrafficLogger != nullptr) {
      TrafficLogger->OnDataReceived(stream, kFrameLengthSize);
    }
    pendingLength = length;
  }
  const std::int32_t body = stream.CheckIfProblemDuringReceiving(pendingLength);
  if (body == kReceiveNotYet) {
    return true;
  }
  if (body != kReceiveReady) {
    return false;
  }
  const std::uint32_t count = stream.Receive(ReceiveBuffer.get(), pendingLength);
  if (count != pendingLength) {
    return false;
  }
  receivedLength = static_cast<std::uint16_t>(count);
  if (TrafficLogger != nullptr) {
    TrafficLogger->OnDataReceived(stream, count + kFrameLengthSize);
  }
  pendingLength = 0;
  return true;
}

bool TPacketHelperBase::SendChannelPacket(IStreamInterface &stream, std::uint8_t channel,
                                          const void *payload, std::uint16_t length) {
  if (length + 1u > kLargestFrame) {
    return false;
  }
  TNetworkPacketRef packet = TNetworkPacket::Create(length, payload);
  packet->SetChannel(channel);
  return SendPacket(stream, packet->GetChannelAndPayload(), static_cast<std::uint16_t>(length + 1));
}

bool TPacketHelperBase::SendChannelPacketWithId(IStreamInterface &stream, std::uint8_t channel,
                                                std::uint32_t id, const void *payload,
                                                std::uint16_t length) {
  constexpr std::uint32_t kIdSize = 4;
  if (length + kIdSize + 1 > kLargestFrame) {
    return false;
  }
  TNetworkPacketRef packet = TNetworkPacket::Create(static_cast<std::uint16_t>(length + kIdSize));
  TFixedBufferWriter writer(packet->GetPayload(), length + kIdSize);
  if (Pack(writer, "I#v", id, length, payload) != kPackSuccess) {
    return false;
  }
  packet->SetLength(static_cast<std::uint16_t>(writer.GetPosition()));
  packet->SetChannel(channel);
  return SendPacket(stream, packet->GetChannelAndPayload(),
                    static_cast<std::uint16_t>(packet->GetLength() + 1));
}

bool TPacketHelperBase::SendScratch(IStreamInterface &stream, std::uint32_t size) {
  return SendPacket(stream, SendBuffer.get(), static_cast<std::uint16_t>(size));
}

bool TPacketHelperBase::SendSystemMessage(IStreamInterface &stream, std::uint8_t channel,
                                          const ZmxSystemMessage &message) {
  TFixedBufferWriter writer(SendBuffer.get(), MaximumPacketSize);
  if (Pack(writer, "B", channel) != kPackSuccess ||
      PackSystemMessage(writer, message) != kPackSuccess) {
    return false;
  }
  return SendScratch(stream, writer.GetPosition());
}

bool TPacketHelperBase::SendChannelId64(IStreamInterface &stream, std::uint8_t channel,
                                        std::uint64_t value) {
  TFixedBufferWriter writer(SendBuffer.get(), MaximumPacketSize);
  if (Pack(writer, "BQ", channel, value) != kPackSuccess) {
    return false;
  }
  return SendScratch(stream, writer.GetPosition());
}

} // namespace Qelvane::Network
