#include "network/transport/PacketHelper.h"
#include "network/transport/MessageRecords.h"
#include "network/transport/NativeSocket.h"
#include "network/transport/tests/TransportTestSupport.h"

#include "core/platform/NetworkSockets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::Network;
using Network::Testing::FromHex;
using Network::Testing::TBytes;
using Network::Testing::ToHex;

// Remembers what the helper told it.
class TTrafficLog final : public TNetworkTrafficLoggingBaseInterface {
public:
  void OnDataReceived(IStreamInterface &, std::uint32_t count) override {
    Received.push_back(count);
  }
  void OnDataSent(IStreamInterface &, std::uint32_t count) override { Sent.push_back(count); }
  std::vector<std::uint32_t> Received;
  std::vector<std::uint32_t> Sent;
};

// A native socket of the helper's side and the raw other end of the connection.
class PacketHelperTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto [near, far] = Network::Testing::NonBlockingSocketPair();
    Socket = std::make_unique<TNativeSocket>(near, nullptr);
    Peer = far;
  }
  void TearDown() override {
    Socket->Close();
    Platform::CloseSocket(Peer);
  }
  void PeerSends(const TBytes &bytes) {
    int error = 0;
    ASSERT_EQ(Platform::SendOnSocket(Peer, bytes.data(), bytes.size(), error),
              static_cast<std::int64_t>(bytes.size()));
  }
  std::string PeerReceives() {
    std::uint8_t bytes[8192];
    int error = 0;
    const std::int64_t count = Platform::ReceiveOnSocket(Peer, bytes, sizeof bytes, error);
    return count > 0 ? ToHex(bytes, static_cast<std::size_t>(count)) : std::string();
  }

  std::unique_ptr<TNativeSocket> Socket;
  Platform::SocketHandle Peer = Platform::kInvalidSocket;
  Testing::TManualClock Clock;
  ZMX::TPacketHelperBaseZMX Helper{Clock};
  TTrafficLog Traffic;
};

TEST_F(PacketHelperTest, APacketArrivingInPiecesIsReadOnceWhole) {
  Helper.SetTrafficLogger(&Traffic);
  std::uint16_t pending = 0;
  std::uint16_t received = 99;
  EXPECT_TRUE(Helper.ReceivePacket(*Socket, pending, received));
  EXPECT_EQ(received, 0);
  EXPECT_EQ(pending, 0);

  PeerSends(FromHex("00 06 63 01 02"));
  EXPECT_TRUE(Helper.ReceivePacket(*Socket, pending, received));
  EXPECT_EQ(received, 0);
  EXPECT_EQ(pending, 6);
  for (std::uint8_t byte : {3, 4, 5}) {
    PeerSends({byte});
    ASSERT_TRUE(Helper.ReceivePacket(*Socket, pending, received));
    if (byte != 5) {
      EXPECT_EQ(received, 0);
      EXPECT_EQ(pending, 6) << "no new header is read";
    }
  }
  EXPECT_EQ(received, 6);
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(ToHex(Helper.GetReceiveBuffer(), received), "63 01 02 03 04 05");
  EXPECT_EQ(Traffic.Received, std::vector<std::uint32_t>{8});

  // Two packets in one arrival come out one call each.
  PeerSends(FromHex("00 01 0A 00 02 0B 0C"));
  ASSERT_TRUE(Helper.ReceivePacket(*Socket, pending, received));
  EXPECT_EQ(ToHex(Helper.GetReceiveBuffer(), received), "0A");
  ASSERT_TRUE(Helper.ReceivePacket(*Socket, pending, received));
  EXPECT_EQ(ToHex(Helper.GetReceiveBuffer(), received), "0B 0C");
}

TEST_F(PacketHelperTest, EmptyFramesArePassedOverWithinTheSameCall) {
  PeerSends(FromHex("00 00 00 00 00 01 0A"));
  std::uint16_t pending = 0;
  std::uint16_t received = 0;
  ASSERT_TRUE(Helper.ReceivePacket(*Socket, pending, received));
  EXPECT_EQ(ToHex(Helper.GetReceiveBuffer(), received), "0A");
}

