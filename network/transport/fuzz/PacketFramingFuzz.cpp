// Fuzzes the framing reader over a stream whose bytes arrive in pieces: the first bytes of the
// input say how the rest is split, the rest is the stream. Whatever the splits, the packets read
// must be exactly the frames a plain parse of the whole stream finds, in order, and a length above
// the maximum must end the reading where the plain parse meets it.
#include "network/transport/MessageRecords.h"
#include "network/transport/PacketHelper.h"

#include "core/testsupport/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::Fuzz {
namespace {

using namespace Network;

// Bytes of the split plan at the start of the input.
constexpr std::size_t kPlanBytes = 8;

// A stream whose received bytes the test hands over piece by piece; sends are collected.
class TPiecewiseStream final : public IStreamInterface {
public:
  void Close() override { Closed = true; }
  bool IsInvalid() const override { return Closed; }
  Platform::SocketHandle GetSocket() const override { return Platform::kInvalidSocket; }
  std::int32_t CheckIfProblemDuringReceiving(std::uint32_t size) override {
    if (Arrived.size() - Position >= size) {
      return kReceiveReady;
    }
    return Ended ? kReceiveBroken : kReceiveNotYet;
  }
  std::uint32_t Receive(void *destination, std::uint32_t size) override {
    const std::uint32_t count =
        std::min<std::uint32_t>(size, static_cast<std::uint32_t>(Arrived.size() - Position));
    std::memcpy(destination, Arrived.data() + Position, count);
    Position += count;
    return count;
  }
  bool Send(const void *bytes, std::uint32_t size) override {
    Sent.append(static_cast<const char *>(bytes), size);
    return true;
  }

  std::string Arrived;
  std::size_t Position = 0;
  bool Ended = false;
  bool Closed = false;
  std::string Sent;
};

// The frames of the whole stream, and whether it stops at a length above the maximum.
std::vector<std::string> PlainFrames(const std::string &stream, std::uint32_t maximum,
                                     bool &corrupt) {
  std::vector<std::string> frames;
  std::size_t at = 0;
  corrupt = false;
  while (stream.size() - at >= 2) {
    const std::uint32_t length =
        (std::uint32_t(std::uint8_t(stream[at])) << 8) | std::uint8_t(stream[at + 1]);
    if (length > maximum) {
      corrupt = true;
      break;
    }
    if (stream.size() - at - 2 < length) {
      break;
    }
    if (length != 0) {
      frames.push_back(stream.substr(at + 2, length));
    }
    at += 2 + length;
  }
  return frames;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  ZMX::TPacketHelperBaseZMX helper;
  TPiecewiseStream stream;
  const std::uint8_t payload[5] = {1, 2, 3, 4, 5};
  helper.SendChannelPacket(stream, 0xE7, payload, 5);
  helper.SendChannelId64(stream, 0xE3, 42);
  helper.SendSystemMessage(stream, 0xE2, ZmxSystemMessage{1, 2, 0, 3, 4, 5});
  const std::string plan = std::string("\x01\x03\x07\x02\x05\x01\x09\x04", kPlanBytes);
  seeds.Add("three-frames", plan + stream.Sent);
  std::string large(4096, 'x');
  TPiecewiseStream big;
  helper.SendPacket(big, large.data(), 4096);
  seeds.Add("largest", std::string(kPlanBytes, '\xFF') + big.Sent);
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane::Fuzz;
  using namespace Qelvane::Network;
  if (size < kPlanBytes || size > 64 * 1024) {
    return 0;
  }
  const std::string whole(reinterpret_cast<const char *>(data) + kPlanBytes, size - kPlanBytes);
  bool corrupt = false;
  const std::vector<std::string> expected =
      PlainFrames(whole, Qelvane::ZMX::TPacketHelperBaseZMX::kMaximumPacketSize, corrupt);

  Qelvane::ZMX::TPacketHelperBaseZMX helper;
  TPiecewiseStream stream;
  std::vector<std::string> frames;
  std::uint16_t pending = 0;
  std::size_t fed = 0;
  bool failed = false;
  for (std::size_t step = 0; !failed; ++step) {
    // The next piece: 1 to 256 bytes, as the plan says, cycling.
    const std::size_t piece = std::size_t(data[step % kPlanBytes]) + 1;
    const std::size_t count = std::min(piece, whole.size() - fed);
    stream.Arrived.append(whole, fed, count);
    fed += count;
    stream.Ended = fed == whole.size();
    for (;;) {
      std::uint16_t received = 0;
      if (!helper.ReceivePacket(stream, pending, received)) {
        failed = true;
        break;
      }
      if (received == 0) {
        break;
      }
      frames.emplace_back(reinterpret_cast<const char *>(helper.GetReceiveBuffer()), received);
    }
    if (stream.Ended) {
      break;
    }
  }
  QEL_FUZZ_CHECK(frames == expected);
  // The stream only breaks at a corrupt length, or when it ended inside a frame.
  if (failed && !corrupt) {
    QEL_FUZZ_CHECK(stream.Ended);
  }
  if (corrupt) {
    QEL_FUZZ_CHECK(failed);
  }
  return 0;
}