TEST_F(PacketHelperTest, LengthsUpToTheMaximumAreAccepted) {
  TBytes largest = FromHex("10 00");
  largest.resize(2 + 4096, 0x42);
  PeerSends(largest);
  std::uint16_t pending = 0;
  std::uint16_t received = 0;
  // The body arrives over several reads of the socket.
  for (int i = 0; i < 8 && received == 0; ++i) {
    ASSERT_TRUE(Helper.ReceivePacket(*Socket, pending, received));
  }
  EXPECT_EQ(received, 4096);

  PeerSends(FromHex("10 01"));
  EXPECT_FALSE(Helper.ReceivePacket(*Socket, pending, received));
}

TEST_F(PacketHelperTest, APeerClosingMidPacketBreaksTheConnection) {
  Network::Testing::TRecordedNetworkLog log;
  PeerSends(FromHex("00 05 01 02"));
  Platform::CloseSocket(Peer);
  Peer = Platform::kInvalidSocket;
  std::uint16_t pending = 0;
  std::uint16_t received = 0;
  EXPECT_FALSE(Helper.ReceivePacket(*Socket, pending, received));
  EXPECT_TRUE(
      log.Contains("TPacketHelperBase::CheckIfProblemDuringReceiving() -> connection closed"));
}

TEST_F(PacketHelperTest, SendersFrameTheirMessages) {
  Helper.SetTrafficLogger(&Traffic);
  Clock.Set(500);
  EXPECT_EQ(Helper.GetLastSendTime(), 0u);
  const TBytes five = FromHex("63 01 02 03 04");
  ASSERT_TRUE(Helper.SendPacket(*Socket, five.data(), 5));
  EXPECT_EQ(PeerReceives(), "00 05 63 01 02 03 04");
  EXPECT_EQ(Traffic.Sent, (std::vector<std::uint32_t>{2, 5}));
  EXPECT_EQ(Helper.GetLastSendTime(), 500u);

  const TBytes payload = FromHex("AA BB");
  ASSERT_TRUE(Helper.SendChannelPacket(*Socket, 0xE7, payload.data(), 2));
  EXPECT_EQ(PeerReceives(), "00 03 E7 AA BB");
  ASSERT_TRUE(Helper.SendChannelPacketWithId(*Socket, 0xE7, 0x41, payload.data(), 2));
  EXPECT_EQ(PeerReceives(), "00 07 E7 00 00 00 41 AA BB");
  ASSERT_TRUE(Helper.SendSystemMessage(*Socket, 0xE2, ZmxSystemMessage{3, 4, 0, 5, 6, 7}));
  EXPECT_EQ(PeerReceives(), "00 11 E2 03 04 00 00 00 00 00 05 00 00 00 06 00 00 00 07");
  ASSERT_TRUE(Helper.SendChannelId64(*Socket, 0xE3, 0x0102030405060708));
  EXPECT_EQ(PeerReceives(), "00 09 E3 01 02 03 04 05 06 07 08");
}

// A stream whose sends fail from a given one on.
class TFailingStream final : public IStreamInterface {
public:
  explicit TFailingStream(int failingSend) : FailingSend(failingSend) {}
  void Close() override { Closed = true; }
  bool IsInvalid() const override { return Closed; }
  Platform::SocketHandle GetSocket() const override { return Platform::kInvalidSocket; }
  std::int32_t CheckIfProblemDuringReceiving(std::uint32_t) override { return kReceiveBroken; }
  std::uint32_t Receive(void *, std::uint32_t) override { return 0; }
  bool Send(const void *, std::uint32_t) override { return ++Sends < FailingSend; }
  int FailingSend;
  int Sends = 0;
  bool Closed = false;
};

TEST(PacketHelperFailureTest, AFrameNotSentWholeClosesTheConnection) {
  const std::uint8_t body[3] = {1, 2, 3};
  for (int failing : {1, 2}) {
    TFailingStream stream(failing);
    ZMX::TPacketHelperBaseZMX helper;
    TTrafficLog traffic;
    helper.SetTrafficLogger(&traffic);
    EXPECT_FALSE(helper.SendPacket(stream, body, 3)) << failing;
    EXPECT_TRUE(stream.Closed) << failing;
    EXPECT_EQ(traffic.Sent.size(), static_cast<std::size_t>(failing - 1));
  }
}

} // namespace
